// node_pre.js -- the page's side of the game (pre.js) as the tests see it under node: files last
// by themselves there, and no page is ever hidden.
Module.keepSavedGame = function () {};
Module.takeSaveRequest = function () {
  return false;
};
