# Removes every file that the last install from this build folder put in
# place, as listed in its install_manifest.txt, and says what it removed.
# Run as `cmake --build BUILD --target uninstall`; folders are left alone.
set(manifest ${CMAKE_BINARY_DIR}/install_manifest.txt)
if(NOT EXISTS ${manifest})
  message(FATAL_ERROR "Nothing to uninstall: no ${manifest} (it is written by cmake --install)")
endif()
file(STRINGS ${manifest} installed)
foreach(path IN LISTS installed)
  if(EXISTS ${path} OR IS_SYMLINK ${path})
    message(STATUS "Removing ${path}")
    file(REMOVE ${path})
  endif()
endforeach()
