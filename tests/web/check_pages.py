#!/usr/bin/env python3
"""Checks the web pages in headless chromium: each page is served from
build/web, started by a real key press, and its canvas checked in a
screenshot, as the desktop checks do for the programs' windows.
Usage: check_pages.py WEB_DIR HOST_DATA_DIR SHOTS_DIR [page ...]"""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The checks leave nothing behind in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import desktop_pictures as pictures  # noqa: E402

WAIT = float(os.environ.get("KIVO_WAIT", "60"))  # seconds a page may take to start
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else "  " + detail))
    if not ok:
        failures.append(what)


def asset_pixel(path, x, y, opacity=1.0):
    """The asset's pixel over black at the given opacity, as the menus draw it."""
    out = subprocess.check_output(
        ["convert", path, "-background", "black", "-alpha", "remove", "-alpha", "off", "-crop",
         "1x1+%d+%d" % (x, y), "+repage", "-depth", "8", "-format",
         "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]", "info:"], text=True)
    return tuple(int(int(v) * opacity + 0.5) for v in out.split())


def near(a, b, tolerance=20):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


# The program's environment (getenv) is the page's ENV object, made by the
# program's script and read before main: the names are added as it is made.
ENV_SCRIPT = """(function () {
  var extra = %s;
  Object.defineProperty(window, 'ENV', {configurable: true, get: function () { return undefined; },
    set: function (value) {
      for (var name in extra) value[name] = extra[name];
      Object.defineProperty(window, 'ENV', {configurable: true, writable: true, value: value});
    }});
})();"""


def open_page(web, server, page, width, height, env=None):
    b = browser.Browser(width, height)
    if env:
        b.before_page_scripts(ENV_SCRIPT % json.dumps(env))
    started = time.time()
    b.navigate("http://127.0.0.1:%d/%s/" % (server.server_address[1], page))
    ready = b.wait_for("typeof Module !== 'undefined' && ready === true", WAIT)
    check(page + ": page loads its program and data", ready)
    # The first key starts the game (and lets the page make sound).
    b.key("Shift", "ShiftLeft", 16)
    running = b.wait_for("Module.kivoLoopStarted === true && !document.getElementById('cover')"
                         ".className.includes('failed')", WAIT)
    check(page + ": starts on the first key", running,
          str(b.evaluate("log.slice(-5).join(' | ')")))
    print("     %s: running %.1f s after the page was asked for" % (page, time.time() - started))
    return b


def check_audio(b, page):
    """The page's audio runs after the first key: SDL's Web Audio context is
    running and its clock moves."""
    state = b.evaluate("Module.SDL2 && Module.SDL2.audioContext ? "
                       "Module.SDL2.audioContext.state + ' ' + Module.SDL2.audioContext.currentTime : ''")
    time.sleep(0.3)
    later = b.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.currentTime : 0")
    running = bool(state) and state.split()[0] == "running" and later > float(state.split()[1])
    check(page + ": sound plays through Web Audio", running, "audio: %r then %r" % (state, later))


# What the mixer hands Web Audio is watched: every block SDL's script node
# fills is measured after SDL has filled it, so a block counts as heard when
# the samples that go to the speakers are not silent.
AUDIO_MONITOR = """(function () {
  var node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
  if (!node || window.kivoHeard) return !!node;
  var fill = node.onaudioprocess;
  window.kivoHeard = {blocks: 0, loud: 0};
  node.onaudioprocess = function (e) {
    fill(e);
    var peak = 0;
    for (var c = 0; c < e.outputBuffer.numberOfChannels; ++c) {
      var samples = e.outputBuffer.getChannelData(c);
      for (var i = 0; i < samples.length; ++i) peak = Math.max(peak, Math.abs(samples[i]));
    }
    kivoHeard.blocks += 1;
    if (peak > 0.01) kivoHeard.loud += 1;
  };
  return true;
})()"""


def heard(b):
    """(blocks filled, blocks not silent) since the monitor was put in."""
    counts = b.evaluate("window.kivoHeard ? [kivoHeard.blocks, kivoHeard.loud] : [0, 0]")
    return tuple(counts)


def check_heard(b, what, since, seconds=1.0):
    time.sleep(seconds)
    blocks, loud = heard(b)
    check("game: sound is heard " + what, blocks - since[0] >= 3 and loud - since[1] >= 3,
          "%d blocks, %d not silent" % (blocks - since[0], loud - since[1]))
    return blocks, loud


def shot(b, shots, name):
    data = b.screenshot()
    with open(os.path.join(shots, name), "wb") as f:
        f.write(data)
    return browser.decode_png(data)


