# install_program(NAME): installs program NAME into bin and its manual page
# NAME.1, kept beside its sources, into share/man/man1.
function(install_program name)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
