/*
 * Draws the menu, shop and heads-up pictures and passes each to the sink under its file name. A
 * picture starts as a canvas at half its final size, is painted in layers from back to front with
 * literal grid coordinates, and is brought to full size by ARTKIT::finish as the last step. Later
 * layers cover earlier ones, so the order of the calls inside a drawing function matters. One
 * table of power-ups drives both the shop cards and the icons, which share the same low-resolution
 * symbol.
 */
#include "UiArt.h"

#include "ArtKit.h"
#include "CharacterArt.h"
#include "Palette.h"

#include <string>
#include <vector>

namespace UIART {
namespace {

namespace P = PALETTE;
using ARTKIT::PIXEL;

// Sizes at which the menus, the shop and the heads-up display show them.
constexpr int TITLE_WIDTH = 600;
// The drawing functions use grid numbers worked out by hand from these sizes, so changing a size
// here means changing the coordinates there too.
constexpr int TITLE_HEIGHT = 150;
constexpr int BUTTON_WIDTH = 180;
constexpr int BUTTON_HEIGHT = 45;
constexpr int CARD_WIDTH = 150;
constexpr int CARD_HEIGHT = 195;
// The price plate of a card, which the shop covers with a red one while the
// price is more than the coins held.
constexpr int PRICE_WIDTH = 102;
constexpr int PRICE_HEIGHT = 30;
constexpr int ICON_SIZE = 45;
constexpr int BAR_WIDTH = 150;
constexpr int BAR_HEIGHT = 25;
constexpr int SCREEN_WIDTH = 1056;
constexpr int SCREEN_HEIGHT = 672;
// Becomes part of the card and of the red price plate, so both pictures show the same number.
constexpr int PRICE = 20; // coins per power-up

// Text sizes on the low-resolution grid.
constexpr int TITLE_TEXT = 46;
constexpr int BUTTON_TEXT = 14;
constexpr int CARD_TEXT = 12;

// Lettering with a dark outline and a drop shadow, centred on (cx, cy).
// Bold lettering doubles every stroke; a highlight colour lights the upper
// part of the letters.
void letter(Image& target, Lettering& lettering, const std::string& text, int size, Rgba colour,
            int cx, int cy, bool bold = false, Rgba highlight = {}) {
  Image glyphs = lettering.render(text, size, colour);
  // A highlight with zero alpha leaves the letters in one colour.
  if (highlight.a != 0) {
    // The top 45 percent of the rows, rounded down: rows 0 to 8 of glyphs 20 rows high. Testing
    // the alpha keeps the background between the strokes clear.
    for (int y = 0; y < glyphs.height() * 9 / 20; ++y) {
      for (int x = 0; x < glyphs.width(); ++x) {
        if (glyphs.get(x, y).a != 0) {
          glyphs.set(x, y, highlight);
        }
      }
    }
  }
  // Rendered anew in ink from the same text and size, so it has exactly the shape of the letters.
  const Image shadow = lettering.render(text, size, P::INK);
  const int extra = bold ? 1 : 0;
  // Room for a pixel of outline on each side, one more row for the shadow and one more column for
  // the doubled stroke of bold text.
  Image framed(glyphs.width() + 2 + extra, glyphs.height() + 3);
  // All shadow passes come before the first letter pass. In a shared loop the second shadow would
  // paint over the letters already drawn.
  for (int dx = 0; dx <= extra; ++dx) {
    framed.draw(shadow, 1 + dx, 2);
  }
  for (int dx = 0; dx <= extra; ++dx) {
    framed.draw(glyphs, 1 + dx, 1);
  }
  framed.outline(P::INK);
  const Image ink = framed.trimmed();
  // Centres by the trimmed size. A width of 11 at cx = 45 covers columns 40 to 50; an even width
  // sits half a pixel to the left.
  target.draw(ink, cx - ink.width() / 2, cy - ink.height() / 2);
}

// A dark panel with a bevelled stone border and cut corners.
void panel(Image& target, int x, int y, int w, int h, Rgba fill, Rgba border) {
  // Two overlapping rectangles, one narrower and one shorter, leave the four corner pixels
  // untouched. The layers that follow shrink inwards: a border two pixels thick, an ink line, then
  // the fill from the fifth pixel on. Width and height must be above 8 for any fill to remain.
  target.fillRect(x + 1, y, w - 2, h, P::INK);
  target.fillRect(x, y + 1, w, h - 2, P::INK);
  target.fillRect(x + 1, y + 1, w - 2, h - 2, border);
  target.fillRect(x + 1, y + 1, w - 2, 1, P::WALL_RIM_LIGHT);
  target.fillRect(x + 3, y + 3, w - 6, h - 6, P::INK);
  target.fillRect(x + 4, y + 4, w - 8, h - 8, fill);
}

void studs(Image& target, int x, int y, int w, int h) {
  // The far studs start at w - 3 because a stud is two pixels wide and keeps one pixel from the
  // edge. On a panel that places them exactly on the corners of the two-pixel border.
  const int spots[4][2] = {
      {x + 1, y + 1}, {x + w - 3, y + 1}, {x + 1, y + h - 3}, {x + w - 3, y + h - 3}};
  for (const auto& s : spots) {
    target.fillRect(s[0], s[1], 2, 2, P::GOLD);
    target.set(s[0], s[1], P::GOLD_LIGHT);
  }
}

void diamond(Image& target, int cx, int cy, int r, Rgba colour) {
  for (int dy = -r; dy <= r; ++dy) {
    // Rows widen towards the middle and narrow again: for r = 3 the widths are 1, 3, 5, 7, 5, 3,
    // 1.
    const int half = r - (dy < 0 ? -dy : dy);
    target.fillRect(cx - half, cy + dy, 2 * half + 1, 1, colour);
  }
}

Image drawTitle(Lettering& lettering, const std::string& text, Rgba colour, Rgba highlight) {
  Image t = ARTKIT::canvasFor(TITLE_WIDTH, TITLE_HEIGHT); // 300 x 75
  // Centred on the grid, with 8 columns free at each side and 6 rows free above and below, so the
  // lettering can use the canvas centre (150, 37).
  panel(t, 8, 6, 284, 63, P::PANEL, P::WALL_RIM);
  studs(t, 8, 6, 284, 63);
  // Both diamonds lie 18 columns from their side. They are drawn before the text, so long
  // lettering runs over them and not under them.
  for (int side : {18, 282}) {
    diamond(t, side, 37, 5, P::GOLD_DARK);
    diamond(t, side, 37, 3, P::GOLD);
    diamond(t, side, 37, 1, P::GOLD_LIGHT);
  }
  letter(t, lettering, text, TITLE_TEXT, colour, 150, 37, true, highlight);
  return ARTKIT::finish(t, TITLE_WIDTH, TITLE_HEIGHT);
}

Image drawButton(Lettering& lettering, const std::string& text) {
  Image b = ARTKIT::canvasFor(BUTTON_WIDTH, BUTTON_HEIGHT); // 90 x 23
  // The grid has 23 rows because 45 is odd; the panel takes 22 and leaves the last one untouched.
  panel(b, 0, 0, 90, 22, P::PANEL_LIGHT, P::WALL_RIM);
  letter(b, lettering, text, BUTTON_TEXT, P::BONE, 45, 11, true);
  return ARTKIT::finish(b, BUTTON_WIDTH, BUTTON_HEIGHT);
}

// Power-up symbols, drawn into a 23 x 23 grid around (0, 0).
void symbolDamage(Image& i, int x, int y) {
  // A sword pointing up and right.
  i.line(x + 5, y + 17, x + 17, y + 5, P::IRON_LIGHT);
  // One column to the right of the first stroke, which makes the blade two pixels wide; the darker
  // third stroke shades its lower edge.
  i.line(x + 6, y + 17, x + 18, y + 5, P::IRON_LIGHT);
  i.line(x + 6, y + 18, x + 18, y + 6, P::IRON);
  i.set(x + 18, y + 4, P::WHITE);
  // The guard runs down to the right, across the direction of the blade.
  i.line(x + 4, y + 13, x + 10, y + 19, P::GOLD);
  i.line(x + 4, y + 14, x + 9, y + 19, P::GOLD_DARK);
  i.fillRect(x + 2, y + 19, 3, 3, P::WOOD_DARK);
  i.set(x + 2, y + 21, P::GOLD);
}

// The two circles together span columns 4 to 18, the same 15 columns as the first row of the
// triangle below them. Each row then loses a pixel at both ends, so the eighth is a single pixel,
// the tip. The white cross is centred on (11, 11), the middle of the 23 x 23 grid.
void symbolHealth(Image& i, int x, int y) {
  i.fillCircle(x + 8, y + 8, 4, P::HEART);
  i.fillCircle(x + 14, y + 8, 4, P::HEART);
  for (int row = 0; row < 8; ++row) {
    i.fillRect(x + 4 + row, y + 10 + row, 15 - 2 * row, 1, P::HEART);
  }
  i.fillRect(x + 6, y + 6, 2, 2, P::HEART_LIGHT);
  i.fillRect(x + 10, y + 8, 3, 7, P::WHITE);
  i.fillRect(x + 8, y + 10, 7, 3, P::WHITE);
}

void symbolMoveSpeed(Image& i, int x, int y) {
  // A winged boot with speed lines.
  i.fillRect(x + 8, y + 5, 6, 10, P::WOOD);
  i.fillRect(x + 8, y + 13, 11, 5, P::WOOD);
  i.fillRect(x + 8, y + 17, 11, 2, P::WOOD_DARK);
  i.fillRect(x + 9, y + 5, 2, 8, P::WOOD_LIGHT);
  // Drawn after the light stripe so that the gold cuff covers its top pixels.
  i.fillRect(x + 8, y + 5, 6, 1, P::GOLD);
  i.line(x + 14, y + 7, x + 19, y + 3, P::WHITE);
  i.line(x + 14, y + 9, x + 20, y + 6, P::WHITE);
  i.line(x + 14, y + 11, x + 19, y + 9, P::SKY_LIGHT);
  // Lines of 5, 4 and 3 pixels, four rows apart, all ending left of the boot at column 8.
  for (int k = 0; k < 3; ++k) {
    i.fillRect(x + 1, y + 8 + k * 4, 5 - k, 1, P::SKY_LIGHT);
  }
}

// Shows the same shot twice, small at the lower left and large at the right. The three white
// strokes share the corner (3, 3): two form an arrowhead and the diagonal is its shaft.
void symbolShotSize(Image& i, int x, int y) {
  i.fillCircle(x + 13, y + 11, 7, P::SPARK_EDGE);
  i.fillCircle(x + 13, y + 11, 5, P::SPARK);
  i.fillCircle(x + 12, y + 10, 2, P::SPARK_CORE);
  i.fillCircle(x + 4, y + 17, 2, P::SPARK_EDGE);
  i.set(x + 4, y + 17, P::SPARK_CORE);
  // Growth arrows.
  i.line(x + 3, y + 3, x + 7, y + 3, P::WHITE);
  i.line(x + 3, y + 3, x + 3, y + 7, P::WHITE);
  i.line(x + 3, y + 3, x + 7, y + 7, P::WHITE);
}

void symbolShotSpeed(Image& i, int x, int y) {
  // Each streak starts two columns further right and is one pixel shorter than the one above. The
  // shot is drawn afterwards and covers any end that reaches it.
  for (int k = 0; k < 3; ++k) {
    i.fillRect(x + 2 + k * 2, y + 7 + k * 3, 8 - k, 1, P::SKY_LIGHT);
  }
  i.fillRect(x + 3, y + 12, 8, 1, P::WHITE);
  i.fillCircle(x + 15, y + 11, 4, P::SPARK_EDGE);
  i.fillCircle(x + 15, y + 11, 3, P::SPARK);
  i.set(x + 15, y + 10, P::SPARK_CORE);
  i.set(x + 16, y + 10, P::SPARK_CORE);
}

using Symbol = void (*)(Image&, int, int);

// One row of the table behind both pictures of a power-up. An empty line2 means a name on a single
// line, which drawCard centres in the space of two.
struct PowerUp {
  std::string file; // shop card name
  std::string icon; // heads-up icon name
  std::string line1;
  std::string line2;
  // Fills the band on the card and the thin rim of the icon.
  Rgba accent;
  // Called with the top left corner of a 23 x 23 area.
  Symbol symbol;
};

// Built on the first call and kept, so the reference stays valid. A row added here gets a card and
// an icon without further changes, since drawInterface loops over the list.
const std::vector<PowerUp>& powerUps() {
  static const std::vector<PowerUp> list = {
      {"DamagePowerup", "DamageIcon", "DAMAGE", "", P::DEMON, symbolDamage},
      {"HealthPowerup", "HealthIcon", "HEALTH", "", P::HEALTH_DARK, symbolHealth},
      {"MoveSpeedPowerup", "MoveSpeedIcon", "MOVE", "SPEED", P::TUNIC, symbolMoveSpeed},
      {"ShotSizePowerup", "ShotSizeIcon", "SHOT", "SIZE", P::GOLD_DARK, symbolShotSize},
      {"ShotSpeedPowerup", "ShotSpeedIcon", "SHOT", "SPEED", P::SKY, symbolShotSpeed},
  };
  return list;
}

Image iconLow(const PowerUp& p) {
  // Stays at low resolution because drawCard places it on its own canvas, which is enlarged as a
  // whole later. A finished icon would be enlarged twice there.
  Image i(23, 23);
  i.fillRect(1, 0, 21, 23, P::INK);
  i.fillRect(0, 1, 23, 21, P::INK);
  i.fillRect(1, 1, 21, 21, p.accent);
  i.fillRect(2, 2, 19, 19, P::PANEL);
  i.fillRect(2, 2, 19, 1, P::PANEL_LIGHT);
  p.symbol(i, 0, 0);
  return i;
}

Image drawIcon(const PowerUp& p) {
  return ARTKIT::finish(iconLow(p), ICON_SIZE, ICON_SIZE);
}

void coinGlyph(Image& c, int x, int y) {
  // x and y are the top left corner of a 9 x 9 coin; the gold is inset by one pixel, which leaves
  // an ink rim.
  c.fillEllipse(x, y, 9, 9, P::INK);
  c.fillEllipse(x + 1, y + 1, 7, 7, P::GOLD);
  c.fillRect(x + 4, y + 2, 1, 5, P::GOLD_LIGHT);
  c.set(x + 2, y + 2, P::GOLD_LIGHT);
}

Image drawCard(Lettering& lettering, const PowerUp& p) {
  Image c = ARTKIT::canvasFor(CARD_WIDTH, CARD_HEIGHT); // 75 x 98
  // Wooden frame around a dark inset, with the power-up's colour as a band.
  c.fillRect(1, 0, 73, 97, P::INK);
  c.fillRect(0, 1, 75, 95, P::INK);
  c.fillRect(1, 1, 73, 95, P::WOOD);
  c.fillRect(1, 1, 73, 1, P::WOOD_HIGHLIGHT);
  c.fillRect(1, 1, 1, 95, P::WOOD_LIGHT);
  c.fillRect(4, 4, 67, 89, P::INK);
  c.fillRect(5, 5, 65, 87, P::PANEL);
  c.fillRect(5, 5, 65, 30, p.accent);
  c.fillRect(5, 34, 65, 1, P::INK);
  studs(c, 1, 1, 73, 95);
  // The icon on the coloured band.
  c.draw(iconLow(p), 26, 9);
  // Name in one or two lines.
  letter(c, lettering, p.line1, CARD_TEXT, P::BONE, 37, p.line2.empty() ? 52 : 45);
  if (!p.line2.empty()) {
    letter(c, lettering, p.line2, CARD_TEXT, P::BONE, 37, 59);
  }
  // Price: a coin and the number of coins.
  c.fillRect(12, 72, 51, 15, P::NIGHT);
  // This plate is half of PRICE_WIDTH by PRICE_HEIGHT, 51 x 15, and has 12 columns free on either
  // side. drawPriceTooHigh must keep to the same size.
  c.frameRect(12, 72, 51, 15, P::GOLD_DARK);
  coinGlyph(c, 22, 75);
  Image price = lettering.render(std::to_string(PRICE), CARD_TEXT + 2, P::GOLD_LIGHT);
  c.draw(price, 34, 73);
  return ARTKIT::finish(c, CARD_WIDTH, CARD_HEIGHT);
}

// The card's price plate in red: the same size and place, a dull coin and
// the price in pale red.
Image drawPriceTooHigh(Lettering& lettering) {
  Image t = ARTKIT::canvasFor(PRICE_WIDTH, PRICE_HEIGHT); // 51 x 15
  t.fillRect(0, 0, 51, 15, P::HEART_DARK);
  t.frameRect(0, 0, 51, 15, P::HEART);
  t.fillRect(1, 1, 49, 1, P::HEART_LIGHT);
  // The coin and the number sit where the card has them, less the plate's corner (12, 72): the
  // coin at 22 - 12 = 10 and 75 - 72 = 3, the price at 34 - 12 = 22 and 73 - 72 = 1. Nothing
  // shifts when this plate covers the other.
  t.fillEllipse(10, 3, 9, 9, P::INK);
  t.fillEllipse(11, 4, 7, 7, P::IRON);
  t.fillRect(14, 5, 1, 5, P::IRON_LIGHT);
  Image price = lettering.render(std::to_string(PRICE), CARD_TEXT + 2, P::HEART_LIGHT);
  t.draw(price, 22, 1);
  return ARTKIT::finish(t, PRICE_WIDTH, PRICE_HEIGHT);
}

// The bar is stretched with the player's health, so it is uniform along its
// length; a clear margin lets the frame behind it show all round.
Image drawHealthBar() {
  Image b = ARTKIT::canvasFor(BAR_WIDTH, BAR_HEIGHT); // 75 x 13
  // Eight rows in all: two light, four plain and two dark.
  b.fillRect(1, 2, 73, 8, P::HEALTH);
  b.fillRect(1, 2, 73, 2, P::HEALTH_LIGHT);
  b.fillRect(1, 8, 73, 2, P::HEALTH_DARK);
  return ARTKIT::finish(b, BAR_WIDTH, BAR_HEIGHT);
}

Image drawHealthBarBackground() {
  Image b = ARTKIT::canvasFor(BAR_WIDTH, BAR_HEIGHT);
  b.fillRect(0, 1, 75, 10, P::INK);
  // The same rectangle as the bar itself, on a canvas of the same size, so a full bar hides this
  // red trough completely.
  b.fillRect(1, 2, 73, 8, P::HEART_DARK);
  b.fillRect(1, 2, 73, 2, P::RUG_DARK);
  b.fillRect(0, 0, 75, 1, P::WALL_RIM);
  b.fillRect(0, 11, 75, 1, P::WALL_RIM);
  return ARTKIT::finish(b, BAR_WIDTH, BAR_HEIGHT);
}

// Faint bricks in the dark, fading towards the middle of the screen.
void darkBricks(Image& s, int clear_radius) {
  const int w = s.width();
  const int h = s.height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int row = y / 6;
      // Bricks are 12 x 6 with their mortar, and odd rows move by half a brick. In row 0 the
      // upright joints fall on x = 0 and 12; in row 1, x = 6 gives (6 + 6) % 12 = 0, so they fall
      // on 6 and 18.
      const int lx = (x + (row % 2) * 6) % 12;
      const bool mortar = lx == 0 || y % 6 == 0;
      const int dx = x - w / 2;
      // Doubling the vertical distance turns the clear circle into a flat ellipse: a radius of 200
      // reaches 200 pixels sideways but only 100 up and down.
      const int dy = (y - h / 2) * 2;
      const bool far = dx * dx + dy * dy > clear_radius * clear_radius;
      Rgba colour = P::INK;
      if (far) {
        colour = mortar ? P::INK : (ARTKIT::pick(x / 12, row, 9, 3) == 0 ? P::WALL_DARK : P::NIGHT);
      }
      s.set(x, y, colour);
    }
  }
}

