# bison 3.6 or newer: switch_checker's explaining parser reports its syntax
# errors itself (%define parse.error custom, with yypcontext_expected_tokens),
# which bison has had since 3.6. An older bison stops the configure with
# what was found, what is needed, and how to get it.
set(BISON_NEEDED 3.6)
find_package(BISON)
if(NOT BISON_FOUND OR BISON_VERSION VERSION_LESS BISON_NEEDED)
  if(BISON_FOUND AND BISON_VERSION)
    set(found "bison ${BISON_VERSION} (${BISON_EXECUTABLE}) is too old")
  elseif(BISON_EXECUTABLE)
    set(found "${BISON_EXECUTABLE} does not say its version as GNU bison does")
  else()
    set(found "bison was not found")
  endif()
  message(FATAL_ERROR "${found}: the grammar needs bison ${BISON_NEEDED} or newer.\n"
    "  Debian, Ubuntu 22.04 and later: apt-get install bison (tools/install-deps does it).\n"
    "  macOS: /usr/bin/bison is Apple's 2.3. Install Homebrew's (brew install bison),\n"
    "  which Homebrew keeps out of the PATH, and point CMake at it:\n"
    "    cmake --preset release -DBISON_EXECUTABLE=\"$(brew --prefix bison)/bin/bison\"\n"
    "  or put \"$(brew --prefix bison)/bin\" first in PATH and remove build/CMakeCache.txt.\n"
    "  Elsewhere: bison from your system's packages, or from https://www.gnu.org/software/bison/.\n"
    "  To use another bison in a configured build, give -DBISON_EXECUTABLE=/path/to/bison.")
endif()
