// Run before main in the WebAssembly build for node: the program's
// environment is node's, so that the explaining modes' variables reach
// getenv as they do in the native program. A program that never calls
// getenv has no ENV, and needs none.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  if (typeof ENV === 'undefined') return;
  for (var name in process.env) ENV[name] = process.env[name];
});
