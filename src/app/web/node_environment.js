// node_environment.js: the node build reads the machine's environment variables (the user's name,
// ROPEGUARD_ASSETS), as the desktop build does, instead of emscripten's made-up ones.
Module.preRun = [].concat(Module.preRun || [], function () {
  Object.assign(ENV, process.env);
});
