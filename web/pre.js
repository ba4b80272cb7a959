// pre.js -- the page's side of the game's files and events: the log to the browser's console,
// the saved game kept in IndexedDB, and a save asked for when the page is hidden.
var ORBITSHARD_STORE = '/indexeddb'; // an IndexedDB mount: a copy of each saved file, by its name

// Web Audio decodes the effects and the music as the game loads them.
Module.noAudioDecoding = true;

// Only one IndexedDB write at a time; a save made meanwhile is stored when that one ends.
var orbitshardStoring = false;
var orbitshardStoreAgain = false;

function orbitshardStore() {
  orbitshardStoring = true;
  orbitshardStoreAgain = false;
  FS.syncfs(false, function (error) {
    if (error) {
      console.warn('Orbitshard: the saved game could not be stored in the browser: ' + error);
    }
    orbitshardStoring = false;
    if (orbitshardStoreAgain) {
      orbitshardStore();
    }
  });
}

// Called by the game once its saved game has been renamed into place.
Module.keepSavedGame = function (path) {
  FS.writeFile(ORBITSHARD_STORE + '/' + PATH.basename(path), FS.readFile(path));
  if (orbitshardStoring) {
    orbitshardStoreAgain = true;
  } else {
    orbitshardStore();
  }
};

// A hidden page may be closed next; the game saves at the end of its next frame.
var orbitshardSaveRequested = false;
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') {
    orbitshardSaveRequested = true;
  }
});
Module.takeSaveRequest = function () {
  var requested = orbitshardSaveRequested;
  orbitshardSaveRequested = false;
  return requested;
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // "stderr.txt" is a device whose every line goes to the console.
  var line = [];
  // The game opens it for reading and writing; reading finds nothing.
  FS.createDevice('/', 'stderr.txt', function () {
    return null;
  }, function (byte) {
    if (byte === 10) {
      console.log(UTF8ArrayToString(new Uint8Array(line), 0));
      line = [];
    } else {
      line.push(byte);
    }
  });

  FS.mkdir(ORBITSHARD_STORE);
  FS.mount(IDBFS, {}, ORBITSHARD_STORE);
  addRunDependency('orbitshard-saved-game');
  // Each stored file goes back into the game's directory before the game starts.
  FS.syncfs(true, function (error) {
    if (error) {
      console.warn('Orbitshard: the saved game could not be read from the browser: ' + error);
    } else {
      FS.readdir(ORBITSHARD_STORE).forEach(function (name) {
        if (name !== '.' && name !== '..') {
          FS.writeFile(name, FS.readFile(ORBITSHARD_STORE + '/' + name));
        }
      });
    }
    removeRunDependency('orbitshard-saved-game');
  });
});
