# Our own code and the sources that flex and bison generate compile clean
# under -Wall -Wextra with g++ and clang++; the presets make any warning an
# error (CMAKE_COMPILE_WARNING_AS_ERROR).
add_compile_options(-Wall -Wextra)