def check_first_sprite(web, data, shots, server):
    b = open_page(web, server, "first_sprite", 480, 320)
    try:
        time.sleep(1.0)
        image = shot(b, shots, "first_sprite.png")
        clear = lambda r, g, bl: abs(r - 25) < 8 and abs(g - 25) < 8 and abs(bl - 112) < 8
        check("first_sprite: clear colour in the corner",
              browser.count_where(image, (0, 0, 10, 10), clear) >= 100)
        # The statue (68 x 98 at x = 380) tinted pure red.
        red = browser.count_where(image, (380, 62, 68, 98), lambda r, g, bl: r > 64 and g < 8 and bl < 8)
        check("first_sprite: tinted statue is red", red >= 1500, "%d red pixels" % red)
        walker = browser.count_where(image, (0, 0, 340, 320),
                                     lambda r, g, bl: not clear(r, g, bl) and (g > 25 or bl > 128))
        check("first_sprite: walker drawn", walker >= 800, "%d pixels" % walker)
    finally:
        b.close()


# The frames the browser showed while a screenshot was taken: the main
# loop's count before and after it (a picture of a still screen is one of them).
def framed_shot(b, shots, name):
    first = b.evaluate("Browser.mainLoop.currentFrameNumber")
    data = b.screenshot()
    last = b.evaluate("Browser.mainLoop.currentFrameNumber")
    path = os.path.join(shots, name)
    with open(path, "wb") as f:
        f.write(data)
    return (first, last), path, browser.decode_png(data)


RECORDING_IN_PAGE = "/tmp/kivo-web-run.kivorec"
MENU_BUTTONS = {"start": (528, 284), "shop": (528, 359), "exit": (528, 434)}
SHOP_MENU_BUTTON = (528, 594)  # the way back from the shop
FIRST_CARD = (138, 358)        # damage, 150 x 195 at (63, 261)
FIRST_PRICE = (87, 405, 102, 30)  # its price plate, (24, 144) into the card


def part(image, region):
    """The region (x, y, w, h) of a decoded image, as an image of its own."""
    x, y, w, h = region
    return (w, h, [row[x:x + w] for row in image[2][y:y + h]])


def differing(a, b, region, step=4, tolerance=12):
    x0, y0, w, h = region
    return sum(1 for y in range(y0, y0 + h, step) for x in range(x0, x0 + w, step)
               if not near(a[2][y][x], b[2][y][x], tolerance))


