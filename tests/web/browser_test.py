#!/usr/bin/env python3
"""browser_test.py -- the browser build's page played in headless Chromium with real key events.

The page is served on 127.0.0.1 by this test. A script given to every document before its own
makes the page's clock read CLOCK_START until the page draws its first frame (so the game seeds
with it) and run at the real rate from there; it also copies the frames the page draws, taps the
sound on its way out, keeps whatever reaches the console as an error, and (by the page's query)
takes Web Locks or IndexedDB away. The checks: the first title frames and the first frames of a
game pixel for pixel as the desktop build draws them for that seed; 50 frames a second; music and
effects heard; the browser's own keys left to it; a game left for the title and continued; a
hidden page or a lost focus back on the title, saved, and the sound suspended while hidden; a held
key one shot; a game over's high score kept over a reload; two tabs keeping the higher score and
storing nothing when they have nothing new; the game playing without IndexedDB, saying so; the
keys after a click on the canvas in a frame; on an emulated phone, a game played by touch alone
(several fingers at once, a finger sliding, a tap one shot) and the canvas's share of phones' and
tablets' screens; the manifest installable; a newer build's offline worker holding its files
alone; a reload played with the server gone; no error on the console.

Usage: browser_test.py --site DIR --reference TOOL --scratch DIR
Exits 0 when every check passed, 1 when one failed, 77 (skipped) when it cannot run here."""
import argparse
import base64
import functools
import hashlib
import http.server
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
WIDTH, HEIGHT = 320, 240
FRAME_BYTES = WIDTH * HEIGHT * 3
CLOCK_START = 1000000        # what the page's clock reads when the game seeds from it
TITLE_FRAMES = 3
GAME_FRAMES = 5
CAPTURED_AFTER_START = 60    # frames kept from the key press that starts the game
FRAME_RATE = 50
RATE_TOLERANCE = 0.05
RATE_SECONDS = 4
MUSIC_SECONDS = 3456 * 533 / 32000   # the rendered loop, as web/render_music.py cuts it
HEARD = 0.01                 # a peak above this at the output is a sound heard
GAME_OVER_SECONDS = 240      # far above what a game takes: the ship may dodge the rocks for long
THRUST_SECONDS = 3.2         # data/sounds/thrust.wav, the engine
SHOT_SLOTS = 3               # shots in flight at once
SHOT_SECONDS = 0.7           # a shot's life of 30 frames, and a little
SHOT_SECONDS_SOUND = 0.12    # data/sounds/bullet.wav, the shot
KEY_REPEATS = 20             # a second's repeats of a held key
COAST_SECONDS = 0.15         # the engine let go between two shots on the way to a game over
QUIET_SECONDS = 1            # how long a tab that should store nothing is watched
# Keys a player needs for the browser itself: (key, key code, with Ctrl).
BROWSER_KEYS = [['F5', 116, False], ['r', 82, True], ['f', 70, True], ['l', 76, True],
                ['=', 187, True], ['F11', 122, False], ['F12', 123, False], ['Tab', 9, False]]
# The standard mapping's Start, d-pad left and A; a turn of a few steps; the page looks for a pad
# once a second.
PAD_START, PAD_LEFT, PAD_A = 9, 14, 0
PAD_TURN_FRAMES = 5
PAD_FOUND_SECONDS = 1.5
NO_STORAGE = ['idb-missing', 'idb-throwing', 'idb-failing', 'idb-silent']
# Pages of the test's own beside the game's: an empty one, and one that holds the game in a frame
# and has the focus in a field of its own.
SITE_FILES = ('index.js', 'index.wasm', 'index.data')
FOLDER = '/games/orbitshard'  # the page as a folder of the site, asked for without its slash
BLANK_PAGE = '/__blank.html'
FRAME_PAGE = '/__frame.html'
TEST_PAGES = {
    BLANK_PAGE: b'<!doctype html><title>blank</title><link rel="icon" href="data:,">',
    FRAME_PAGE: b'<!doctype html><title>frame</title><link rel="icon" href="data:,">'
                b'<input id="field" autofocus>'
                b'<iframe id="game" src="index.html" width="700" height="600"></iframe>',
}

# Saved-game layout: resume_available is the first byte after the two text lines, the score and
# the high score the first two little-endian words after the five bytes.
RESUME_OFFSET = 34
SCORE_OFFSET = 39
HIGH_SCORE_OFFSET = 43
SHIP_X_OFFSET = 47
SHIP_Y_OFFSET = 51
HEADING_OFFSET = 63
START_HEADING = 90
STATE_PATH = '/orbitshard-state.dat'

# A phone and a tablet held both ways, in CSS pixels, at the phone's device scale, with an Android
# browser's user agent; what share of the screen the canvas is to take on a phone.
PHONE_PORTRAIT, PHONE_LANDSCAPE = (390, 844), (844, 390)
TABLET_PORTRAIT, TABLET_LANDSCAPE = (768, 1024), (1024, 768)
DEVICE_SCALE = 3
MOBILE_AGENT = ('Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) '
                'Chrome/156.0.0.0 Mobile Safari/537.36')
PORTRAIT_WIDTH_SHARE = 0.90
LANDSCAPE_HEIGHT_SHARE = 0.85
TOUCH_CONTROLS = ['left', 'right', 'thrust', 'fire', 'respawn', 'back', 'start', 'new', 'continue']
TOUCH_TURN_FRAMES = 10       # a turn and a burn long enough to see in the saved game
TOUCH_FIRE_TAPS = 3
SHARP = ('pixelated', 'crisp-edges')  # nearest-neighbour scaling, by either name

