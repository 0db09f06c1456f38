# How the programs are linked for WebAssembly (the wasm preset). Each
# program becomes one .js file with its WebAssembly inside, which node runs
# as the native program runs: `node ddl_lexer.js` reads test.txt in the
# current folder, `node switch_checker.js FILE` the named file, and
# `node query_lexer.js` a line of standard input.
#
# WASM_LINK_OPTIONS are given to every program. The default is for node:
#   -sSINGLE_FILE=1   the .wasm inside the .js (node 20 cannot load it by URL)
#   -sEXIT_RUNTIME=1  exit handlers and stdio flushes run when main returns
#   -sNODERAWFS=1     the program's files are node's, the real ones
#   -sALLOW_MEMORY_GROWTH=1  the memory grows as the scanner's buffer does
# A build for another host (a web page) sets its own.
#
# WASM_ENVIRONMENT_PRE_JS is code run before main that fills the program's
# environment; the default takes node's (process.env), so that the
# explaining modes' variables reach getenv as they do natively. A program
# that never calls getenv has no environment object in its .js, so the code
# must look before it fills (typeof ENV).
set(WASM_LINK_OPTIONS "-sSINGLE_FILE=1;-sEXIT_RUNTIME=1;-sNODERAWFS=1;-sALLOW_MEMORY_GROWTH=1"
    CACHE STRING "emcc link options for every program")
set(WASM_ENVIRONMENT_PRE_JS ${PROJECT_SOURCE_DIR}/cmake/wasm-node-environment.js
    CACHE FILEPATH "JavaScript run before main that fills the program's environment")

add_link_options(${WASM_LINK_OPTIONS})
if(WASM_ENVIRONMENT_PRE_JS)
  add_link_options("SHELL:--pre-js ${WASM_ENVIRONMENT_PRE_JS}")
endif()
