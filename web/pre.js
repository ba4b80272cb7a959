// pre.js -- the page's side of the game's files and events: the log to the browser's console, the
// saved game in IndexedDB shared by the page's tabs under one lock, the page's focus and sound, and
// the keys the game reads kept from the browser (and only those).

// Web Audio decodes the effects and the music as the game loads them.
Module.noAudioDecoding = true;
// The page hands SDL the events it wants the game to see (below).
Module.doNotCaptureKeyboard = true;

// --- The saved game in IndexedDB.

// The record where earlier pages (an IndexedDB file mount) kept the saved game, in that form.
var ORBITSHARD_DB = '/indexeddb';
var ORBITSHARD_DB_VERSION = 21;
var ORBITSHARD_DB_STORE = 'FILE_DATA';
var ORBITSHARD_DB_DIRECTORY = '/indexeddb/';
var ORBITSHARD_FILE_MODE = 33188; // a regular file, rw-r--r--
// The tabs' shared lock around every save's read and write.
var ORBITSHARD_LOCK = 'orbitshard-saved-game';
// A browser whose IndexedDB has not answered by then keeps no scores.
var ORBITSHARD_DB_WAIT_MS = 3000;
var ORBITSHARD_NO_STORAGE = 'Scores will not be kept: this browser\'s storage cannot be used here.';

var orbitshardDb = null;   // the open database; null where scores are not kept
var orbitshardSave = null; // the save under way: its transaction and its lock

function orbitshardWarn(what, error) {
  console.warn('Orbitshard: ' + what + ': ' + error);
}

function orbitshardKey(path) {
  return ORBITSHARD_DB_DIRECTORY + PATH.basename(path);
}

// The database, or null (through done) when it is missing, throws, fails or does not answer.
function orbitshardOpenDb(done) {
  var answered = false;
  function answer(db, error) {
    if (answered) {
      if (db) {
        db.close();
      }
      return;
    }
    answered = true;
    if (error) {
      orbitshardWarn('no IndexedDB', error);
    }
    done(db);
  }
  setTimeout(function () {
    answer(null, 'no answer in ' + ORBITSHARD_DB_WAIT_MS + ' ms');
  }, ORBITSHARD_DB_WAIT_MS);
  try {
    var request = indexedDB.open(ORBITSHARD_DB, ORBITSHARD_DB_VERSION);
    request.onupgradeneeded = function () {
      var db = request.result;
      if (!db.objectStoreNames.contains(ORBITSHARD_DB_STORE)) {
        db.createObjectStore(ORBITSHARD_DB_STORE).createIndex('timestamp', 'timestamp',
                                                              {unique: false});
      }
    };
    request.onsuccess = function () {
      answer(request.result, null);
    };
    request.onerror = function (event) {
      event.preventDefault();
      answer(null, request.error);
    };
  } catch (error) {
    answer(null, error);
  }
}

function orbitshardSameBytes(a, b) {
  if (!a || !b || a.length !== b.length) {
    return false;
  }
  for (var i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) {
      return false;
    }
  }
  return true;
}

// Called by the game before a save re-reads its file: under the tabs' lock (the Web Locks API,
// where the browser has it), one readwrite transaction reads the stored record into the file. done
// resumes the game at once, which writes its file and calls keepSavedGame before this callback
// returns, so the same transaction stores it: where there is no lock, that transaction alone keeps
// another tab's save from coming between the read and the write.
Module.fetchSavedGame = function (path, done) {
  if (!orbitshardDb) {
    done();
    return;
  }
  var granted = false;
  function start(release) {
    granted = true;
    var save = {transaction: null, stored: null, release: release, finished: false, done: null};
    function finish() {
      if (!save.finished) {
        save.finished = true;
        save.release();
        if (save.done) {
          save.done();
        }
      }
    }
    try {
      save.transaction = orbitshardDb.transaction([ORBITSHARD_DB_STORE], 'readwrite');
      save.transaction.oncomplete = finish;
      save.transaction.onabort = function () {
        orbitshardWarn('the saved game was not stored', save.transaction.error);
        finish();
      };
      var get = save.transaction.objectStore(ORBITSHARD_DB_STORE).get(orbitshardKey(path));
      get.onsuccess = function () {
        var record = get.result;
        if (record && record.contents) {
          save.stored = record.contents;
          FS.writeFile(path, record.contents);
        }
        orbitshardSave = save;
        done();
      };
      get.onerror = function (event) {
        event.preventDefault();
        orbitshardWarn('the saved game could not be read', get.error);
        orbitshardSave = save;
        done();
      };
    } catch (error) {
      orbitshardWarn('the saved game could not be read', error);
      finish();
      done();
    }
  }
  if (navigator.locks) {
    navigator.locks.request(ORBITSHARD_LOCK, function () {
      return new Promise(start);
    }).catch(function (error) {
      if (!granted) {
        orbitshardWarn('no lock', error);
        start(function () {});
      }
    });
  } else {
    start(function () {});
  }
};

