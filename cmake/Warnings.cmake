# Our own code and the sources that flex and bison generate compile clean
# under -Wall -Wextra with g++ and clang++. STRICT (the ci, debug, posix,
# asan, windows and wasm presets; not release, which users and packagers
# build) makes every warning an error: the compiler's (-Werror), bison's
# (-Werror) and flex's, for which flex has no option, so every FLEX_TARGET
# then runs flex through cmake/flex-strict, which fails on any message.
option(STRICT "Treat every warning (compilers, flex, bison) as an error" OFF)
add_compile_options(-Wall -Wextra)
if(STRICT)
  add_compile_options(-Werror)
  set(FLEX_EXECUTABLE ${PROJECT_SOURCE_DIR}/cmake/flex-strict ${FLEX_EXECUTABLE})
  set(BISON_WARNING_FLAGS "-Wall -Werror")
else()
  set(BISON_WARNING_FLAGS "-Wall")
endif()
