#include "WalkerArt.h"

#include <string>
#include <vector>

#include "Colour.h"
#include "Image.h"

namespace WALKERART {
namespace {

// Drawn at half size, then doubled: the game's pixel style.
constexpr int LOW_WIDTH = FRAME_WIDTH / 2;
constexpr int LOW_HEIGHT = FRAME_HEIGHT / 2;
constexpr int FRAME_MILLISECONDS = 150;

constexpr Rgba SKIN = hex(0xf0c8a0);
constexpr Rgba HAIR = hex(0x5a3214);
constexpr Rgba SHIRT = hex(0xe6781e); // orange: what the example's check looks for
constexpr Rgba NEAR_LEG = hex(0x283caa);
constexpr Rgba FAR_LEG = hex(0x1e2d82); // darker, so that the two contact frames differ
constexpr Rgba SHOE = hex(0x1e1e1e);
constexpr Rgba INK = hex(0x140a05);

// Where one frame puts the feet and hands, facing right: x offsets from the
// hips, a lift for a foot off the ground, and how high the body rides.
struct Pose {
  int near_foot, far_foot;
  int near_lift, far_lift;
  int bob;
};
constexpr Pose POSES[FRAMES] = {
    {3, -3, 0, 0, 0},  // contact, near foot ahead
    {1, -1, 0, 2, -1}, // passing, far foot lifted
    {-3, 3, 0, 0, 0},  // contact, far foot ahead
    {-1, 1, 2, 0, -1}, // passing, near foot lifted
};

void leg(Image& image, int hip_x, int hip_y, int foot_x, int lift, Rgba colour) {
  const int foot_y = LOW_HEIGHT - 2 - lift;
  image.line(hip_x, hip_y, foot_x, foot_y, colour);
  image.line(hip_x + 1, hip_y, foot_x + 1, foot_y, colour);
  image.fillRect(foot_x, foot_y + 1, 3, 1, SHOE);
}

Image frame(const Pose& pose) {
  Image low(LOW_WIDTH, LOW_HEIGHT);
  const int top = 2 + pose.bob + 1; // the body rides up while passing
  const int hip_y = top + 12;
  // The far side first, so that the near side covers it.
  leg(low, 7, hip_y, 7 + pose.far_foot, pose.far_lift, FAR_LEG);
  low.line(8, top + 7, 8 - pose.far_foot, top + 12, SKIN); // far arm swings against its leg
  low.fillRect(5, top + 6, 6, 7, SHIRT);
  leg(low, 7, hip_y, 7 + pose.near_foot, pose.near_lift, NEAR_LEG);
  low.fillCircle(8, top + 2, 3, SKIN);
  low.fillRect(5, top - 1, 7, 2, HAIR);
  low.set(10, top + 2, INK); // the eye, on the side it walks to
  low.line(8, top + 7, 8 - pose.near_foot, top + 12, SKIN);
  low.outline(INK);
  return low.enlarged(2);
}

std::string sheetText() {
  std::string text = "{\"frames\": {\n";
  for (int i = 0; i < FRAMES; ++i) {
    text += "  \"walk " + std::to_string(i) +
            "\": {\"frame\": {\"x\": " + std::to_string(i * FRAME_WIDTH) +
            ", \"y\": 0, \"w\": " + std::to_string(FRAME_WIDTH) +
            ", \"h\": " + std::to_string(FRAME_HEIGHT) +
            "}, \"duration\": " + std::to_string(FRAME_MILLISECONDS) + "}" +
            (i + 1 < FRAMES ? ",\n" : "\n");
  }
  text += "},\n\"meta\": {\"image\": \"walker.png\", \"size\": {\"w\": " +
          std::to_string(FRAMES * FRAME_WIDTH) + ", \"h\": " + std::to_string(FRAME_HEIGHT) +
          "},\n  \"frameTags\": [{\"name\": \"walk\", \"from\": 0, \"to\": " +
          std::to_string(FRAMES - 1) + ", \"direction\": \"forward\"}]}}\n";
  return text;
}

} // namespace

void drawWalker(AssetSink& sink) {
  Image sheet(FRAMES * FRAME_WIDTH, FRAME_HEIGHT);
  for (int i = 0; i < FRAMES; ++i) {
    sheet.draw(frame(POSES[i]), i * FRAME_WIDTH, 0);
  }
  sink.picture("Sheets/walker.png", sheet);
  const std::string text = sheetText();
  sink.bytes("Sheets/walker.json", std::vector<unsigned char>(text.begin(), text.end()));
}

} // namespace WALKERART