PAGE_HOOKS = r"""
(function () {
  var START = %d;
  var realNow = performance.now.bind(performance);
  var startedAt = null;
  Date.now = function () {
    return startedAt === null ? START : START + Math.floor(realNow() - startedAt);
  };
  var test = window.__orbitshardTest = {
    frames: 0, frameTimes: [], kept: [], keepFrom: -1, keepCount: 0,
    errors: [], music: [], effects: []
  };
  var put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image) {
    put.apply(this, arguments);
    if (this.canvas.id !== 'canvas') {
      return;
    }
    if (startedAt === null) {
      startedAt = realNow();
      test.statusAtFirstFrame = statusText();
    }
    test.frames++;
    test.frameTimes.push(realNow());
    if (test.frames <= %d || (test.keepFrom >= 0 && test.frames > test.keepFrom &&
                              test.kept.length < test.keepCount)) {
      var rgb = new Uint8Array(image.width * image.height * 3);
      for (var i = 0, j = 0; i < image.data.length; i += 4) {
        rgb[j++] = image.data[i];
        rgb[j++] = image.data[i + 1];
        rgb[j++] = image.data[i + 2];
      }
      test.kept.push({frame: test.frames, rgb: rgb});
    }
  };
  // Every sound the page starts is tapped into an analyser of its own, kept by kind.
  var start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function () {
    var context = this.context;
    var analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    var mute = context.createGain();
    mute.gain.value = 0;
    this.connect(analyser);
    analyser.connect(mute);
    mute.connect(context.destination);
    var record = {duration: this.buffer ? this.buffer.duration : 0, loop: this.loop,
                  analyser: analyser, peak: 0, level: 0};
    (this.loop ? test.music : test.effects).push(record);
    return start.apply(this, arguments);
  };
  var samples = new Float32Array(2048);
  setInterval(function () {
    test.music.concat(test.effects).forEach(function (record) {
      record.analyser.getFloatTimeDomainData(samples);
      record.level = 0;
      for (var i = 0; i < samples.length; i++) {
        record.level = Math.max(record.level, Math.abs(samples[i]));
      }
      record.peak = Math.max(record.peak, record.level);
    });
  }, 20);
  // Every text the page's status line shows ('' while it is hidden).
  test.status = [];
  function statusText() {
    var status = document.getElementById('status');
    return status && !status.hidden ? status.textContent : '';
  }
  new MutationObserver(function () {
    var text = statusText();
    if (test.status[test.status.length - 1] !== text) {
      test.status.push(text);
    }
  }).observe(document, {childList: true, characterData: true, attributes: true, subtree: true});
  // Suspending and resuming the sound, with whether the page was hidden then.
  test.audio = [];
  ['suspend', 'resume'].forEach(function (name) {
    var real = AudioContext.prototype[name];
    AudioContext.prototype[name] = function () {
      test.audio.push([name, document.hidden]);
      return real.apply(this, arguments);
    };
  });
  // What a page's address asks for after its '?': a browser without Web Locks, or an IndexedDB
  // that is missing, throws, fails or never answers.
  var wish = location.search.slice(1);
  if (wish === 'no-locks') {
    Object.defineProperty(navigator, 'locks', {value: undefined});
  } else if (wish === 'idb-missing') {
    Object.defineProperty(window, 'indexedDB', {value: undefined});
  } else if (wish === 'idb-throwing') {
    IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };
  } else if (wish === 'idb-failing') {
    IDBFactory.prototype.open = function () {
      var request = {error: new DOMException('failed', 'UnknownError')};
      setTimeout(function () {
        if (request.onerror) { request.onerror({preventDefault: function () {}}); }
      }, 0);
      return request;
    };
  } else if (wish === 'pad') {
    // A pad in the standard mapping, connected and pressed by the test.
    var buttons = [];
    for (var b = 0; b < 17; b++) {
      buttons.push({pressed: false, touched: false, value: 0});
    }
    test.pad = {id: 'scripted pad', index: 0, connected: false, mapping: 'standard', timestamp: 1,
                axes: [0, 0, 0, 0], buttons: buttons};
    navigator.getGamepads = function () {
      return [test.pad.connected ? test.pad : null, null, null, null];
    };
    test.setPad = function (button, pressed) {
      test.pad.buttons[button].pressed = pressed;
      test.pad.buttons[button].value = pressed ? 1 : 0;
      test.pad.timestamp++;
    };
  } else if (wish === 'idb-silent') {
    IDBFactory.prototype.open = function () { return {}; };
  }
  var error = console.error;
  console.error = function () {
    test.errors.push(Array.prototype.join.call(arguments, ' '));
    return error.apply(console, arguments);
  };
  window.addEventListener('error', function (event) { test.errors.push(String(event.message)); });
  window.addEventListener('unhandledrejection', function (event) {
    test.errors.push('unhandled rejection: ' + String(event.reason));
  });
})();
""" % (CLOCK_START, TITLE_FRAMES)


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=''):
        if ok:
            self.passed += 1
            print('ok    %s' % name)
        else:
            self.failed += 1
            print('FAIL  %s%s' % (name, ': ' + detail if detail else ''))
        sys.stdout.flush()
        return ok


def skip(reason):
    print('skipped: %s' % reason)
    sys.exit(SKIP)


def find_browser():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    return None


def reference_frames(tool, scratch, high, score, title_frames, game_frames):
    out = os.path.join(scratch, 'reference-%d-%d.rgb' % (high, score))
    subprocess.run([tool, str(CLOCK_START), str(high), str(score), str(title_frames),
                    str(game_frames), out], check=True)
    with open(out, 'rb') as f:
        data = f.read()
    return [data[i:i + FRAME_BYTES] for i in range(0, len(data), FRAME_BYTES)]


def first_difference(a, b):
    """'' when the two RGB frames are equal, else where they first differ."""
    if a == b:
        return ''
    if len(a) != len(b):
        return 'sizes %d and %d' % (len(a), len(b))
    for i in range(0, len(a), 3):
        if a[i:i + 3] != b[i:i + 3]:
            p = i // 3
            return 'pixel (%d, %d): page %s, desktop %s' % (
                p % WIDTH, p // WIDTH, tuple(a[i:i + 3]), tuple(b[i:i + 3]))
    return 'unknown'


class Page:
    def __init__(self, driver, url):
        self.driver = driver
        self.url = url
        self.origin = url[:url.index('/', len('http://'))]

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, what, condition, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        raise TimeoutError('waited %d s for %s' % (seconds, what))

    def frames(self):
        return self.js('return window.__orbitshardTest.frames;')

    def kept(self):
        """The kept frames as (frame number, RGB bytes), taking them out of the page."""
        encoded = self.js("""
            var t = window.__orbitshardTest, out = [];
            t.kept.forEach(function (k) {
              var s = '';
              for (var i = 0; i < k.rgb.length; i += 8192) {
                s += String.fromCharCode.apply(null, k.rgb.subarray(i, i + 8192));
              }
              out.push([k.frame, btoa(s)]);
            });
            t.kept = [];
            return out;""")
        return [(frame, base64.b64decode(data)) for frame, data in encoded]

    def keep_from_next(self, count):
        self.js('var t = window.__orbitshardTest; t.keepFrom = t.frames; t.keepCount = %d;'
                % count)

    def saved_game(self):
        data = self.js("""
            try { return Array.from(FS.readFile('%s')); } catch (e) { return null; }"""
                       % STATE_PATH)
        return bytes(data) if data is not None else None

    def stored_game(self):
        """The saved game as IndexedDB holds it, read by the browser itself."""
        data = self.driver.execute_async_script("""
            var done = arguments[arguments.length - 1];
            var open = indexedDB.open('/indexeddb');
            open.onerror = function () { done(null); };
            open.onsuccess = function () {
              var db = open.result, tx;
              try { tx = db.transaction(['FILE_DATA'], 'readonly'); } catch (e) { done(null); return; }
              var get = tx.objectStore('FILE_DATA').get('/indexeddb/orbitshard-state.dat');
              get.onsuccess = function () {
                done(get.result && get.result.contents ? Array.from(get.result.contents) : null);
              };
              get.onerror = function () { done(null); };
            };""")
        return bytes(data) if data is not None else None


def site_token(site):
    """The token of the page's build: the start of the SHA-256 of its files but the page, in the
    order of their names."""
    digest = hashlib.sha256()
    for name in sorted(os.listdir(site)):
        if name != 'index.html':
            with open(os.path.join(site, name), 'rb') as f:
                digest.update(f.read())
    return digest.hexdigest()[:16]


def sounds_since(count):
    """A script for the effects started after the first `count`: [duration, peak, level]."""
    return ('return window.__orbitshardTest.effects.slice(%d).map(function (e) {'
            ' return [e.duration, e.peak, e.level]; });' % count)


def word(data, offset):
    return struct.unpack_from('<i', data, offset)[0]


def press(driver, key, hold=0.08):
    from selenium.webdriver.common.action_chains import ActionChains
    ActionChains(driver).key_down(key).perform()
    time.sleep(hold)
    ActionChains(driver).key_up(key).perform()


def touch(driver, kind, points):
    """Fingers on the screen as CDP's touch events: `points` are all the fingers down after it."""
    driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
        'type': kind, 'touchPoints': [{'x': x, 'y': y, 'id': i} for i, (x, y) in points.items()]})