# The shipped game played in the page with real key and mouse events: the
# main menu, the shop (a card too dear for a new player's purse refused),
# back to the menu, the countdown, the first room, walking and shooting,
# with its music heard all the while. The run is recorded in the page and
# replayed by the desktop build, whose pictures of the same frames the
# page's main menu and first room are compared with.
def check_game(web, data, shots, server):
    b = open_page(web, server, "game", 1056, 672, env={"KIVO_RECORD": RECORDING_IN_PAGE})
    frames = {}
    recording = None
    try:
        time.sleep(2.0)
        check_audio(b, "game")
        check("game: the mixer's output can be watched", b.evaluate(AUDIO_MONITOR) is True)
        since = check_heard(b, "in the main menu", (0, 0))
        frames["menu"], menu_path, image = framed_shot(b, shots, "game-main-menu.png")
        rows = image[2]
        for what, x, y, asset, ax, ay, opacity in (
                ("title frame", 248, 75, "UI/MenuTitle.png", 20, 18, 1.0),
                ("idle start button at half opacity", 448, 284, "UI/MenuButtons/StartButton.png",
                 10, 22, 0.5),
                ("exit button", 448, 434, "UI/MenuButtons/ExitButton.png", 10, 22, 0.5)):
            want = asset_pixel(os.path.join(data, asset), ax, ay, opacity)
            got = rows[y][x]
            check("game: main menu: " + what, near(got, want), "screen %s, expected %s" % (got, want))

        # The shop: its title and five cards, each with the price a new
        # player cannot pay.
        b.click(*MENU_BUTTONS["shop"])
        time.sleep(1.0)
        shop = shot(b, shots, "game-shop.png")
        want = asset_pixel(os.path.join(data, "UI/ShopTitle.png"), 300, 75)
        check("game: the shop opens from the main menu", near(shop[2][57 + 75][228 + 300], want),
              "title centre %s, expected %s" % (shop[2][57 + 75][228 + 300], want))
        check("game: the shop is not the main menu",
              differing(shop, image, (0, 0, 1056, 672)) > 1000)
        since = check_heard(b, "in the shop", since)
        # A click on a card too dear is refused: its price plate shakes, then rests.
        # The shake lasts 0.4 s: only the plate is photographed, which is quick.
        b.click(*FIRST_CARD)
        time.sleep(0.05)  # a frame or three: the click is seen
        refused = browser.decode_png(b.screenshot(FIRST_PRICE))
        time.sleep(1.5)
        rested = shot(b, shots, "game-shop-rested.png")
        moved = differing(refused, part(shop, FIRST_PRICE), (0, 0) + FIRST_PRICE[2:], step=1)
        check("game: a purchase the purse cannot pay is refused (the price shakes)", moved > 100,
              "%d pixels of the price plate changed" % moved)
        still = differing(rested, shop, FIRST_PRICE, step=1)
        check("game: the refused card stays for sale, its price at rest", still < 10,
              "%d pixels of the price plate differ after the refusal" % still)
        # The menu button leads back; the main menu looks as it did.
        b.click(*SHOP_MENU_BUTTON)
        time.sleep(1.0)
        back = shot(b, shots, "game-main-menu-again.png")
        # Only the hovered button may differ (the pointer rests over none of them now).
        check("game: the shop's menu button leads back to the main menu",
              differing(back, image, (0, 0, 1056, 672)) < 50 and near(back[2][75][248], rows[75][248]),
              "%d sample pixels differ from the first menu" % differing(back, image, (0, 0, 1056, 672)))

        # A click on start begins the countdown: its full-window picture replaces the menu.
        b.click(*MENU_BUTTONS["start"])
        time.sleep(1.0)
        after = shot(b, shots, "game-countdown.png")
        changed = differing(after, image, (0, 0, 1056, 672), step=8)
        check("game: a click on start leaves the menu", changed > 1000, "%d sample pixels changed" % changed)
        # The countdown runs 8 seconds; then the first room with the player,
        # found by the blue of its shirt, as the desktop check finds it.
        time.sleep(9.0)
        frames["room"], room_path, room = framed_shot(b, shots, "game-room.png")
        # Above the starting room's puddle, which is blue too.
        shirt_pixels = browser.count_where(room, (228, 150, 600, 320),
                                           lambda r, g, bl: pictures.shirt((r, g, bl)))
        check("game: the first room shows the player", shirt_pixels >= 40,
              "%d shirt pixels" % shirt_pixels)
        since = check_heard(b, "in the first room", since)
        # An arrow held for half a second walks the player that way. Crates
        # lie where the random numbers put them, one may stand in the way:
        # the next way is tried then.
        tried = []
        way = None
        where = player_centre(room)
        for name, key, key_code, (dx, dy) in WAYS:
            b.key(key, key, key_code, hold=0.5)
            time.sleep(0.3)
            walked = shot(b, shots, "game-room-walked.png")
            now = player_centre(walked)
            tried.append("%s: %s -> %s" % (name, where, now))
            if where is not None and now is not None and \
                    (now[0] - where[0]) * dx + (now[1] - where[1]) * dy > 20:
                way = (name, key, key_code, (dx, dy))
                where = now
                break
            where = now
        check("game: an arrow key walks the player its way", way is not None, "; ".join(tried))
        if way is not None:
            check_shot(b, way, where)
        check("game: no error lines on the log", not error_lines(b), str(error_lines(b)[:3]))
        check("game: the pointer is hidden over the canvas as in the window",
              b.evaluate("Module.canvas.style.cursor") == "none")
        # Escape ends the game: the loop stops and the page says so.
        b.key("Escape", "Escape", 27)
        ended = b.wait_for("document.getElementById('cover').textContent === 'The game has ended.'", 10)
        check("game: Escape ends the game and the page says so", ended)
        recording = read_page_file(b, RECORDING_IN_PAGE)
        check("game: the page recorded the run", recording is not None and len(recording) > 1000,
              str(error_lines(b)[:3]))
    finally:
        b.close()
    if recording:
        path = os.path.join(shots, "game-web.kivorec")
        with open(path, "wb") as f:
            f.write(recording)
        compare_with_desktop(shots, path, data, {"menu": (frames["menu"], menu_path),
                                                 "room": (frames["room"], room_path)})
        check_replay_in_page(web, server, recording)


