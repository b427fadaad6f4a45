#!/usr/bin/env python3
"""Checks the web pages in headless chromium: each page is served from
build/web, started by a real key press, and its canvas checked in a
screenshot, as the desktop checks do for the programs' windows.
Usage: check_pages.py WEB_DIR HOST_DATA_DIR SHOTS_DIR [page ...]"""

import functools
import http.server
import os
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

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


def serve(folder):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def open_page(web, server, page, width, height):
    b = browser.Browser(width, height)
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


def check_game_menu(web, data, shots, server):
    b = open_page(web, server, "game", 1056, 672)
    try:
        time.sleep(2.0)
        check_audio(b, "game")
        image = shot(b, shots, "game-main-menu.png")
        rows = image[2]
        for what, x, y, asset, ax, ay, opacity in (
                ("title frame", 248, 75, "UI/MenuTitle.png", 20, 18, 1.0),
                ("idle start button at half opacity", 448, 284, "UI/MenuButtons/StartButton.png",
                 10, 22, 0.5),
                ("exit button", 448, 434, "UI/MenuButtons/ExitButton.png", 10, 22, 0.5)):
            want = asset_pixel(os.path.join(data, asset), ax, ay, opacity)
            got = rows[y][x]
            check("game: main menu: " + what, near(got, want), "screen %s, expected %s" % (got, want))
        # A click on start begins the countdown: its full-window picture replaces the menu.
        b.click(528, 284)
        time.sleep(1.0)
        after = shot(b, shots, "game-countdown.png")
        changed = sum(1 for y in range(0, 672, 8) for x in range(0, 1056, 8)
                      if not near(after[2][y][x], rows[y][x], 12))
        check("game: a click on start leaves the menu", changed > 1000, "%d sample pixels changed" % changed)
        # The countdown runs 8 seconds; then the first room with the player,
        # found by the blue of its shirt, as the desktop check finds it.
        time.sleep(9.0)
        room = shot(b, shots, "game-room.png")
        shirt = browser.count_where(room, (228, 150, 600, 320),
                                    lambda r, g, bl: abs(r - 35) < 31 and abs(g - 64) < 31 and abs(bl - 143) < 31)
        check("game: the first room shows the player", shirt >= 40, "%d shirt pixels" % shirt)
        # Moving right for half a second moves the shirt's pixels right.
        before = centre_x(room)
        b.key("ArrowRight", "ArrowRight", 39, hold=0.5)
        time.sleep(0.3)
        after_walk = centre_x(shot(b, shots, "game-room-walked.png"))
        check("game: the right arrow walks the player right",
              before is not None and after_walk is not None and after_walk > before + 20,
              "shirt centre %s -> %s" % (before, after_walk))
        check("game: no error lines on the log", not error_lines(b), str(error_lines(b)[:3]))
        check("game: the pointer is hidden over the canvas as in the window",
              b.evaluate("Module.canvas.style.cursor") == "none")
        # Escape ends the game: the loop stops and the page says so.
        b.key("Escape", "Escape", 27)
        ended = b.wait_for("document.getElementById('cover').textContent === 'The game has ended.'", 10)
        check("game: Escape ends the game and the page says so", ended)
    finally:
        b.close()


def centre_x(image):
    _, _, rows = image
    xs = [x for row in rows[150:470] for x, (r, g, bl) in enumerate(row)
          if abs(r - 35) < 31 and abs(g - 64) < 31 and abs(bl - 143) < 31]
    return sum(xs) / len(xs) if len(xs) >= 40 else None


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
            if page == "sound":
                check_audio(b, page)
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
            check("browser_calls: " + what, inside == w * h,
                  "%d of %d pixels near %s; one is %s" % (inside, w * h, want, image[2][y + h // 2][x + w // 2]))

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


CHECKS = {"first_sprite": check_first_sprite, "game": check_game_menu,
          "game-without-data": check_failed_start, "input": check_input,
          "window_calls": check_window_calls, "browser_calls": check_browser_calls}
for example in ("text", "sort_modes", "sound", "breakout", "camera", "render_target",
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
    server = serve(web)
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
