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
# A build for another host (a web page) sets its own.
#
# WASM_ENVIRONMENT_PRE_JS is code run before main in the programs that read
# their environment (switch_checker, and the listers for their explaining
# modes): the default fills emscripten's environment from node's
# process.env. Only a program that calls getenv
# may have it (in the others emscripten drops the environment, and code
# that fills it fails at start-up).
set(WASM_LINK_OPTIONS "-sSINGLE_FILE=1;-sEXIT_RUNTIME=1;-sNODERAWFS=1"
    CACHE STRING "emcc link options for every program")
set(WASM_ENVIRONMENT_PRE_JS ${PROJECT_SOURCE_DIR}/cmake/wasm-node-environment.js
    CACHE FILEPATH "JavaScript that fills the environment of the programs that read it, before main")

foreach(program ddl_lexer switch_checker query_lexer const_fold)
  target_link_options(${program} PRIVATE ${WASM_LINK_OPTIONS})
endforeach()
if(BUILD_TESTING)
  target_link_options(ddl_lexer_64k_tokens PRIVATE ${WASM_LINK_OPTIONS})
endif()
if(WASM_ENVIRONMENT_PRE_JS)
  foreach(program ddl_lexer switch_checker query_lexer)
    target_link_options(${program} PRIVATE "SHELL:--pre-js ${WASM_ENVIRONMENT_PRE_JS}")
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${WASM_ENVIRONMENT_PRE_JS})
  endforeach()
endif()