# The run replayed in a page of another size: the recorded window size is
# refused with one line, the canvas keeps filling the page, the game plays on.
def check_replay_in_page(web, server, recording):
    replay = "/tmp/kivo-web-replay.kivorec"
    b = browser.Browser(800, 512)
    try:
        b.before_page_scripts(ENV_SCRIPT % json.dumps({"KIVO_REPLAY": replay}))
        b.navigate("http://127.0.0.1:%d/game/" % server.server_address[1])
        b.wait_for("typeof Module !== 'undefined' && ready === true", WAIT)
        b.evaluate("""(function () {
            var text = atob('%s'), bytes = new Uint8Array(text.length);
            for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
            FS.writeFile('%s', bytes); return true; })()"""
                   % (base64.b64encode(recording).decode(), replay))
        b.key("Shift", "ShiftLeft", 16)
        b.wait_for("Module.kivoLoopStarted === true", WAIT)
        b.wait_for("Browser.mainLoop.currentFrameNumber > 120", WAIT)
        log = b.evaluate("log") or []
        line = "KIVO INPUT error: askWindowSize: refused 1056x672: in a browser the page sizes the canvas"
        check("game replayed in a smaller page: the recorded window size is refused once",
              log.count(line) == 1, str([l for l in log if "KIVO" in l][-5:]))
        size = b.evaluate("[Module.canvas.width, Module.canvas.height]")
        check("game replayed in a smaller page: the canvas keeps the page's size", size == [800, 512],
              str(size))
        check("game replayed in a smaller page: no other error lines",
              [l for l in error_lines(b) if l != line] == [], str(error_lines(b)[:3]))
    finally:
        b.close()


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The desktop build of the game whose pictures the page's are compared with.
DESKTOP_GAME = os.environ.get("KIVO_DESKTOP_GAME",
                              os.path.join(ROOT, "build", "release", "bin", "KIVOGame"))
# The page's main menu and first room against the desktop build's pictures of
# the same frames: the desktop game replays the run the page recorded,
# headless, photographing every frame the page's picture may have been.
def compare_with_desktop(shots, recording, data, screens):
    if not os.path.isfile(DESKTOP_GAME):
        check("game: the desktop build to compare with is there", False,
              "%s missing (scripts/build.sh build/release builds it; KIVO_DESKTOP_GAME names another)"
              % DESKTOP_GAME)
        return
    wanted = sorted({f for (first, last), _ in screens.values() for f in range(first, last + 1)})
    home = tempfile.mkdtemp(prefix="kivo-web-desktop-")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=home, KIVO_HEADLESS="1", KIVO_REPLAY=os.path.abspath(recording),
               KIVO_SCREENSHOT_FRAMES=",".join(str(f) for f in wanted))
    try:
        run = subprocess.run([DESKTOP_GAME], cwd=os.path.dirname(DESKTOP_GAME), env=env,
                             capture_output=True, text=True, timeout=300)
        saved = [l.split(" saved ", 1)[1] for l in run.stdout.splitlines()
                 if l.startswith("KIVO RENDERER info: saveScreenshot: saved ")]
        check("game: the desktop build replays the page's run and photographs its frames",
              run.returncode == 0 and len(saved) == len(wanted),
              "status %d, %d of %d pictures; %s" % (run.returncode, len(saved), len(wanted),
                                                  (run.stdout + run.stderr).strip().splitlines()[-3:]))
        if len(saved) != len(wanted):
            return
        desktop = dict(zip(wanted, saved))
        crate = pictures.raw_rgba(os.path.join(data, pictures.CRATE))
        probes = pictures.crate_probes(crate)
        for screen, ((first, last), page_path) in sorted(screens.items()):
            page = pictures.raw_rgb(page_path)
            width, height, _ = page
            candidates = []
            for frame in range(first, last + 1):
                picture = pictures.raw_rgb(desktop[frame])
                keep = os.path.join(shots, "game-desktop-%s-%d.png" % (screen, frame))
                shutil.copy(desktop[frame], keep)
                candidates.append((frame, keep, picture))
            compare_screen(shots, screen, page_path, page, candidates, probes, crate[0])
    finally:
        shutil.rmtree(home, ignore_errors=True)


