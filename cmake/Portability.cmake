# Builds that check the programs against POSIX systems other than Linux.
# STRICT_POSIX compiles everything with nothing declared beyond POSIX.1-2008,
# as macOS and the BSDs offer it: a call that only glibc has fails the build.
# WAIT_BY_SELECT makes the platform layer wait for input with select() on
# every descriptor, the path that macOS takes for terminals and devices.
# ONE_READ_PER_REFILL makes a scanner's refill one read of what is there, the
# path of Windows and WebAssembly, where the platform cannot tell that more
# bytes are ready.
option(STRICT_POSIX "Compile with -U_GNU_SOURCE -D_POSIX_C_SOURCE=200809L" OFF)
option(WAIT_BY_SELECT "Wait for input with select() on every descriptor" OFF)
option(ONE_READ_PER_REFILL "Refill a scanner's buffer with one read, as on Windows and WebAssembly" OFF)
if(STRICT_POSIX)
  add_compile_options(-U_GNU_SOURCE -D_POSIX_C_SOURCE=200809L)
endif()

# full_system_headers(SOURCE...): sources that include GoogleTest, whose
# headers need all that the C++ library declares (its threads use calls
# beyond POSIX.1-2008), compile with the system's full declarations in a
# STRICT_POSIX build.
function(full_system_headers)
  if(STRICT_POSIX)
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                                PROPERTIES COMPILE_OPTIONS "-D_GNU_SOURCE")
  endif()
endfunction()
