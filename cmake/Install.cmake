# install_program(NAME): installs program NAME into bin and its manual page
# NAME.1, kept beside its sources, into share/man/man1. Where gzip is there
# the page is installed compressed as Debian does it (gzip -9n: best
# compression, and no file name or time stamp in the header, so the same
# page gives the same bytes); without gzip it is installed as it is, which
# man reads as well.
find_program(GZIP_EXECUTABLE gzip)
if(NOT GZIP_EXECUTABLE)
  message(STATUS "gzip not found: the manual pages are installed uncompressed")
endif()

function(install_program name)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${name}.1)
  if(NOT GZIP_EXECUTABLE)
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${page}
    COMMAND ${GZIP_EXECUTABLE} -9nf ${page}
    DEPENDS ${source}
    COMMENT "Compressing the manual page ${name}.1"
    VERBATIM)
  add_custom_target(${name}_manual_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# cmake --build BUILD --target uninstall: removes what the last install from
# BUILD put in place (cmake/Uninstall.cmake).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DCMAKE_BINARY_DIR=${CMAKE_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing the files listed in install_manifest.txt"
  VERBATIM)