def compare_screen(shots, screen, page_path, page, candidates, probes, crate_side):
    width, height, page_rgb = page
    masked, crates = None, []
    if screen == "room":
        # Leaves out what the builds' different random numbers place differently.
        masked, crates = pictures.room_mask(page, [c[2] for c in candidates], probes, crate_side)
    if any(c[2][:2] != (width, height) for c in candidates):
        check("game: %s: the desktop picture has the page's size" % screen, False,
              str([c[2][:2] for c in candidates]))
        return
    # The frame most like the page's (sampled), then every pixel of it.
    best = min(candidates, key=lambda c: pictures.difference(page_rgb, c[2][2], width, height,
                                                             masked, step=4)[0])
    mean, far, count = pictures.difference(page_rgb, best[2][2], width, height, masked)
    print("     game: %s: page against desktop frame %d: mean difference %.2f levels, %.3f%% of %d "
          "pixels off by more than %d%s" % (screen, best[0], mean, 100 * far, count,
                                            pictures.FAR_LEVELS, ", %d crate places left out"
                                            % len(set(crates)) if masked else ""))
    # Where they differ, for whoever looks into a failure.
    subprocess.run(["compare", "-metric", "AE", page_path, best[1],
                    os.path.join(shots, "game-%s-difference.png" % screen)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check("game: %s looks like the desktop build's (mean %.2f <= %.1f, far %.3f%% <= %.2f%%)"
          % (screen, mean, pictures.MEAN_LIMIT, 100 * far, 100 * pictures.FAR_SHARE_LIMIT),
          mean <= pictures.MEAN_LIMIT and far <= pictures.FAR_SHARE_LIMIT
          and count >= width * height // 2,
          "desktop picture %s, %d pixels compared" % (best[1], count))


def shot_centre(image):
    """The centre of a picture's pixels of the shots' orange (the aiming
    arrow is yellow, the floor grey-green), or None for too few of them."""
    orange = lambda p: p[0] > 200 and 110 < p[1] < 200 and p[2] < 80
    points = [(x, y) for y, row in enumerate(image[2]) for x, p in enumerate(row) if orange(p)]
    if len(points) < 10:
        return None
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


def read_page_file(b, path):
    data = b.evaluate("""(function () {
        try { var bytes = FS.readFile('%s'); } catch (e) { return null; }
        var text = '';
        for (var i = 0; i < bytes.length; i += 8192)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        return btoa(text); })()""" % path)
    return base64.b64decode(data) if data else None


# The ways tried in turn: name, key, its legacy code, direction on screen.
WAYS = (("down", "ArrowDown", 40, (0, 1)), ("right", "ArrowRight", 39, (1, 0)),
        ("left", "ArrowLeft", 37, (-1, 0)), ("up", "ArrowUp", 38, (0, -1)))
def player_centre(image):
    """The centre of the player's blue shirt on the room's floor, or None."""
    x0, y0, w, h = pictures.ROOM_FLOOR
    px, py, pw, ph = pictures.PUDDLE
    points = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
              if not (px <= x < px + pw and py <= y < py + ph)
              and pictures.shirt(image[2][y][x])]
    if len(points) < 40:
        return None
    return (round(sum(p[0] for p in points) / len(points), 1),
            round(sum(p[1] for p in points) / len(points), 1))


# Space shoots where the arrows point: the shot (orange, unlike the yellow
# aiming arrow) flies that way, 300 pixels in three quarters of a second;
# its place is taken from pictures of its way while it flies.
def check_shot(b, way, where):
    name, key, key_code, (dx, dy) = way
    b.key_down(key, key, key_code)
    time.sleep(0.05)
    b.key("Space", "Space", 32, hold=0.05)
    b.key_up(key, key, key_code)
    cx, cy = int(where[0]), int(where[1])
    reach = 320
    x0 = cx - 40 if dx == 0 else (cx if dx > 0 else cx - reach)
    y0 = cy - 40 if dy == 0 else (cy if dy > 0 else cy - reach)
    x0, y0 = max(0, x0), max(0, y0)
    w = 80 if dx == 0 else min(reach, 1056 - x0)
    h = 80 if dy == 0 else min(reach, 672 - y0)
    along = []
    deadline = time.time() + 1.5
    while time.time() < deadline:
        centre = shot_centre(browser.decode_png(b.screenshot((x0, y0, w, h))))
        if centre is not None:
            along.append(round((x0 + centre[0]) * dx + (y0 + centre[1]) * dy, 1))
        elif along:
            break
    # A loaded machine may take one picture in the shot's flight: then that
    # one must show it well past the player, where it was fired from.
    start = round(where[0] * dx + where[1] * dy, 1)
    flew = (len(along) >= 2 and along[-1] > along[0] + 10) or \
        (len(along) == 1 and along[0] > start + 30)
    check("game: Space shoots the way the arrows point (%s): the shot flies" % name, flew,
          "the shot's places along the way: %s, fired at %s" % (along, start))


def error_lines(b):
    return b.evaluate("log.filter(function (l) { return /error|refused|cannot|fail/i.test(l); })") or []


# Every other example: it starts, draws more than one colour, and logs no error.
def check_started(page):
    def run(web, data, shots, server):
        b = open_page(web, server, page, 640, 480)
        try:
            time.sleep(1.0)
            image = shot(b, shots, page + ".png")
            first = image[2][0][0]
            drawn = browser.count_where(image, (0, 0, image[0], image[1]),
                                        lambda r, g, bl: not near((r, g, bl), first, 8))
            check(page + ": draws", drawn >= 200, "%d pixels differ from the corner" % drawn)
            check(page + ": no error lines on the log", not error_lines(b), str(error_lines(b)[:3]))
        finally:
            b.close()
    return run


SLATE = (47, 79, 79)  # the input example's clear colour


def hero_centre(image, region):
    """Centre of what is neither bar black nor the clear colour inside region."""
    x0, y0, w, h = region
    points = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
              if not near(image[2][y][x], SLATE, 10) and not near(image[2][y][x], (0, 0, 0), 10)]
    if len(points) < 100:
        return None
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


