// touch.js -- the page's touch controls: each finger on a control holds that control's key, as the
// keyboard's key would (the game reads only the key codes), and the controls shown follow the
// screen the game is on.

// The key each control presses, by its data-control name: the keys of the page's line of keys.
var ORBITSHARD_TOUCH_KEYS = {
  left: 37, right: 39, thrust: 38, fire: 32, respawn: 16, back: 27,
  start: 32, 'new': 65, 'continue': 88
};
// Controls a finger may slide onto from another without lifting: those held in play.
var ORBITSHARD_TOUCH_SLIDE = {left: true, right: true, thrust: true, fire: true, respawn: true};

var orbitshardFingers = {};  // the control under each finger, by pointer id
var orbitshardHeld = {};     // how many fingers hold each control
var orbitshardOnTitle = true;

function orbitshardSendKey(type, keyCode) {
  var event = new KeyboardEvent(type, {bubbles: true, cancelable: true});
  // Browsers leave the legacy code out of a made event's init: the game reads nothing else.
  Object.defineProperty(event, 'keyCode', {value: keyCode});
  Object.defineProperty(event, 'which', {value: keyCode});
  document.dispatchEvent(event);
}

// A control goes down with its first finger and up with its last, as one key press.
function orbitshardHold(control, down) {
  var count = (orbitshardHeld[control] || 0) + (down ? 1 : -1);
  orbitshardHeld[control] = count;
  if (down ? count === 1 : count === 0) {
    orbitshardSendKey(down ? 'keydown' : 'keyup', ORBITSHARD_TOUCH_KEYS[control]);
  }
}

// The control under a point, or '' (the canvas counts as start on the title).
function orbitshardControlAt(element) {
  var control = element && element.closest ? element.closest('[data-control]') : null;
  if (control) {
    var name = control.getAttribute('data-control');
    return ORBITSHARD_TOUCH_KEYS.hasOwnProperty(name) ? name : '';
  }
  return orbitshardOnTitle && element && element.id === 'canvas' ? 'start' : '';
}

function orbitshardLetGo(id) {
  var control = orbitshardFingers[id];
  delete orbitshardFingers[id];
  if (control) {
    orbitshardHold(control, false);
  }
}

function orbitshardLetGoAll() {
  Object.keys(orbitshardFingers).forEach(orbitshardLetGo);
}

// Shown from a touch, hidden when a hardware key or a pad is used; the page lays itself out for
// the controls while they show (fitCanvas).
function orbitshardShowTouch(shown) {
  if (document.documentElement.classList.contains('touch') !== shown) {
    if (!shown) {
      orbitshardLetGoAll();
    }
    document.documentElement.classList.toggle('touch', shown);
    fitCanvas();
  }
}

// The sound and the full screen may start only in answer to the player: a browser counts a finger
// lifted as that answer (a finger put down is not yet one).
function orbitshardResumeSound() {
  if (SDL.audioContext && SDL.audioContext.state === 'suspended' && !document.hidden) {
    SDL.audioContext.resume().catch(function (error) {
      orbitshardWarn('the sound could not be resumed', error);
    });
  }
}

var orbitshardFullScreenFinger = null; // the finger on the full screen button, till it lifts

function orbitshardTouchDown(event) {
  if (event.pointerType === 'touch') {
    orbitshardShowTouch(true);
    orbitshardResumeSound();
  }
  if (!document.documentElement.classList.contains('touch')) {
    return;
  }
  if (event.target.closest && event.target.closest('[data-control="fullscreen"]')) {
    event.preventDefault();
    orbitshardFullScreenFinger = event.pointerId;
    return;
  }
  var control = orbitshardControlAt(event.target);
  if (control) {
    event.preventDefault();
    orbitshardLetGo(event.pointerId);
    orbitshardFingers[event.pointerId] = control;
    orbitshardHold(control, true);
  }
}

// A finger sliding from one held control onto another switches to it.
function orbitshardTouchMove(event) {
  var control = orbitshardFingers[event.pointerId];
  if (!control || !ORBITSHARD_TOUCH_SLIDE[control]) {
    return;
  }
  var now = orbitshardControlAt(document.elementFromPoint(event.clientX, event.clientY));
  if (now !== control && (now === '' || ORBITSHARD_TOUCH_SLIDE[now])) {
    orbitshardLetGo(event.pointerId);
    if (now) {
      orbitshardFingers[event.pointerId] = now;
      orbitshardHold(now, true);
    }
  }
}

function orbitshardTouchUp(event) {
  orbitshardLetGo(event.pointerId);
  if (event.type === 'pointerup') {
    if (event.pointerType === 'touch') {
      orbitshardResumeSound();
    }
    if (event.pointerId === orbitshardFullScreenFinger) {
      orbitshardFullScreen();
    }
  }
  if (event.pointerId === orbitshardFullScreenFinger) {
    orbitshardFullScreenFinger = null;
  }
}

// The page's full screen (the controls with it), turned to landscape where the browser lets it.
function orbitshardFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  document.documentElement.requestFullscreen().then(function () {
    if (screen.orientation && screen.orientation.lock) {
      return screen.orientation.lock('landscape').catch(function () {});
    }
  }).catch(function (error) {
    console.warn('Orbitshard: no full screen: ' + error);
  });
}

// The game's screens (library.js): the title's controls, with continue only while a game can be
// continued, or play's.
Module.loopStarts = function (title, continuable) {
  orbitshardLetGoAll();
  orbitshardOnTitle = title;
  var controls = document.getElementById('touch-controls');
  controls.classList.toggle('title', title);
  controls.classList.toggle('continuable', continuable);
};

document.addEventListener('pointerdown', orbitshardTouchDown, {passive: false});
document.addEventListener('pointermove', orbitshardTouchMove);
document.addEventListener('pointerup', orbitshardTouchUp);
document.addEventListener('pointercancel', orbitshardTouchUp);
// A finger held still is no long press (no menu, no selection).
document.addEventListener('contextmenu', function (event) {
  if (document.documentElement.classList.contains('touch')) {
    event.preventDefault();
  }
});
document.addEventListener('keydown', function (event) {
  if (event.isTrusted) {
    orbitshardShowTouch(false);
  }
}, true);
window.addEventListener('gamepadconnected', function () {
  orbitshardShowTouch(false);
});
window.addEventListener('blur', orbitshardLetGoAll);