void torch(Image& s, int cx, int cy) {
  // Five circles with radii 22, 18, 14, 10 and 6: the centre is covered five times, the outer ring
  // once. They come first so that the bracket and flame lie on top of the glow.
  for (int r = 22; r >= 6; r -= 4) {
    s.fillCircle(cx, cy - 3, r, P::SPARK_EDGE.withAlpha(14));
  }
  s.fillRect(cx - 2, cy + 3, 5, 2, P::IRON);
  s.fillRect(cx - 1, cy + 5, 3, 7, P::IRON);
  s.fillEllipse(cx - 4, cy - 8, 9, 12, P::SPARK_EDGE);
  s.fillEllipse(cx - 2, cy - 5, 5, 8, P::SPARK);
  s.fillRect(cx, cy - 2, 1, 3, P::SPARK_CORE);
}

// A stone archway with stairs leading down into the dark.
void archway(Image& s, int cx, int top, int half_width, int bottom) {
  const int frame = 10;
  // The centre of the round head, placed so that the opening begins at row top; the frame rises
  // above that. Each layer is a circle with a rectangle below it, painted from the largest to the
  // smallest. The rectangles must be at least half_width + frame high, or the circles would bulge
  // out below bottom.
  const int arch_y = top + half_width;
  s.fillCircle(cx, arch_y, half_width + frame, P::INK);
  s.fillRect(cx - half_width - frame - 1, arch_y, 2 * (half_width + frame) + 3, bottom - arch_y,
             P::INK);
  s.fillCircle(cx, arch_y, half_width + frame - 1, P::WALL_RIM);
  s.fillRect(cx - half_width - frame, arch_y, 2 * (half_width + frame) + 1, bottom - arch_y,
             P::WALL_RIM);
  // Joints between the frame stones.
  for (int y = arch_y + 8; y < bottom; y += 14) {
    s.fillRect(cx - half_width - frame, y, frame, 1, P::WALL_LIGHT);
    s.fillRect(cx + half_width + 1, y, frame, 1, P::WALL_LIGHT);
  }
  s.fillCircle(cx, arch_y, half_width + 1, P::INK);
  s.fillCircle(cx, arch_y, half_width, P::NIGHT);
  s.fillRect(cx - half_width - 1, arch_y, 2 * half_width + 3, bottom - arch_y, P::INK);
  s.fillRect(cx - half_width, arch_y, 2 * half_width + 1, bottom - arch_y, P::NIGHT);
  // Steps: lit near the viewer, lost in darkness further down.
  static const Rgba steps[] = {P::WALL_MORTAR,  P::WALL_DARK,  P::WALL_MID,
                               P::FLOOR_SHADOW, P::FLOOR_DARK, P::FLOOR_MID};
  // Must match the number of colours in steps.
  const int count = 6;
  for (int i = 0; i < count; ++i) {
    // With arch_y = 154 and bottom = 282 the spacing is 118 / 6 = 19 rows, so the steps start at
    // 164, 183 and so on to 259.
    const int y = arch_y + 10 + i * ((bottom - arch_y - 10) / count);
    // Shrinks from 24 to 4, so steps get wider towards the viewer: 69 pixels at the top and 109 at
    // the bottom for a half_width of 58, which has to stay above 24.
    const int inset = (count - i) * 4;
    s.fillRect(cx - half_width + inset, y, 2 * (half_width - inset) + 1, 6, steps[i]);
    s.fillRect(cx - half_width + inset, y, 2 * (half_width - inset) + 1, 1,
               i > 2 ? P::FLOOR_LIGHT : P::WALL_MID);
  }
}