def emulate(driver, size):
    width, height = size
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': width, 'height': height, 'deviceScaleFactor': DEVICE_SCALE, 'mobile': True,
        'screenOrientation': {'type': 'portraitPrimary' if height > width else 'landscapePrimary',
                              'angle': 0 if height > width else 90}})


def touch_play(driver, url, checks):
    """The page on a phone: a game played by touch alone, the layout in each size."""
    page = Page(driver, url)
    driver.switch_to.new_window('tab')
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': PAGE_HOOKS})
    driver.execute_cdp_cmd('Emulation.setUserAgentOverride', {'userAgent': MOBILE_AGENT})
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True,
                                                                  'maxTouchPoints': 5})
    emulate(driver, PHONE_PORTRAIT)
    driver.get(url)
    page.wait('the first frames on the phone', lambda: page.frames() >= 1, 30)
    # Every key the page's controls press, as the game's listener sees it.
    page.js("var t = window.__orbitshardTest; t.keys = [];"
            "['keydown', 'keyup'].forEach(function (type) {"
            "  document.addEventListener(type, function (e) {"
            "    t.keys.push([type === 'keydown' ? 1 : 0, e.keyCode]); });"
            "});")

    def keys():
        return [tuple(k) for k in page.js('var t = window.__orbitshardTest, k = t.keys;'
                                          ' t.keys = []; return k;')]

    def centre(selector):
        return page.js("var e = document.querySelector(arguments[0]);"
                       "var r = e ? e.getBoundingClientRect() : {width: 0};"
                       "return r.width ? [r.left + r.width / 2, r.top + r.height / 2] : null;",
                       selector)

    def control(name):
        return centre('[data-control="%s"]' % name)

    def frames_pass(count):
        start = page.frames()
        page.wait('%d frames' % count, lambda: page.frames() >= start + count, 10)

    def tap(point, frames=2):
        touch(driver, 'touchStart', {0: point})
        frames_pass(frames)
        touch(driver, 'touchEnd', {})
        frames_pass(2)

    def saved_when(what, test):
        return page.wait(what, lambda: (lambda data: data if data and test(data) else None)(
            page.saved_game()), 10)

    def touch_shown():
        return page.js("return document.documentElement.classList.contains('touch');")

    def shots_since(count):
        return [e for e in page.js(sounds_since(count)) if abs(e[0] - SHOT_SECONDS_SOUND) < 0.005]

    names = page.js("return Array.from(document.querySelectorAll('[data-control]')).map("
                    "function (e) { return [e.getAttribute('data-control'),"
                    " e.getAttribute('aria-label') || '']; });")
    checks.check('every touch control carries its data-control name and a label',
                 all(name in dict(names) for name in TOUCH_CONTROLS) and
                 all(label for _, label in names), repr(names))
    hidden_before = not touch_shown() and control('start') is None

    # A tap on the title's canvas shows the controls, starts the sound (held back until then, as
    # a phone's browser does) and a game.
    before = page.saved_game() or b''
    page.js('SDL.audioContext.suspend();')
    page.wait('the sound held back', lambda: page.js('return SDL.audioContext.state;') ==
              'suspended', 10)
    tap(centre('#canvas'))
    started = page.wait('the touch game\'s music', lambda: page.js(
        'return window.__orbitshardTest.music.length;') > 0, 10)
    page.wait('the play controls', lambda: control('fire') is not None, 10)
    checks.check('the touch controls show from the first touch, which starts a game with sound',
                 hidden_before and touch_shown() and started and
                 page.js('return SDL.audioContext.state;') == 'running' and
                 control('start') is None, repr(keys()))

    # Back to the title at once: the ship as a game starts, and continue offered.
    tap(control('back'))
    first = saved_when('the touch game saved', lambda data: data != before and
                       data[RESUME_OFFSET] == 1)
    page.wait('the title\'s controls', lambda: control('continue') is not None, 10)
    keys()

    # Continue; turn, thrust and fire held together with three fingers, then one shot a tap.
    tap(control('continue'))
    page.wait('the play controls again', lambda: control('fire') is not None, 10)
    keys()
    effects = page.js('return window.__orbitshardTest.effects.length;')
    fingers = {1: control('left')}
    touch(driver, 'touchStart', fingers)
    fingers[2] = control('thrust')
    touch(driver, 'touchStart', fingers)
    fingers[3] = control('fire')
    touch(driver, 'touchStart', fingers)
    frames_pass(TOUCH_TURN_FRAMES)
    engine = [e for e in page.js(sounds_since(effects)) if abs(e[0] - THRUST_SECONDS) < 0.005]
    held = keys()
    touch(driver, 'touchEnd', {})
    frames_pass(2)
    held_shots = len(shots_since(effects))
    checks.check('three fingers hold turn, thrust and fire together (one shot while held)',
                 sorted(held) == [(1, 32), (1, 37), (1, 38)] and sorted(keys()) ==
                 [(0, 32), (0, 37), (0, 38)] and held_shots == 1 and len(engine) == 1 and
                 engine[0][2] > HEARD, 'keys %r, %d shots, engine %r' % (held, held_shots, engine))
    frames_pass(SHOT_SECONDS * FRAME_RATE)
    effects = page.js('return window.__orbitshardTest.effects.length;')
    for _ in range(TOUCH_FIRE_TAPS):
        tap(control('fire'))
    tapped = len(shots_since(effects))
    pressed = keys()
    checks.check('each tap on fire is one shot', tapped == TOUCH_FIRE_TAPS and
                 pressed == [(1, 32), (0, 32)] * TOUCH_FIRE_TAPS,
                 '%d shots, keys %r' % (tapped, pressed))

    # A finger sliding from left to right turns the other way without lifting; respawn holds.
    touch(driver, 'touchStart', {0: control('left')})
    frames_pass(2)
    touch(driver, 'touchMove', {0: control('right')})
    frames_pass(2)
    touch(driver, 'touchEnd', {})
    touch(driver, 'touchStart', {0: control('respawn')})
    frames_pass(TOUCH_TURN_FRAMES)
    touch(driver, 'touchEnd', {})
    frames_pass(2)
    slid = keys()
    checks.check('a finger sliding from left to right switches the turn; respawn is held',
                 slid == [(1, 37), (0, 37), (1, 39), (0, 39), (1, 16), (0, 16)], repr(slid))

    # The layout in each size, in play: the canvas large, sharp, clear of every control.
    sizes = []
    for size in (PHONE_PORTRAIT, PHONE_LANDSCAPE, TABLET_PORTRAIT, TABLET_LANDSCAPE):
        emulate(driver, size)
        page.wait('the layout at %dx%d' % size, lambda: page.js('return innerWidth;') == size[0],
                  10)
        frames_pass(2)
        if size == PHONE_LANDSCAPE and os.environ.get('ORBITSHARD_SCREENSHOT_DIR'):
            driver.save_screenshot(os.path.join(os.environ['ORBITSHARD_SCREENSHOT_DIR'],
                                                'phone.png'))
        sizes.append([size] + page.js("""
            var c = document.getElementById('canvas').getBoundingClientRect();
            var over = Array.from(document.querySelectorAll('[data-control]')).filter(function (e) {
              var r = e.getBoundingClientRect();
              return r.width && r.left < c.right && r.right > c.left && r.top < c.bottom &&
                     r.bottom > c.top;
            }).map(function (e) { return e.getAttribute('data-control'); });
            var shown = Array.from(document.querySelectorAll('[data-control]')).every(function (e) {
              var r = e.getBoundingClientRect();
              return !r.width || (r.left >= 0 && r.top >= 0 && r.right <= innerWidth &&
                                  r.bottom <= innerHeight);
            });
            return [c.width, c.height, over, shown,
                    getComputedStyle(document.getElementById('canvas')).imageRendering,
                    document.scrollingElement.scrollHeight <= innerHeight];"""))
    wrong = []
    for (width, height), cw, ch, over, shown, rendering, unscrolled in sizes:
        scale = cw / WIDTH
        phone = (width, height) in (PHONE_PORTRAIT, PHONE_LANDSCAPE)
        share = cw / width if height > width else ch / height
        if (over or not shown or rendering not in SHARP or not unscrolled or
                abs(ch - HEIGHT * scale) > 0.5 or (not phone and scale != int(scale)) or
                (phone and share < (PORTRAIT_WIDTH_SHARE if height > width
                                    else LANDSCAPE_HEIGHT_SHARE))):
            wrong.append('%dx%d' % (width, height))
    checks.check('on phones and tablets both ways the canvas fills its share, sharp, clear of '
                 'the controls', not wrong, 'wrong: %s; %r' % (', '.join(wrong), sizes))
    print('      the canvas on the phone: %s' % '; '.join(
        '%dx%d: %.0fx%.0f' % (s[0][0], s[0][1], s[1], s[2]) for s in sizes))

    tap(control('back'))
    moved = saved_when('the touch game left', lambda data: data != first and
                       data[RESUME_OFFSET] == 1)
    checks.check('continued by touch, the ship turned and moved, and back to the title',
                 word(moved, HEADING_OFFSET) != word(first, HEADING_OFFSET) and
                 (word(moved, SHIP_X_OFFSET), word(moved, SHIP_Y_OFFSET)) !=
                 (word(first, SHIP_X_OFFSET), word(first, SHIP_Y_OFFSET)),
                 'heading %d, then %d' % (word(first, HEADING_OFFSET), word(moved, HEADING_OFFSET)))

    # Full screen from its button, and back: the whole page, the controls with the game.
    fullscreen = []
    for _ in range(2):
        tap(control('fullscreen'))
        fullscreen.append(page.wait('the full screen switched', lambda: (
            lambda now: now if now != (fullscreen[-1] if fullscreen else '') else None)(page.js(
                "var e = document.fullscreenElement; return e ? e.tagName : 'none';")), 10))
    checks.check('the full screen button shows the page on the full screen and leaves it',
                 fullscreen == ['HTML', 'none'], repr(fullscreen))

    # A hardware key hides the controls, and the next touch shows them again; so does a pad.
    emulate(driver, PHONE_LANDSCAPE)
    driver.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyDown', 'key': 'Shift',
                                                      'code': 'ShiftLeft',
                                                      'windowsVirtualKeyCode': 16})
    driver.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': 'Shift',
                                                      'code': 'ShiftLeft',
                                                      'windowsVirtualKeyCode': 16})
    by_key = touch_shown()
    tap(centre('#canvas'))
    again = touch_shown()
    page.js("window.dispatchEvent(new Event('gamepadconnected'));")
    checks.check('a hardware key or a pad hides the controls, a touch shows them again',
                 not by_key and again and not touch_shown(),
                 'after the key %s, the touch %s' % (by_key, again))
    errors = page.js('return window.__orbitshardTest.errors;')
    checks.check('no error reported by the page on the phone', not errors, '; '.join(errors[:3]))
    driver.close()
    driver.switch_to.window(driver.window_handles[0])