# The input example letterboxes a resizable window: the canvas fills the page,
# bars fill what the game's aspect leaves over, and a click lands in game
# coordinates (the hero jumps under it) at any page size.
def check_input(web, data, shots, server):
    b = open_page(web, server, "input", 960, 320)
    try:
        time.sleep(0.5)
        image = shot(b, shots, "input-wide.png")
        black = browser.count_where(image, (0, 0, 230, 320), lambda r, g, bl: r + g + bl < 10)
        check("input: bars beside a wide page", black >= 230 * 320 * 0.98, "%d black pixels" % black)
        # Below the example's lines of text, which the centre must not see.
        b.click(240 + 100, 200)  # game (100, 200)
        time.sleep(0.5)
        centre = hero_centre(shot(b, shots, "input-wide-click.png"), (240, 120, 480, 200))
        check("input: a click on a wide page lands in game coordinates",
              centre is not None and abs(centre[0] - 340) < 12 and abs(centre[1] - 200) < 12,
              "hero at %s" % (centre,))
        # Twice the game's size: the canvas follows the page, no bars, clicks scaled.
        b.call("Emulation.setDeviceMetricsOverride", width=960, height=640, deviceScaleFactor=1,
               mobile=False)
        time.sleep(0.5)
        b.click(2 * 100, 2 * 200)  # game (100, 200)
        time.sleep(0.5)
        image = shot(b, shots, "input-double.png")
        check("input: the canvas follows the page", image[0] == 960 and image[1] == 640
              and near(image[2][5][5], SLATE, 10), "corner %s" % (image[2][5][5],))
        centre = hero_centre(image, (0, 240, 960, 400))
        check("input: a click on a larger page lands in game coordinates",
              centre is not None and abs(centre[0] - 200) < 20 and abs(centre[1] - 400) < 20,
              "hero at %s" % (centre,))
        # A gamepad (the page's own stand-in for one) with its left stick
        # pushed right walks the hero right.
        before = hero_centre(image, (0, 240, 960, 400))
        b.evaluate("""(function () {
            var buttons = [];
            for (var i = 0; i < 17; ++i) buttons.push({pressed: false, value: 0});
            var pad = {index: 0, id: 'stand-in pad', connected: true, mapping: 'standard',
                       axes: [1, 0, 0, 0], buttons: buttons, timestamp: 1};
            Object.defineProperty(navigator, 'getGamepads', {configurable: true,
                                  value: function () { return [pad]; }});
            return true; })()""")
        time.sleep(0.6)
        b.evaluate("""Object.defineProperty(navigator, 'getGamepads',
                      {configurable: true, value: function () { return []; }}), true""")
        time.sleep(0.2)
        walked = hero_centre(shot(b, shots, "input-gamepad.png"), (0, 240, 960, 400))
        check("input: a gamepad's stick walks the hero", before is not None and walked is not None
              and walked[0] > before[0] + 40, "hero %s -> %s" % (before, walked))
        check("input: no error lines on the log", not error_lines(b), str(error_lines(b)[:3]))
    finally:
        b.close()


# A game of its own (tests/web/window_calls): full screen refused with one
# line each, the page filled instead, the title on the page.
def check_window_calls(web, data, shots, server):
    b = open_page(web, server, "window_calls", 640, 480)
    try:
        time.sleep(0.5)
        image = shot(b, shots, "window_calls.png")
        red = browser.count_where(image, (0, 0, 640, 480), lambda r, g, bl: r > 240 and g < 15 and bl < 15)
        check("window_calls: the canvas fills the page", red >= 640 * 480 * 0.99, "%d red pixels" % red)
        check("window_calls: the title goes to the page", b.evaluate("document.title") == "KIVO web window",
              repr(b.evaluate("document.title")))
        log = b.evaluate("log") or []
        for line in ("KIVO RENDERER error: init: refused full screen: in a browser the game fills "
                     "the page instead",
                     "KIVO RENDERER error: setWindowedMode: refused: in a browser the game fills "
                     "the page instead",
                     "window calls: mode 1"):
            check("window_calls: logs once: " + line, log.count(line) == 1, str(log[-6:]))
    finally:
        b.close()


