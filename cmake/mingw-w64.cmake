# Toolchain file: the four programs for 64-bit Windows, cross-built with
# the MinGW-w64 compilers of a Debian or Ubuntu host (the -posix ones, as
# the g++-mingw-w64-x86-64-posix package installs them). flex, bison and
# Python run on the host; the built programs run under Wine, which CTest's
# behaviour tests start them with. The C and C++ runtimes are linked in
# statically, so each .exe needs nothing but what Windows has (KERNEL32 and
# msvcrt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# Debian's -posix compilers, or the plain names where they are the only
# ones (Homebrew's mingw-w64, MSYS2).
set(MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${MINGW_TRIPLE}-gcc-posix ${MINGW_TRIPLE}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_TRIPLE}-g++-posix ${MINGW_TRIPLE}-g++)

# Headers and libraries come from the MinGW-w64 sysroot only; programs
# (flex, bison, python3, wine) from the host.
set(MINGW_SYSROOT /usr/${MINGW_TRIPLE} CACHE PATH "the MinGW-w64 sysroot")
set(CMAKE_FIND_ROOT_PATH ${MINGW_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

find_program(WINE_EXECUTABLE NAMES wine64 wine)
if(WINE_EXECUTABLE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_EXECUTABLE})
endif()