// Called by the game after that save: stores the file unless it is what the record holds, and
// resumes the game once the transaction has ended and the lock is let go.
Module.keepSavedGame = function (path, written, done) {
  var save = orbitshardSave;
  orbitshardSave = null;
  if (!save || save.finished) {
    done();
    return;
  }
  save.done = done;
  var contents = written ? FS.readFile(path) : null;
  if (contents && !orbitshardSameBytes(contents, save.stored)) {
    try {
      save.transaction.objectStore(ORBITSHARD_DB_STORE).put(
        {timestamp: new Date(), mode: ORBITSHARD_FILE_MODE, contents: contents},
        orbitshardKey(path));
    } catch (error) {
      orbitshardWarn('the saved game was not stored', error);
    }
  }
};

// Before the game starts: the stored record becomes its file, or the page says scores are not kept.
function orbitshardLoadSavedGame(path) {
  addRunDependency('orbitshard-saved-game');
  orbitshardOpenDb(function (db) {
    orbitshardDb = db;
    if (!db) {
      Module.showNotice(ORBITSHARD_NO_STORAGE);
      removeRunDependency('orbitshard-saved-game');
      return;
    }
    try {
      var get = db.transaction([ORBITSHARD_DB_STORE], 'readonly').objectStore(ORBITSHARD_DB_STORE)
          .get(orbitshardKey(path));
      get.onsuccess = function () {
        if (get.result && get.result.contents) {
          FS.writeFile(path, get.result.contents);
        }
        removeRunDependency('orbitshard-saved-game');
      };
      get.onerror = function (event) {
        event.preventDefault();
        orbitshardWarn('the saved game could not be read', get.error);
        removeRunDependency('orbitshard-saved-game');
      };
    } catch (error) {
      orbitshardWarn('the saved game could not be read', error);
      removeRunDependency('orbitshard-saved-game');
    }
  });
}

// --- The page's events, as SDL passes them to the game.

// The keys the game reads, by the browser's key code: the play loop's and the title's bindings,
// and Alt for Alt+Enter. Only these, unless Ctrl or Meta is held, are kept from the browser.
var ORBITSHARD_GAME_KEYS = {
  16: 'Shift', 18: 'Alt', 27: 'Escape', 32: 'Space',
  37: 'Left', 38: 'Up', 39: 'Right', 40: 'Down', 65: 'A', 77: 'M', 80: 'P', 88: 'X'
};
var ORBITSHARD_ENTER = 13;

function orbitshardGameKey(event) {
  if (event.keyCode === ORBITSHARD_ENTER) {
    return event.type === 'keyup' || event.altKey;
  }
  return ORBITSHARD_GAME_KEYS.hasOwnProperty(event.keyCode) &&
         (event.type === 'keyup' || !(event.ctrlKey || event.metaKey));
}

// A held key's repeats are no new presses: the game sees each key go down once.
function orbitshardKeyEvent(event) {
  if (!orbitshardGameKey(event)) {
    return;
  }
  event.preventDefault();
  if (!event.repeat) {
    SDL.receiveEvent(event);
  }
}

// Losing the window's focus and being hidden both reach the game (as a lost focus); a hidden page
// is silent until it is shown again.
function orbitshardVisibility(event) {
  if (SDL.audioContext) {
    (document.hidden ? SDL.audioContext.suspend() : SDL.audioContext.resume())
        .catch(function (error) {
          orbitshardWarn('the sound could not be suspended or resumed', error);
        });
  }
  SDL.receiveEvent(event);
}

// SDL cancels a press on the canvas, which leaves a page in a frame without the keys: any press on
// the page gives them to it.
function orbitshardTakeFocus() {
  window.focus();
}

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
  orbitshardLoadSavedGame('/orbitshard-state.dat');

  document.addEventListener('keydown', orbitshardKeyEvent);
  document.addEventListener('keyup', orbitshardKeyEvent);
  window.addEventListener('focus', SDL.receiveEvent);
  window.addEventListener('blur', SDL.receiveEvent);
  document.addEventListener('visibilitychange', orbitshardVisibility);
  window.addEventListener('pointerdown', orbitshardTakeFocus, true);
  window.addEventListener('mousedown', orbitshardTakeFocus, true);
  // The page as it stands when the game starts: shown, it has the focus, as a window that gains it.
  if (!document.hidden) {
    SDL.receiveEvent({type: 'visibilitychange', preventDefault: function () {}});
  }
});
