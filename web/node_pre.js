// node_pre.js -- the page's side of the game (pre.js) as the tests see it under node: files last
// by themselves there, and no other copy shares them.
Module.fetchSavedGame = function (path, done) {
  done();
};
Module.keepSavedGame = function (path, written, done) {
  done();
};
