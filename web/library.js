// library.js -- what the browser's SDL 1.2 lacks or does otherwise, given to the game's link.
mergeInto(LibraryManager.library, {
  // The page's side of web/platform_web.cpp, in pre.js: the game waits while the browser reads
  // and stores the saved game (both are among the link's ASYNCIFY_IMPORTS).
  orbitshard_fetch_saved_game__deps: ['$Asyncify'],
  orbitshard_fetch_saved_game: function(path) {
    Asyncify.handleSleep(function (wakeUp) {
      Module.fetchSavedGame(UTF8ToString(path), wakeUp);
    });
  },
  orbitshard_keep_saved_game__deps: ['$Asyncify'],
  orbitshard_keep_saved_game: function(path, written) {
    Asyncify.handleSleep(function (wakeUp) {
      Module.keepSavedGame(UTF8ToString(path), written !== 0, wakeUp);
    });
  },

  // The screen is always 32-bit RGBA here, and so is every surface: a copy is the conversion.
  SDL_DisplayFormat__deps: ['SDL_ConvertSurface'],
  SDL_DisplayFormat: function(surf) {
    return _SDL_ConvertSurface(surf, 0, 0);
  },

  // The browser numbers a pad's buttons otherwise than the handheld's driver, whose numbers the
  // loops read; so the page reads no pad, and the log says there is none.
  SDL_NumJoysticks: function() {
    return 0;
  },

  // Alt+Enter: the browser's full screen of the canvas's box, black around the canvas, which the
  // page shows at the largest whole-number scale that fits. The key press just handled lets the
  // page ask for it; the canvas keeps its 320x240 pixels.
  SDL_WM_ToggleFullScreen: function(surf) {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      Module.canvas.parentNode.requestFullscreen().catch(function (error) {
        console.warn('Orbitshard: no full screen: ' + error);
      });
    }
    return 1;
  },

  // The browser cannot decode the module; the build renders it to a looping Ogg Vorbis file
  // beside it, which is loaded wherever the module is asked for.
  Mix_LoadMUS__deps: ['Mix_LoadWAV_RW', 'SDL_RWFromFile', 'SDL_FreeRW'],
  Mix_LoadMUS: function(filename) {
    var path = UTF8ToString(filename).replace(/\.s3m$/, '.ogg');
    var name = allocateUTF8(path);
    var rwops = _SDL_RWFromFile(name, 0);
    _free(name);
    var result = _Mix_LoadWAV_RW(rwops, 0);
    _SDL_FreeRW(rwops);
    return result;
  },
});
