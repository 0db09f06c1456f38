# Toolchain file: the four programs for WebAssembly, built with emscripten
# (Debian's package, or an emsdk) and run by node. It finds emcc on the PATH
# and takes emscripten's own toolchain file from beside it; that one sets
# node as the programs' emulator, which CTest's behaviour tests start them
# with. How the programs are linked for node is cmake/Wasm.cmake's.
if(NOT EMSCRIPTEN_ROOT_PATH)
  find_program(EMCC_EXECUTABLE emcc)
  if(NOT EMCC_EXECUTABLE)
    message(FATAL_ERROR "emcc was not found: install emscripten (tools/install-deps --wasm)")
  endif()
  # Debian's emcc is a link to a wrapper in the emscripten folder.
  get_filename_component(emcc_file "${EMCC_EXECUTABLE}" REALPATH)
  get_filename_component(EMSCRIPTEN_ROOT_PATH "${emcc_file}" DIRECTORY)
endif()
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)