def serve(site):
    """The site and the test's own pages on 127.0.0.1, in a thread; the server."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                              **{'.wasm': 'application/wasm', '.js': 'text/javascript',
                                 '.webmanifest': 'application/manifest+json'})

        def log_message(self, *_):
            pass

        def do_GET(self):
            # A host that serves the page's folder without redirecting to its trailing slash.
            if self.path == FOLDER:
                self.path = '/index.html'
            elif self.path.startswith(FOLDER + '/'):
                self.path = self.path[len(FOLDER):]
            page = TEST_PAGES.get(self.path)
            if page is None:
                return super().do_GET()
            self.send_response(200)
            self.send_header('Content-Type', 'text/html')
            self.send_header('Content-Length', str(len(page)))
            self.end_headers()
            self.wfile.write(page)

    server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', 0), functools.partial(Quiet, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def offline_play(driver, built, scratch, checks):
    """The page installable, replaced whole by a newer build, and played again once its server is
    gone (a copy served apart, so that its offline worker and its server's end are its own)."""
    site = os.path.join(scratch, 'offline-site')
    shutil.copytree(built, site)
    server = serve(site)
    url = 'http://127.0.0.1:%d/index.html' % server.server_address[1]
    page = Page(driver, url)
    driver.switch_to.new_window('tab')
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': PAGE_HOOKS})
    try:
        driver.get(url)
        page.wait('the first frames', lambda: page.frames() >= 1, 30)
        worker = 'sw.js?' + site_token(site)
        page.wait('the offline worker in charge', lambda: page.js(
            'var c = navigator.serviceWorker.controller; return c && c.scriptURL;') ==
            page.origin + '/' + worker, 30)
        installable = driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})
        manifest = driver.execute_cdp_cmd('Page.getAppManifest', {})
        # Each icon of the manifest decoded at its size: opaque, the ship's nose colour on it.
        icons = driver.execute_async_script("""
            var done = arguments[arguments.length - 1], base = arguments[0];
            fetch(base).then(function (r) { return r.json(); }).then(function (m) {
              return Promise.all(m.icons.map(function (icon) {
                return new Promise(function (resolve) {
                  var image = new Image();
                  image.onload = function () {
                    var c = document.createElement('canvas');
                    c.width = image.naturalWidth;
                    c.height = image.naturalHeight;
                    var g = c.getContext('2d');
                    g.drawImage(image, 0, 0);
                    var d = g.getImageData(0, 0, c.width, c.height).data, nose = 0, clear = 0;
                    for (var i = 0; i < d.length; i += 4) {
                      nose += d[i] === 128 && d[i + 1] === 128 && d[i + 2] === 255 ? 1 : 0;
                      clear += d[i + 3] !== 255 ? 1 : 0;
                    }
                    resolve([icon.sizes, image.naturalWidth, image.naturalHeight,
                             nose / (c.width * c.height), clear, m.display, m.orientation]);
                  };
                  image.onerror = function () { resolve([icon.sizes, 0, 0, 0, 0]); };
                  image.src = new URL(icon.src, base).href;
                });
              }));
            }).then(done, function (e) { done(String(e)); });""", manifest['url'])
        sizes = sorted(icon[0] for icon in icons) if isinstance(icons, list) else icons
        checks.check('the manifest installs, with its icons at 192 and 512 px',
                     not installable['installabilityErrors'] and not manifest['errors'] and
                     sizes == ['192x192', '512x512'] and all(
                         '%dx%d' % (w, h) == size and nose > 0.01 and clear == 0 and
                         display == 'fullscreen' and orientation == 'landscape'
                         for size, w, h, nose, clear, display, orientation in icons),
                     'installability %r, manifest %r, icons %r' % (
                         installable['installabilityErrors'], manifest['errors'], icons))
        # A newer build (here the worker's file changed, and the page stamped with the new
        # token): the next load's worker holds that build's files alone.
        old = worker
        with open(os.path.join(site, 'sw.js'), 'a', encoding='utf-8') as f:
            f.write('// a newer build\n')
        token = site_token(site)
        path = os.path.join(site, 'index.html')
        with open(path, encoding='utf-8') as f:
            text = f.read()
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text.replace(old[len('sw.js?'):], token))
        worker = 'sw.js?' + token
        driver.get(url)
        page.wait('the newer worker in charge', lambda: page.js(
            'var c = navigator.serviceWorker.controller; return c && c.scriptURL;') ==
            page.origin + '/' + worker, 30)
        prefix = page.origin + '/'
        expected = [['orbitshard-' + token, sorted(
            [prefix + 'index.html'] + [prefix + name + '?' + token for name in
                                       SITE_FILES + ('manifest.webmanifest',)])]]

        # The worker is in charge as it starts; the older files go once it has begun. (The
        # stores are named before any is opened: opening a dropped one would make it again.)
        try:
            page.wait('the older build\'s files dropped', lambda: driver.execute_async_script(
                "caches.keys().then(arguments[arguments.length - 1]);") == [expected[0][0]], 10)
        except TimeoutError:
            pass
        stored = driver.execute_async_script("""
            var done = arguments[arguments.length - 1];
            caches.keys().then(function (names) {
              return Promise.all(names.map(function (name) {
                return caches.open(name).then(function (c) { return c.keys(); })
                    .then(function (requests) {
                      return [name, requests.map(function (r) { return r.url; }).sort()];
                    });
              }));
            }).then(done, function (e) { done(String(e)); });""")
        checks.check('a newer build\'s worker replaces the older one\'s files whole',
                     stored == expected, repr(stored))
    finally:
        server.shutdown()
        server.server_close()

    # The network gone: a reload still plays, from the worker's files.
    driver.get(url)
    try:
        drawn = page.wait('the first frames offline', lambda: page.frames() >= 1, 30)
        press_key = {'key': ' ', 'code': 'Space', 'windowsVirtualKeyCode': 32, 'text': ' '}
        driver.execute_cdp_cmd('Input.dispatchKeyEvent', dict(press_key, type='keyDown'))
        driver.execute_cdp_cmd('Input.dispatchKeyEvent', dict(press_key, type='keyUp'))
        played = page.wait('the offline game\'s music', lambda: page.js(
            'return window.__orbitshardTest.music.length;') > 0, 10)
        errors = page.js('return window.__orbitshardTest.errors;')
    except TimeoutError as error:
        drawn = played = False
        errors = [str(error)]
    checks.check('with its server gone a reload plays, from the offline worker',
                 drawn and played and not errors, '; '.join(errors[:3]))
    driver.close()
    driver.switch_to.window(driver.window_handles[0])