Image drawSplashScreen(Lettering& lettering, const Image& hero) {
  Image s = ARTKIT::canvasFor(SCREEN_WIDTH, SCREEN_HEIGHT); // 528 x 336
  // A radius of 0 leaves only the centre pixel without bricks, and the archway covers that one.
  darkBricks(s, 0);
  archway(s, 264, 96, 58, 282);
  // The torches stand 88 columns either side of the arch centre. Drawn after the arch, their glow
  // also touches its stone frame.
  torch(s, 176, 170);
  torch(s, 352, 170);
  letter(s, lettering, "KIVO", 64, P::GOLD, 264, 50, true, P::GOLD_LIGHT);
  const Image big = hero.enlarged(2);
  // Puts the last row of the figure at 283, two rows below the foot of the archway, so the hero
  // stands in front of it.
  s.draw(big, 264 - big.width() / 2, 282 - big.height() + 2);
  letter(s, lettering, "ARROWS: MOVE AND AIM    SPACE: SHOOT", 10, P::BONE, 264, 297);
  letter(s, lettering, "H: MENU    ESC: QUIT", 10, P::BONE, 264, 312);
  return ARTKIT::finish(s, SCREEN_WIDTH, SCREEN_HEIGHT);
}

Image drawBlankScreen() {
  Image s = ARTKIT::canvasFor(SCREEN_WIDTH, SCREEN_HEIGHT);
  // The clear ellipse shares its centre (264, 168) with the frames below and is larger than both,
  // so no bricks show behind the floor number.
  darkBricks(s, 200);
  // A thin gold frame around the middle, where the floor number is written.
  s.frameRect(180, 140, 168, 56, P::GOLD_DARK);
  s.frameRect(182, 142, 164, 52, P::WALL_DARK);
  return ARTKIT::finish(s, SCREEN_WIDTH, SCREEN_HEIGHT);
}

} // namespace

