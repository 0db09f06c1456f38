// Run before main in switch_checker's WebAssembly build for node: the
// program's environment is node's, so that SWITCH_CHECKER_EXPLAIN and
// SWITCH_CHECKER_TRACE reach getenv as they do in the native program.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