def run(args, checks):
    try:
        from selenium import webdriver
        from selenium.webdriver.common.keys import Keys
        from selenium.webdriver.common.action_chains import ActionChains
    except ImportError:
        skip('python3-selenium is not installed')
    browser = find_browser()
    if browser is None:
        skip('Chromium is not installed')
    if shutil.which('chromedriver') is None:
        skip('chromium-driver is not installed')
    if not args.site:
        skip('no page to test: build it with scripts/build-web.sh and configure with '
             '-DORBITSHARD_WEB_SITE=<build dir>/site')
    if not os.path.isfile(os.path.join(args.site, 'index.html')):
        skip('%s holds no index.html: build it with scripts/build-web.sh' % args.site)

    os.makedirs(args.scratch, exist_ok=True)
    scratch = tempfile.mkdtemp(dir=args.scratch)
    try:
        title_ref = reference_frames(args.reference, scratch, 0, 0, TITLE_FRAMES, GAME_FRAMES)

        server = serve(args.site)
        url = 'http://127.0.0.1:%d/index.html' % server.server_address[1]

        def open_browser(profile, flags):
            options = webdriver.ChromeOptions()
            options.binary_location = browser
            for flag in ('--headless=new', '--disable-gpu', '--disable-background-networking',
                         '--disable-component-update', '--disable-sync', '--no-first-run',
                         '--disable-background-timer-throttling', '--window-size=800,720',
                         '--user-data-dir=' + os.path.join(scratch, profile)) + flags:
                options.add_argument(flag)
            if os.geteuid() == 0:
                options.add_argument('--no-sandbox')  # Chromium's sandbox refuses to run as root
            options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
            driver = webdriver.Chrome(options=options)
            driver.set_script_timeout(30)
            driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                   {'source': PAGE_HOOKS})
            return driver

        def severe_errors(driver):
            return [e['message'] for e in driver.get_log('browser') if e['level'] == 'SEVERE']

        severe = []
        try:
            # The desktop's browser lets the page's sound start at once, as it would after a key.
            driver = open_browser('profile', ('--autoplay-policy=no-user-gesture-required',))
            try:
                play(driver, url, args.site, scratch, args.reference, title_ref, checks, Keys,
                     ActionChains)
            finally:
                severe += severe_errors(driver)
                driver.quit()
            # The phone's holds the sound back until the player's first touch.
            driver = open_browser('profile-phone', ())
            try:
                touch_play(driver, url, checks)
                offline_play(driver, args.site, scratch, checks)
            finally:
                severe += severe_errors(driver)
                driver.quit()
        finally:
            server.shutdown()
        checks.check('no error on the console', not severe, '; '.join(severe[:3]))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def play(driver, url, site, scratch, reference_tool, title_ref, checks, Keys, ActionChains):
    page = Page(driver, url)
    driver.get(url)
    page.wait('the first frames', lambda: page.frames() >= TITLE_FRAMES, 30)

    # The title as the desktop draws it for the same seed.
    kept = page.kept()
    differences = [first_difference(rgb, title_ref[n - 1]) for n, rgb in kept[:TITLE_FRAMES]]
    checks.check('the first %d title frames are the desktop\'s' % TITLE_FRAMES,
                 len(kept) >= TITLE_FRAMES and not any(differences),
                 '; '.join('frame %d: %s' % (i + 1, d) for i, d in enumerate(differences) if d))
    checks.check('the page is the game\'s, with its title and its keys',
                 driver.title == 'Orbitshard' and 'Space' in page.js(
                     "return document.getElementById('keys').textContent;"))
    status = page.js('var t = window.__orbitshardTest; return [t.status, t.statusAtFirstFrame];')
    checks.check('a loading line with its progress shows until the first frame',
                 any(re.fullmatch(r'Loading the game: \d+ %', text) for text in status[0]) and
                 status[1] == '', repr(status))
    token = site_token(site)
    loaded = page.js("return performance.getEntriesByType('resource').map(function (e) {"
                     " return e.name; });")
    unstamped = [name for name in SITE_FILES if not any(
        entry.endswith('/' + name + '?' + token) for entry in loaded)]
    checks.check('every file is asked for with a token of the build\'s content', not unstamped,
                 'without %s: %s' % (token, ', '.join(unstamped)))
    scale = page.js("return getComputedStyle(document.getElementById('canvas')).width;")
    checks.check('the canvas is shown at a whole scale', scale in ('320px', '640px', '960px'),
                 scale)

    # 50 frames a second, timed by the browser's own clock.
    first = page.js('return [window.__orbitshardTest.frames, performance.now()];')
    time.sleep(RATE_SECONDS)
    last = page.js('return [window.__orbitshardTest.frames, performance.now()];')
    rate = (last[0] - first[0]) * 1000.0 / (last[1] - first[1])
    checks.check('%d frames a second (within %d %%)' % (FRAME_RATE, RATE_TOLERANCE * 100),
                 abs(rate - FRAME_RATE) <= FRAME_RATE * RATE_TOLERANCE, '%.2f' % rate)

    # Space starts a game; its first frames are the desktop's first frames of that game.
    page.keep_from_next(CAPTURED_AFTER_START)
    press(driver, Keys.SPACE)
    page.wait('the game\'s frames', lambda: page.js(
        'return window.__orbitshardTest.kept.length;') >= CAPTURED_AFTER_START, 30)
    kept = page.kept()
    game_ref = title_ref[TITLE_FRAMES:]
    start = next((i for i, (_, rgb) in enumerate(kept) if rgb == game_ref[0]), None)
    detail = 'no frame the page drew is the game\'s first'
    if start is not None:
        pairs = list(zip(kept[start:], game_ref))
        bad = [(i + 1, first_difference(rgb, ref)) for i, ((_, rgb), ref) in enumerate(pairs)
               if rgb != ref]
        detail = '; '.join('game frame %d: %s' % b for b in bad) or (
            'only %d of %d frames' % (len(pairs), GAME_FRAMES) if len(pairs) < GAME_FRAMES else '')
    checks.check('the first %d frames of the game are the desktop\'s' % GAME_FRAMES,
                 start is not None and not detail, detail)

    # ORBITSHARD_SCREENSHOT_DIR: the page in play, for the README.
    if os.environ.get('ORBITSHARD_SCREENSHOT_DIR'):
        driver.save_screenshot(os.path.join(os.environ['ORBITSHARD_SCREENSHOT_DIR'],
                                            'browser.png'))

    # The music: the rendered loop, playing, heard.
    time.sleep(1)
    music = page.js('return window.__orbitshardTest.music.map(function (m) {'
                    ' return [m.duration, m.peak]; });')
    checks.check('the music loops the whole song and is heard',
                 len(music) == 1 and abs(music[0][0] - MUSIC_SECONDS) < 0.005 and
                 music[0][1] > HEARD, repr(music))

    # Playing: turn, thrust and fire; the shots are heard.
    before = page.js('return window.__orbitshardTest.effects.length;')
    ActionChains(driver).key_down(Keys.LEFT).perform()
    # Three presses: a shot lives longer than the presses take, and there are three of them.
    for _ in range(SHOT_SLOTS):
        press(driver, Keys.SPACE)
        time.sleep(0.15)
    ActionChains(driver).key_up(Keys.LEFT).key_down(Keys.UP).perform()
    time.sleep(0.5)
    sounds = sounds_since(before)
    engine = [e for e in page.js(sounds) if abs(e[0] - THRUST_SECONDS) < 0.005]
    ActionChains(driver).key_up(Keys.UP).perform()
    time.sleep(0.3)
    effects = page.js(sounds)
    shots = [e for e in effects if abs(e[0] - THRUST_SECONDS) >= 0.005]
    checks.check('the shots are heard', len(shots) >= SHOT_SLOTS and max(e[1] for e in shots) > HEARD,
                 repr(shots))
    after = [e for e in effects if abs(e[0] - THRUST_SECONDS) < 0.005]
    checks.check('the engine is heard while thrust is held and stops with it',
                 len(engine) == 1 and engine[0][2] > HEARD and len(after) == 1 and
                 after[0][2] == 0, 'held %r, released %r' % (engine, after))

    # Alt+Enter: the browser's full screen and back, the canvas still 320x240.
    fullscreen = []
    for _ in range(2):
        ActionChains(driver).key_down(Keys.ALT).key_down(Keys.ENTER).perform()
        time.sleep(0.1)
        ActionChains(driver).key_up(Keys.ENTER).key_up(Keys.ALT).perform()
        time.sleep(0.5)
        fullscreen.append(page.js(
            "var e = document.fullscreenElement, c = document.getElementById('canvas');"
            "var r = c.getBoundingClientRect();"
            "return [e ? e.id : '', c.width, c.height, r.left, r.top, r.width, r.height,"
            "        innerWidth, innerHeight, e ? getComputedStyle(e).backgroundColor : ''];"))
    on, off = fullscreen
    scale = on[5] / WIDTH
    checks.check('Alt+Enter switches the browser\'s full screen on and off',
                 on[:3] == ['screen', WIDTH, HEIGHT] and off[:3] == ['', WIDTH, HEIGHT],
                 repr(fullscreen))
    checks.check('the full screen shows the game at a whole scale, centred on black',
                 scale == int(scale) and scale >= 1 and on[6] == HEIGHT * scale and
                 2 * on[3] + on[5] == on[7] and 2 * on[4] + on[6] == on[8] and
                 on[9] == 'rgb(0, 0, 0)' and
                 int(min(on[7] / WIDTH, on[8] / HEIGHT)) == scale, repr(on))

    # Escape leaves the game for the title, which saves a game to continue.
    press(driver, Keys.ESCAPE)
    saved = page.wait('the saved game', lambda: (
        lambda data: data if data and data[RESUME_OFFSET] == 1 else None)(page.saved_game()), 10)
    stored = page.wait('the stored game', page.stored_game, 10)
    checks.check('a game left for the title is saved, there and in IndexedDB',
                 saved is not None and stored == saved)

    # Keys the browser keeps for itself reach it uncancelled; the game's own are kept from it.
    cancelled = page.js("""
        return arguments[0].map(function (k) {
          var event = new KeyboardEvent('keydown', {key: k[0], ctrlKey: k[2], bubbles: true,
                                                    cancelable: true});
          Object.defineProperty(event, 'keyCode', {value: k[1]});
          document.dispatchEvent(event);
          return [k[0] + (k[2] ? ' with Ctrl' : ''), event.defaultPrevented];
        });""", BROWSER_KEYS + [['ArrowDown', 40, False]])
    wrong = [name for name, prevented in cancelled if prevented != (name == 'ArrowDown')]
    checks.check('the browser\'s own keys are left to it, the game\'s kept from it', not wrong,
                 'wrong: %s' % ', '.join(wrong))

    # X continues it. Another tab hides the page: it is back on the title, saved to continue, and
    # silent until it is shown again.
    press(driver, 'x')
    ActionChains(driver).key_down(Keys.UP).perform()
    time.sleep(0.5)
    ActionChains(driver).key_up(Keys.UP).perform()
    game_tab = driver.current_window_handle
    driver.switch_to.new_window('tab')
    other_tab = driver.current_window_handle
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': PAGE_HOOKS})
    driver.get(page.origin + BLANK_PAGE)
    hidden = page.wait('the hidden page\'s save', lambda: (
        lambda data: data if data and data != saved and data[RESUME_OFFSET] == 1 else None)(
            page.stored_game()), 10)
    # That tab now holds the page too, with the world as it was then (see the two tabs below).
    driver.get(url + '?no-locks')
    page.wait('the second tab\'s first frames', lambda: page.frames() >= 1, 30)
    stale = page.saved_game()
    driver.switch_to.window(game_tab)
    page.wait('the sound resumed', lambda: page.js(
        'return SDL.audioContext.state;') == 'running', 10)
    audio = page.js('return window.__orbitshardTest.audio;')
    checks.check('a hidden page goes back to the title, saved to continue, silent while hidden',
                 page.saved_game() == hidden and ['suspend', True] in audio and
                 audio[-1] == ['resume', False], 'sound %r' % audio)

    # A held key is one press: one shot, however often the keyboard repeats it.
    press(driver, 'x')
    time.sleep(SHOT_SECONDS)
    before = page.js('return window.__orbitshardTest.effects.length;')
    space = {'key': ' ', 'code': 'Space', 'windowsVirtualKeyCode': 32, 'text': ' '}
    driver.execute_cdp_cmd('Input.dispatchKeyEvent', dict(space, type='keyDown'))
    for _ in range(KEY_REPEATS):
        time.sleep(1.0 / KEY_REPEATS)
        driver.execute_cdp_cmd('Input.dispatchKeyEvent', dict(space, type='keyDown',
                                                               autoRepeat=True))
    driver.execute_cdp_cmd('Input.dispatchKeyEvent', dict(space, type='keyUp'))
    time.sleep(0.1)
    shots = [e for e in page.js(sounds_since(before)) if abs(e[0] - SHOT_SECONDS_SOUND) < 0.005]
    checks.check('a key held for a second with its repeats fires one shot', len(shots) == 1,
                 '%d shots' % len(shots))

    # The window losing the focus in play is the same return to the title.
    before = page.saved_game()
    page.js("window.dispatchEvent(new FocusEvent('blur'));")
    blurred = page.wait('the save at the lost focus', lambda: (
        lambda data: data if data and data != before and data[RESUME_OFFSET] == 1 else None)(
            page.saved_game()), 10)
    checks.check('a window that loses the focus in play goes back to the title, saved to continue',
                 page.wait('the stored game', lambda: page.stored_game() == blurred, 10))
    page.js("window.dispatchEvent(new FocusEvent('focus'));")
    press(driver, 'x')

    # The ship fires and crashes into rocks until the game is over. Its engine is let go between
    # the shots, so that friction keeps it slow enough to meet them.
    deadline = time.monotonic() + GAME_OVER_SECONDS
    over = None
    while time.monotonic() < deadline and over is None:
        ActionChains(driver).key_down(Keys.UP).perform()
        press(driver, Keys.SPACE)
        ActionChains(driver).key_up(Keys.UP).perform()
        time.sleep(COAST_SECONDS)
        data = page.saved_game()
        if data and data[RESUME_OFFSET] == 0:
            over = data
    high = word(over, HIGH_SCORE_OFFSET) if over else 0
    checks.check('a game played to its end sets the high score', over is not None and high > 0,
                 'no game over' if over is None else 'high score %d' % high)
    if over is None:
        return
    page.wait('the game over stored', lambda: page.stored_game() == over, 10)
    last_score = word(over, SCORE_OFFSET)

    # A reload finds the high score and shows it on the title as the desktop does.
    errors = page.js('return window.__orbitshardTest.errors;')
    driver.get(url)
    page.wait('the first frames after the reload', lambda: page.frames() >= 1, 30)
    restored = page.saved_game()
    kept = page.kept()
    title_ref = reference_frames(reference_tool, scratch, high, last_score, 1, 0)
    difference = first_difference(kept[0][1], title_ref[0]) if kept else 'no frame'
    checks.check('the high score survives a reload and shows on the title',
                 restored == over and not difference, difference)
    errors += page.js('return window.__orbitshardTest.errors;')

    # The second tab, opened before that game ended (without Web Locks, so that IndexedDB's
    # transaction alone keeps the two apart), holds the older world. Shown and hidden again with
    # nothing new, it stores nothing; saving, it keeps the higher score and its own game to
    # continue, as a second copy of the desktop game does.
    driver.switch_to.window(other_tab)
    page.wait('the second tab shown', lambda: page.js('return !document.hidden;'), 10)
    driver.switch_to.window(game_tab)
    page.wait('the second tab hidden', lambda: page.js('return !document.hidden;'), 10)
    time.sleep(QUIET_SECONDS)
    untouched = page.stored_game()
    driver.switch_to.window(other_tab)
    press(driver, Keys.ESCAPE)
    merged = page.wait('the second tab\'s save', lambda: (
        lambda data: data if data and data != over else None)(page.stored_game()), 10)
    checks.check('a tab shown and hidden again with nothing new stores nothing',
                 untouched == over, 'the stored high score is %d' % word(untouched, HIGH_SCORE_OFFSET)
                 if untouched else 'nothing stored')
    checks.check('two tabs keep the higher score and the last saved game to continue',
                 stale is not None and word(stale, HIGH_SCORE_OFFSET) < high and
                 len(merged) == len(over) and merged[:RESUME_OFFSET] == over[:RESUME_OFFSET] and
                 word(merged, HIGH_SCORE_OFFSET) == high and merged[RESUME_OFFSET] == 1 and
                 word(merged, SCORE_OFFSET) == word(stale, SCORE_OFFSET) and
                 page.saved_game() == merged,
                 'high %d, continue %d' % (word(merged, HIGH_SCORE_OFFSET), merged[RESUME_OFFSET]))
    errors += page.js('return window.__orbitshardTest.errors;')

    # Without a working IndexedDB the game starts and plays, and the page says so once.
    failed = []
    for wish in NO_STORAGE:
        driver.get(url + '?' + wish)
        page.wait('the first frames', lambda: page.frames() >= 1, 30)
        notice = page.js("var n = document.getElementById('status');"
                         "return n.hidden ? '' : n.textContent;")
        press(driver, Keys.SPACE)
        page.wait('the game\'s music', lambda: page.js(
            'return window.__orbitshardTest.music.length;') > 0, 10)
        press(driver, Keys.ESCAPE)
        frames = page.frames()
        page.wait('the title after the game', lambda: page.frames() > frames + 10, 10)
        if 'not be kept' not in notice:
            failed.append('%s: notice %r' % (wish, notice))
    checks.check('without IndexedDB (%s) the game plays and says scores are not kept'
                 % ', '.join(NO_STORAGE), not failed, '; '.join(failed))

    # A pad connected after the page has loaded is found within about a second, and plays: A
    # starts a new game, the d-pad turns the ship, A fires, and Start goes back to the title.
    driver.get(url + '?pad')
    page.wait('the first frames', lambda: page.frames() >= 1, 30)
    keys_before = page.js("return document.getElementById('keys').innerText;")
    page.js("window.__orbitshardTest.pad.connected = true;"
            "window.dispatchEvent(new Event('gamepadconnected'));")
    connected = time.monotonic()
    page.wait('the pad found', lambda: page.js('return SDL.lastJoystickState[1] !== undefined;'),
              10)
    found = time.monotonic() - connected
    saved = page.saved_game()

    def hold_pad(button, frames):
        page.js('window.__orbitshardTest.setPad(%d, true);' % button)
        start = page.frames()
        page.wait('pad button %d held' % button, lambda: page.frames() >= start + frames, 10)
        page.js('window.__orbitshardTest.setPad(%d, false);' % button)
        start = page.frames()
        page.wait('pad button %d let go' % button, lambda: page.frames() >= start + 2, 10)

    hold_pad(PAD_A, 2)
    page.wait('the pad\'s game', lambda: page.js(
        'return window.__orbitshardTest.music.length;') > 0, 10)
    hold_pad(PAD_LEFT, PAD_TURN_FRAMES)
    before = page.js('return window.__orbitshardTest.effects.length;')
    hold_pad(PAD_A, 2)
    shots = [e for e in page.js(sounds_since(before)) if abs(e[0] - SHOT_SECONDS_SOUND) < 0.005]
    hold_pad(PAD_START, 2)
    left = page.wait('the pad\'s game saved', lambda: (
        lambda data: data if data and data != saved and data[RESUME_OFFSET] == 1 else None)(
            page.saved_game()), 10)
    heading = word(left, HEADING_OFFSET)
    keys = page.js("return document.getElementById('keys').innerText;")
    checks.check('a pad is found within %.1f s of connecting, starts a new game, turns, fires and '
                 'leaves, and the line of keys tells its controls' % PAD_FOUND_SECONDS,
                 found <= PAD_FOUND_SECONDS and len(shots) == 1 and heading != START_HEADING and
                 'Pad:' in keys and 'Pad:' not in keys_before, 'found after %.2f s, %d shots, heading %d, keys %r'
                 % (found, len(shots), heading, keys))

    # Inside another site's frame, a click on the canvas gives the game the keys.
    driver.get(page.origin + FRAME_PAGE)
    driver.switch_to.frame(driver.find_element('id', 'game'))
    page.wait('the framed game\'s first frames', lambda: page.frames() >= 1, 30)
    before = page.js('return document.hasFocus();')
    ActionChains(driver).click(driver.find_element('id', 'canvas')).perform()
    focused = page.js('return document.hasFocus();')
    press(driver, Keys.SPACE)
    started = page.wait('the framed game\'s music', lambda: page.js(
        'return window.__orbitshardTest.music.length;') > 0, 10)
    checks.check('a click on the canvas in a frame gives the game the keys',
                 not before and focused and started, 'focus before %s, after %s' % (before, focused))
    driver.switch_to.default_content()

    # A folder served without its trailing slash still finds the page's files.
    driver.get(page.origin + FOLDER)
    try:
        drawn = page.wait('the first frames in the folder', lambda: page.frames() >= 1, 30)
    except TimeoutError:
        drawn = False
    loaded = page.js("return performance.getEntriesByType('resource').map(function (e) {"
                     " return e.name; });")
    checks.check('the page finds its files in a folder asked for without its slash',
                 drawn and all(any(entry.startswith(page.origin + FOLDER + '/' + name)
                                   for entry in loaded) for name in SITE_FILES), repr(loaded))
    checks.check('no error reported by the page', not errors, '; '.join(errors[:3]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--site', default='')
    parser.add_argument('--reference', required=True)
    parser.add_argument('--scratch', required=True)
    args = parser.parse_args()
    checks = Checks()
    try:
        run(args, checks)
    except Exception as error:  # a check that could not finish is a failure, and says why
        checks.check('the test ran to its end', False, '%s: %s' % (type(error).__name__, error))
    print('browser: %d passed, %d failed' % (checks.passed, checks.failed))
    return 0 if checks.failed == 0 and checks.passed > 0 else 1


if __name__ == '__main__':
    sys.exit(main())
