// node_environment.js: the node build reads the machine's environment variables (the user's name,
// ROPEGUARD_ASSETS), as the desktop build does, instead of emscripten's made-up ones. Its HTTP client
// uses node's fetch; emscripten's loader would take that fetch for the browser's and fetch the wasm
// file by its path, so it is out of sight until the wasm is loaded.
var ropeguardNodeFetch = globalThis.fetch;
globalThis.fetch = undefined;
Module.preRun = [].concat(Module.preRun || [], function () {
  globalThis.fetch = ropeguardNodeFetch;
  Object.assign(ENV, process.env);
});
