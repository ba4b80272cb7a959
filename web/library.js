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

  // The page's touch controls (touch.js) show the title's or play's; under node there are none.
  orbitshard_loop_starts: function(title, continuable) {
    if (Module.loopStarts) {
      Module.loopStarts(title !== 0, continuable !== 0);
    }
  },

  // The screen is always 32-bit RGBA here, and so is every surface: a copy is the conversion.
  SDL_DisplayFormat__deps: ['SDL_ConvertSurface'],
  SDL_DisplayFormat: function(surf) {
    return _SDL_ConvertSurface(surf, 0, 0);
  },

  // Only a pad the browser lays out in the Gamepad API's standard mapping is offered, as the page
  // numbers its controls by that mapping (platform_web.cpp); the browser's list may hold empty
  // slots.
  SDL_NumJoysticks: function() {
    return SDL.getGamepads().filter(function (pad) {
      return pad && pad.connected && pad.mapping === 'standard';
    }).length;
  },
  // The standard mapping's triggers are buttons with a value from 0 to 1: they come after the
  // sticks' axes, from 0 to 32767, as the desktop's SDL offers them.
  $ORBITSHARD_TRIGGER_BUTTONS: [6, 7], // the left and the right trigger
  SDL_JoystickNumAxes__deps: ['$ORBITSHARD_TRIGGER_BUTTONS'],
  SDL_JoystickNumAxes: function(joystick) {
    var pad = SDL.getGamepad(joystick - 1);
    return pad ? pad.axes.length + ORBITSHARD_TRIGGER_BUTTONS.length : 0;
  },
  SDL_JoystickGetAxis__deps: ['$ORBITSHARD_TRIGGER_BUTTONS'],
  SDL_JoystickGetAxis: function(joystick, axis) {
    var pad = SDL.getGamepad(joystick - 1);
    if (!pad) {
      return 0;
    }
    if (axis < pad.axes.length) {
      return SDL.joystickAxisValueConversion(pad.axes[axis]);
    }
    var trigger = pad.buttons[ORBITSHARD_TRIGGER_BUTTONS[axis - pad.axes.length]];
    return trigger ? Math.round(Math.min(1, Math.max(0, trigger.value)) * 32767) : 0;
  },
  // The browser lists a pad whenever it comes: there is no subsystem to stop.
  SDL_QuitSubSystem: function(flags) {},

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