# The sound example in the page: its music is heard, silence when it is
# paused, and an effect on a key is heard over the silence.
def check_sound(web, data, shots, server):
    b = open_page(web, server, "sound", 480, 320)
    try:
        time.sleep(1.0)
        image = shot(b, shots, "sound.png")
        first = image[2][0][0]
        drawn = browser.count_where(image, (0, 0, image[0], image[1]),
                                    lambda r, g, bl: not near((r, g, bl), first, 8))
        check("sound: draws", drawn >= 200, "%d pixels differ from the corner" % drawn)
        check_audio(b, "sound")
        check("sound: the mixer's output can be watched", b.evaluate(AUDIO_MONITOR) is True)
        time.sleep(1.0)
        blocks, loud = heard(b)
        check("sound: the music is heard", blocks >= 3 and loud >= blocks - 1,
              "%d blocks, %d not silent" % (blocks, loud))
        b.key("p", "KeyP", 80)
        time.sleep(0.5)  # what the mixer had queued plays out
        quiet_from = heard(b)
        time.sleep(1.0)
        quiet_to = heard(b)
        check("sound: paused, the music is silent",
              quiet_to[0] - quiet_from[0] >= 3 and quiet_to[1] == quiet_from[1],
              "%d blocks, %d not silent" % (quiet_to[0] - quiet_from[0], quiet_to[1] - quiet_from[1]))
        start = len(b.evaluate("log") or [])
        b.key("1", "Digit1", 49)
        time.sleep(0.5)
        effect = heard(b)
        lines = logged_since(b, start)
        check("sound: the first effect starts on its key",
              any(l.startswith("sound: ") and " started, " in l for l in lines), str(lines))
        check("sound: the effect is heard over the paused music", effect[1] - quiet_to[1] >= 2,
              "%d blocks not silent" % (effect[1] - quiet_to[1]))
        check("sound: no error lines on the log", not error_lines(b), str(error_lines(b)[:3]))
    finally:
        b.close()


# The stand-in for a pad: navigator.getGamepads answers with one pad whose
# buttons (by the browser's numbers) in `pressed` are down.
def stand_in_pad(b, pressed, mapping="standard", axes=(0, 0, 0, 0)):
    b.evaluate("""(function () {
        var pressed = %s, buttons = [];
        for (var i = 0; i < 17; ++i) {
            var down = pressed.indexOf(i) >= 0;
            buttons.push({pressed: down, value: down ? 1 : 0, touched: down});
        }
        var pad = {index: 0, id: 'stand-in pad', connected: true, mapping: '%s',
                   axes: %s, buttons: buttons, timestamp: performance.now()};
        Object.defineProperty(navigator, 'getGamepads', {configurable: true,
                              value: function () { return [pad]; }});
        return true; })()""" % (list(pressed), mapping, list(axes)))


def no_pad(b):
    b.evaluate("""Object.defineProperty(navigator, 'getGamepads',
                  {configurable: true, value: function () { return []; }}), true""")


def logged_since(b, start):
    return (b.evaluate("log") or [])[start:]


