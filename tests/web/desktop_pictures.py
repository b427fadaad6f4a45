"""The game's pictures as the web checks compare them: pictures as RGB
bytes (through ImageMagick), how far two of them are apart, and which
pixels of the first room to leave out because the two builds draw them
from different random numbers."""

import subprocess

# How alike the two builds' pictures must be. A pixel's difference is its
# largest channel difference (0 to 255); the browser's software rasteriser
# and the desktop's may round and filter a little differently, nothing more.
MEAN_LIMIT = 1.0          # levels, over every compared pixel
FAR_LEVELS = 40           # a pixel this far off is a different pixel
FAR_SHARE_LIMIT = 0.0005  # of the compared pixels (a line of text is more)
CRATE = "Objects/crate2.png"  # drawn where the C library's random numbers say
CRATE_PLACES = (100, 100, 450, 250)  # x, y and the spans the room draws them in
ROOM_FLOOR = (96, 96, 864, 480)  # inside the room's walls
PUDDLE = (600, 470, 90, 40)      # the starting room's puddle is blue too


def raw_rgb(path):
    """(width, height, bytes of RGB rows) of a picture, through ImageMagick."""
    size = subprocess.check_output(["identify", "-format", "%w %h", path], text=True).split()
    data = subprocess.check_output(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"])
    return int(size[0]), int(size[1]), data


def difference(a, b, width, height, masked=None, step=1):
    """(mean difference, share of far pixels, pixels compared) of two RGB pictures."""
    total = far = count = 0
    for y in range(0, height, step):
        row = y * width
        for x in range(0, width, step):
            if masked is not None and masked[row + x]:
                continue
            i = (row + x) * 3
            d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
            total += d
            far += d > FAR_LEVELS
            count += 1
    return (total / count, far / count, count) if count else (0.0, 0.0, 0)


def crate_probes(data):
    """A few of the crate picture's opaque texels, spread over it: (x, y, (r, g, b))."""
    width, height, rgba = data
    texels = [(x, y, tuple(rgba[(y * width + x) * 4:(y * width + x) * 4 + 3]))
              for y in range(4, height - 4, 7) for x in range(4, width - 4, 7)
              if rgba[(y * width + x) * 4 + 3] == 255]
    return texels


def find_crates(picture, probes, side):
    """Top-left corners where the crate lies in the picture: most of its
    probes match there (the player may stand over part of it)."""
    width, _, rgb = picture
    x0, y0, x_span, y_span = CRATE_PLACES
    allowed = len(probes) // 4
    found = []
    for y in range(y0, y0 + y_span):
        for x in range(x0, x0 + x_span):
            misses = 0
            for px, py, want in probes:
                i = ((y + py) * width + x + px) * 3
                if max(abs(rgb[i] - want[0]), abs(rgb[i + 1] - want[1]), abs(rgb[i + 2] - want[2])) > 24:
                    misses += 1
                    if misses > allowed:
                        break
            if misses <= allowed:
                found.append((x, y))
    return found


def shirt(p):
    """True for the blue of the player's shirt."""
    return abs(p[0] - 35) < 31 and abs(p[1] - 64) < 31 and abs(p[2] - 143) < 31


PLAYER_MARGIN = 24  # pixels of the player's picture around its shirt


def player_box(picture):
    """(left, top, right, bottom) of the player's shirt on the room's floor in
    an RGB picture, or None."""
    width, _, rgb = picture
    x0, y0, w, h = ROOM_FLOOR
    px, py, pw, ph = PUDDLE
    xs, ys = [], []
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            i = (y * width + x) * 3
            if shirt(rgb[i:i + 3]) and not (px <= x < px + pw and py <= y < py + ph):
                xs.append(x)
                ys.append(y)
    if len(xs) < 40:
        return None
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


def raw_rgba(path):
    """(width, height, bytes of RGBA rows) of a picture, through ImageMagick."""
    size = subprocess.check_output(["identify", "-format", "%w %h", path], text=True).split()
    data = subprocess.check_output(["convert", path, "-depth", "8", "rgba:-"])
    return int(size[0]), int(size[1]), data


def room_mask(page, desktop, probes, crate_side):
    """Which pixels of the room to leave out (1) of the comparison of the
    page's picture with the desktop's, and the crate places found."""
    # The crates lie where each build's C library's random numbers put
    # them (the browser's and the desktop's differ): they are found in
    # each picture and left out, every other pixel is compared.
    width, height, _ = page
    masked = bytearray(width * height)
    crates = []

    def leave_out(x, y, w, h):
        x, y = max(0, x), max(0, y)
        w, h = min(w, width - x), min(h, height - y)
        for row in range(y, y + h):
            masked[row * width + x:row * width + x + w] = b"\1" * w

    for picture in [page] + desktop:
        for x, y in find_crates(picture, probes, crate_side):
            crates.append((x, y))
            leave_out(x - 1, y - 1, crate_side + 2, crate_side + 2)
    # A crate where the player starts pushes the player aside: then the
    # player and its aiming arrow stand elsewhere in each build, and are
    # left out too (the arrow by its yellow, wherever it points).
    pictures = [page] + desktop
    players = [player_box(p) for p in pictures]
    if any(box is None or abs(box[0] - players[0][0]) > 2 or abs(box[1] - players[0][1]) > 2
           for box in players):
        for box in players:
            if box is not None:
                leave_out(box[0] - PLAYER_MARGIN, box[1] - PLAYER_MARGIN,
                          box[2] - box[0] + 2 * PLAYER_MARGIN, box[3] - box[1] + 2 * PLAYER_MARGIN)
        x0, y0, w, h = ROOM_FLOOR
        for _, _, rgb in pictures:
            for y in range(y0, y0 + h):
                for x in range(x0, x0 + w):
                    i = (y * width + x) * 3
                    if rgb[i] > 200 and rgb[i + 1] > 200 and rgb[i + 2] < 150:
                        leave_out(x - 1, y - 1, 3, 3)
    return masked, crates