void drawInterface(AssetSink& sink, Lettering& lettering) {
  sink.picture("UI/MenuTitle.png", drawTitle(lettering, "KIVO", P::GOLD, P::GOLD_LIGHT));
  sink.picture("UI/GameOverTitle.png", drawTitle(lettering, "GAME OVER", P::HEART, P::HEART_LIGHT));
  sink.picture("UI/GameWonTitle.png", drawTitle(lettering, "YOU WON!", P::GOLD_LIGHT, P::WHITE));
  sink.picture("UI/ShopTitle.png", drawTitle(lettering, "SHOP", P::GOLD, P::GOLD_LIGHT));
  sink.picture("UI/MenuButtons/StartButton.png", drawButton(lettering, "START"));
  sink.picture("UI/MenuButtons/ShopButton.png", drawButton(lettering, "SHOP"));
  sink.picture("UI/MenuButtons/ExitButton.png", drawButton(lettering, "EXIT"));
  sink.picture("UI/MenuButtons/MenuButton.png", drawButton(lettering, "MENU"));
  for (const PowerUp& p : powerUps()) {
    sink.picture("UI/Shop/" + p.file + ".png", drawCard(lettering, p));
    sink.picture("UI/Power Up Icons/" + p.icon + ".png", drawIcon(p));
  }
  sink.picture("UI/Shop/PriceTooHigh.png", drawPriceTooHigh(lettering));
  sink.picture("UI/HealthBar.png", drawHealthBar());
  sink.picture("UI/HealthBarBackground.png", drawHealthBarBackground());
  sink.picture("UI/SplashScreen.png", drawSplashScreen(lettering, CHARACTERART::playerSketch()));
  sink.picture("UI/BlankScreen.png", drawBlankScreen());
}

} // namespace UIART