# The calls a browser answers its own way (tests/web/window_calls/browser_calls.cpp):
# grey pictures look grey, the pad's buttons reach the key state by their
# names, and a screenshot arrives as a PNG download.
def check_browser_calls(web, data, shots, server):
    b = open_page(web, server, "browser_calls", 640, 480)
    downloads = os.path.join(shots, "downloads")
    shutil.rmtree(downloads, ignore_errors=True)
    os.makedirs(downloads)
    try:
        time.sleep(0.5)
        image = shot(b, shots, "browser_calls.png")
        # Game (32, 32) and (160, 32), 64 pixels a side, are twice that on the page.
        for what, region, want in (
                ("the clear colour", (0, 300, 640, 100), (0, 0, 200)),
                ("a grey picture is grey", (72, 72, 112, 112), (128, 128, 128)),
                ("a grey picture with opacity is grey over the clear colour",
                 (328, 72, 112, 112), (100, 100, 200))):
            inside = browser.count_where(image, region, lambda r, g, bl: near((r, g, bl), want, 6))
            x, y, w, h = region
            check("browser_calls: " + what, inside == w * h, "%d of %d pixels near %s; one is %s"
                  % (inside, w * h, want, image[2][y + h // 2][x + w // 2]))

        # The browser's standard layout, by the engine's names: A is the
        # browser's 0, start its 9 (the engine's 7), d-pad right its 15
        # (the engine's 12).
        start = len(b.evaluate("log") or [])
        stand_in_pad(b, [])
        time.sleep(0.3)
        stand_in_pad(b, [0, 9, 15])
        time.sleep(0.3)
        stand_in_pad(b, [])
        time.sleep(0.3)
        lines = logged_since(b, start)
        check("browser_calls: the pad is seen with its axes and buttons",
              "browser calls: pad 0 connected, 4 axes, 17 buttons" in lines, str(lines))
        for button, state in ((0, "pressed"), (7, "pressed"), (12, "pressed"),
                              (0, "released"), (7, "released"), (12, "released")):
            line = "browser calls: pad button %d %s" % (button, state)
            check("browser_calls: logs once: " + line, lines.count(line) == 1, str(lines))
        stray = [l for l in lines if "pad button" in l and not any(
            l.startswith("browser calls: pad button %d " % n) for n in (0, 7, 12))]
        check("browser_calls: no other pad button changes", not stray, str(stray))
        # A pad the browser does not map has no named buttons, as on the desktop.
        start = len(b.evaluate("log") or [])
        stand_in_pad(b, [0], mapping="")
        time.sleep(0.3)
        no_pad(b)
        time.sleep(0.3)
        lines = logged_since(b, start)
        check("browser_calls: an unmapped pad's buttons stay up",
              not [l for l in lines if "pad button" in l], str(lines))

        # A screenshot: the browser is told where downloads go, P asks for one.
        b.call("Browser.setDownloadBehavior", session=False, behavior="allow",
               downloadPath=downloads)
        start = len(b.evaluate("log") or [])
        b.key("p", "KeyP", 80)
        arrived = wait_for_file(downloads, ".png", 20)
        lines = logged_since(b, start)
        check("browser_calls: a screenshot is handed to the browser",
              "browser calls: screenshot taken" in lines, str(lines))
        check("browser_calls: the screenshot arrives as a download named by date and time",
              arrived is not None and os.path.basename(arrived).startswith("screenshot-"),
              str(os.listdir(downloads)))
        if arrived is not None:
            with open(arrived, "rb") as f:
                picture = browser.decode_png(f.read())
            check("browser_calls: the downloaded PNG has the canvas's size",
                  picture[:2] == (640, 480), "%dx%d" % picture[:2])
            centre = picture[2][128][128] if picture[:2] == (640, 480) else None
            check("browser_calls: the downloaded PNG shows the frame",
                  centre is not None and near(centre, (128, 128, 128), 6), "grey centre %s" % (centre,))
        check("browser_calls: no error lines on the log", not error_lines(b), str(error_lines(b)[:3]))
    finally:
        b.close()


def wait_for_file(folder, suffix, timeout):
    """The first finished file in folder whose name ends with suffix, or None."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        done = [n for n in os.listdir(folder) if n.endswith(suffix)]
        if done:
            path = os.path.join(folder, sorted(done)[0])
            size = os.path.getsize(path)
            time.sleep(0.2)
            if size > 0 and os.path.getsize(path) == size:
                return path
        time.sleep(0.1)
    return None


# The game's page without its data: the start fails, and the page shows the
# log line that says why instead of a black canvas.
def check_failed_start(web, data, shots, server):
    page = os.path.join(web, "game-without-data")
    os.makedirs(page, exist_ok=True)
    for name in ("KIVOGame.js", "KIVOGame.wasm"):
        shutil.copy(os.path.join(web, "game", name), page)
    with open(os.path.join(web, "game", "index.html")) as f:
        html = f.read().replace('<script src="data.js"></script>\n', "")
    with open(os.path.join(page, "index.html"), "w") as f:
        f.write(html)
    b = browser.Browser(1056, 672)
    try:
        b.navigate("http://127.0.0.1:%d/game-without-data/" % server.server_address[1])
        b.wait_for("typeof ready !== 'undefined' && ready === true", WAIT)
        b.key("Shift", "ShiftLeft", 16)
        shown = b.wait_for("document.getElementById('cover').className === 'failed'", WAIT)
        text = b.evaluate("document.getElementById('cover').textContent") or ""
        check("game without data: the page shows why the start failed",
              shown and "error" in text.lower() and "data/" in text, repr(text))
    finally:
        b.close()
        shutil.rmtree(page, ignore_errors=True)


CHECKS = {"first_sprite": check_first_sprite, "game": check_game,
          "game-without-data": check_failed_start, "input": check_input,
          "window_calls": check_window_calls, "browser_calls": check_browser_calls,
          "sound": check_sound}
for example in ("text", "sort_modes", "breakout", "camera", "render_target",
                "marbles", "shaders", "name_entry", "particles", "animation",
                "atlas", "tile_walk", "meshes"):
    CHECKS[example] = check_started(example)


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    web, data, shots = sys.argv[1:4]
    pages = sys.argv[4:] or list(CHECKS)
    if browser.find_chromium() is None:
        print("web checks: no chromium (scripts/deps.sh installs it)")
        return 1
    os.makedirs(shots, exist_ok=True)
    server = browser.serve(web)
    for page in pages:
        built = page if page != "game-without-data" else "game"
        if not os.path.isfile(os.path.join(web, built, "index.html")):
            check(page + ": page built", False, os.path.join(web, built, "index.html") + " missing")
            continue
        CHECKS[page](web, data, shots, server)
    server.shutdown()
    print("%d failed" % len(failures) if failures else "all web checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
