#include "support/TestRenderer.h"

#include <algorithm>
#include <iterator>

#include "Engine/DebugPrinter.h"
#include "Engine/FontMetrics.h"
#include "Engine/Input.h"
#include "Engine/Text/TextMeasurer.h"
#include "Engine/TextLayout.h"
#include "support/BuiltInFont.h"
#include "support/TestSprite.h"

namespace kivotest {
namespace {
const char* const BUILT_IN_FONT = "default";
const int BUILT_IN_SIZE = 18; // pixels
} // namespace

TestRenderer::TestRenderer() : KIVO::Renderer(KIVO::Renderer::INVALID) {
  font.font_name = BUILT_IN_FONT;
  font.font_size = BUILT_IN_SIZE;
  // The built-in face is compiled into the engine, so this cannot miss;
  // should it, line_height stays the size and every advance 0.
  font.line_height = BUILT_IN_SIZE;
  KIVO::FontMetrics metrics;
  if (metrics.read(KIVO::Hermit_medium_otf, KIVO::Hermit_medium_otf_len, BUILT_IN_SIZE)) {
    font.line_height = metrics.line_height;
    font.ascent = metrics.ascent;
    std::copy(std::begin(metrics.advance), std::end(metrics.advance), advances.begin());
  }
  shaped_measure = std::make_unique<KIVO::TEXT::TextMeasurer>();
  shaped_measure->open(KIVO::Hermit_medium_otf, KIVO::Hermit_medium_otf_len, BUILT_IN_SIZE);
}

TestRenderer::~TestRenderer() {
  if (on_destroyed) {
    on_destroyed();
  }
}

void TestRenderer::setClearColour(KIVO::Colour rgb) {
  cls = rgb;
}

int TestRenderer::loadFont(const char* /*font*/, int /*pt*/) {
  return font_count++;
}

int TestRenderer::loadFontFromMem(const char* /*name*/, const unsigned char* /*data*/,
                                  unsigned int /*size*/, int /*pt*/) {
  return font_count++;
}

bool TestRenderer::init(int width, int height, WindowMode /*mode*/) {
  target_width = width;
  target_height = height;
  return true;
}

bool TestRenderer::exit() {
  return exit_requested || (close_after >= 0 && presents >= close_after);
}

void TestRenderer::preRender() {
  ++frames;
  clearFrame();
  if (on_frame_call) {
    on_frame_call("preRender");
  }
}

void TestRenderer::postRender() {
  if (on_frame_call) {
    on_frame_call("postRender");
  }
}

void TestRenderer::renderText(std::string str, int x, int y, float scale, const KIVO::Colour& rgb,
                              float z_order) {
  TestRenderer::renderText(std::move(str), x, y, scale, rgb, z_order, 1.0f);
}

void TestRenderer::renderText(std::string str, int x, int y, float scale, const KIVO::Colour& rgb,
                              float z_order, float opacity) {
  drawn_texts.push_back(DrawnText{std::move(str), x, y, scale, rgb, z_order, opacity});
  if (on_text) {
    on_text(drawn_texts.back());
  }
}

KIVO::TextSize TestRenderer::measureText(const std::string& str, float scale) const {
  return measureText(str, scale, 0);
}

KIVO::TextSize TestRenderer::measureText(const std::string& str, float scale, int font_id) const {
  if (font_id < 0 || font_id >= font_count) {
    KIVO::DebugPrinter() << "KIVO TEXT error: measureText: no font " << font_id
                         << " is loaded; measured as 0 x 0" << std::endl;
    return {};
  }
  if (!KIVO::TEXT_LAYOUT::usableScale("measureText", scale)) {
    return {};
  }
  if (!KIVO::TEXT_LAYOUT::plainAscii(str)) {
    return shaped_measure->measure(str, scale);
  }
  return KIVO::TEXT_LAYOUT::measure(str, scale, font.line_height, font.ascent, [this](int code) {
    return advances[static_cast<size_t>(code)];
  });
}

void TestRenderer::setDefaultTextColour(const KIVO::Colour& rgb) {
  default_text_colour = rgb;
}

KIVO::SHADER_LIB::Shader* TestRenderer::findShader(int /*shader_handle*/) {
  return nullptr;
}

const KIVO::Font& TestRenderer::getActiveFont() const {
  return font;
}

void TestRenderer::setFont(int id) {
  selected_font = id;
  active_font_id = id;
}

void TestRenderer::renderSprite(const KIVO::Sprite& sprite, float z_order) {
  DrawnSprite drawn;
  if (const auto* own = dynamic_cast<const TestSprite*>(&sprite)) {
    drawn.texture = own->texturePath();
  }
  drawn.x = sprite.xPos();
  drawn.y = sprite.yPos();
  drawn.width = sprite.width();
  drawn.height = sprite.height();
  drawn.angle = sprite.rotationInRadians();
  drawn.scale = sprite.scale();
  drawn.opacity = sprite.opacity();
  drawn.flipped_x = sprite.isFlippedOnX();
  drawn.flipped_y = sprite.isFlippedOnY();
  drawn.colour = sprite.colour();
  drawn.z_order = z_order;
  drawn_sprites.push_back(std::move(drawn));
}

void TestRenderer::setSpriteMode(KIVO::SpriteSortMode mode) {
  sort_mode = mode;
  sprite_mode = mode;
}

void TestRenderer::setWindowedMode(WindowMode mode) {
  window_mode = mode;
}

void TestRenderer::setWindowTitle(const char* new_title) {
  title = new_title != nullptr ? new_title : "";
}

void TestRenderer::swapBuffers() {
  ++presents;
  if (on_frame_call) {
    on_frame_call("swapBuffers");
  }
  if (on_present) {
    on_present(presents);
  }
}

std::unique_ptr<KIVO::Input> TestRenderer::inputPtr() {
  return nullptr;
}

std::unique_ptr<KIVO::Sprite> TestRenderer::createUniqueSprite() {
  return std::make_unique<TestSprite>(this);
}

KIVO::Sprite* TestRenderer::createRawSprite() {
  return new TestSprite(this);
}

int TestRenderer::initPixelShader(std::string /*shader_source*/) {
  return -1;
}

void TestRenderer::setActiveShader(KIVO::SHADER_LIB::Shader* /*shader*/) {}

const std::vector<DrawnSprite>& TestRenderer::sprites() const {
  return drawn_sprites;
}

const std::vector<DrawnText>& TestRenderer::texts() const {
  return drawn_texts;
}

std::size_t TestRenderer::countSprites(const std::string& texture_path) const {
  std::size_t count = 0;
  for (const DrawnSprite& drawn : drawn_sprites) {
    if (drawn.texture == texture_path) {
      ++count;
    }
  }
  return count;
}

const DrawnText* TestRenderer::findText(const std::string& text) const {
  for (const DrawnText& drawn : drawn_texts) {
    if (drawn.text == text) {
      return &drawn;
    }
  }
  return nullptr;
}

void TestRenderer::clearFrame() {
  drawn_sprites.clear();
  drawn_texts.clear();
  drawn_shapes.clear();
}

namespace {
DrawnShape shapeOf(DrawnShape::Kind kind, float x, float y, const KIVO::Colour& rgb, float opacity,
                   float z_order) {
  DrawnShape shape;
  shape.kind = kind;
  shape.x = x;
  shape.y = y;
  shape.colour = rgb;
  shape.opacity = opacity;
  shape.z_order = z_order;
  return shape;
}

// Created textures are found whatever the spelling, as in the engine.
std::string textureKey(const std::string& name) {
  std::string key;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '/' && (key.empty() || key.back() == '/')) {
      continue;
    }
    key += name[i];
  }
  return key;
}
} // namespace

void TestRenderer::renderRectangle(float x, float y, float width, float height,
                                   const KIVO::Colour& rgb, float opacity, float z_order) {
  DrawnShape shape = shapeOf(DrawnShape::RECTANGLE, x, y, rgb, opacity, z_order);
  shape.width = width;
  shape.height = height;
  drawn_shapes.push_back(shape);
}

void TestRenderer::renderRectangleOutline(float x, float y, float width, float height,
                                          float thickness, const KIVO::Colour& rgb, float opacity,
                                          float z_order) {
  DrawnShape shape = shapeOf(DrawnShape::RECTANGLE_OUTLINE, x, y, rgb, opacity, z_order);
  shape.width = width;
  shape.height = height;
  shape.thickness = thickness;
  drawn_shapes.push_back(shape);
}

void TestRenderer::renderLine(float x1, float y1, float x2, float y2, float width,
                              const KIVO::Colour& rgb, float opacity, float z_order) {
  DrawnShape shape = shapeOf(DrawnShape::LINE, x1, y1, rgb, opacity, z_order);
  shape.x2 = x2;
  shape.y2 = y2;
  shape.width = width;
  drawn_shapes.push_back(shape);
}

void TestRenderer::renderCircle(float centre_x, float centre_y, float radius,
                                const KIVO::Colour& rgb, float opacity, float z_order) {
  DrawnShape shape = shapeOf(DrawnShape::CIRCLE, centre_x, centre_y, rgb, opacity, z_order);
  shape.width = radius;
  drawn_shapes.push_back(shape);
}

bool TestRenderer::createTexture(const std::string& name, const unsigned char* rgba,
                                 long long byte_count, int width, int height) {
  constexpr int MAX_SIDE = 8192;
  const std::string key = textureKey(name);
  if (key.empty() || rgba == nullptr || width <= 0 || height <= 0 || width > MAX_SIDE ||
      height > MAX_SIDE || byte_count < 4LL * width * height) {
    return false;
  }
  created_textures[key] = {width, height};
  return true;
}

bool TestRenderer::updateTexture(const std::string& name, int x, int y, int width, int height,
                                 const unsigned char* rgba) {
  const auto size = createdTextureSize(name);
  if (rgba == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 ||
      static_cast<long long>(x) + width > size.first ||
      static_cast<long long>(y) + height > size.second) {
    return false;
  }
  ++texture_updates;
  return true;
}

const std::vector<DrawnShape>& TestRenderer::shapes() const {
  return drawn_shapes;
}

std::pair<int, int> TestRenderer::createdTextureSize(const std::string& name) const {
  auto found = created_textures.find(textureKey(name));
  return found != created_textures.end() ? found->second : std::make_pair(0, 0);
}

int TestRenderer::textureUpdates() const {
  return texture_updates;
}

const std::vector<std::string>& TestRenderer::loadedPaths() const {
  return loaded_paths;
}

const std::vector<std::string>& TestRenderer::failedPaths() const {
  return failed_paths;
}

void TestRenderer::noteLoad(const std::string& path, bool succeeded) {
  loaded_paths.push_back(path);
  if (!succeeded) {
    failed_paths.push_back(path);
  }
}

int TestRenderer::frameCount() const {
  return frames;
}

int TestRenderer::presentCount() const {
  return presents;
}

int TestRenderer::width() const {
  return target_width;
}

int TestRenderer::height() const {
  return target_height;
}

KIVO::Colour TestRenderer::clearColour() const {
  return cls;
}

KIVO::Colour TestRenderer::defaultTextColour() const {
  return default_text_colour;
}

KIVO::SpriteSortMode TestRenderer::spriteMode() const {
  return sort_mode;
}

const std::string& TestRenderer::windowTitle() const {
  return title;
}

int TestRenderer::selectedFont() const {
  return selected_font;
}

void TestRenderer::requestExit() {
  exit_requested = true;
}

void TestRenderer::closeAfter(int presents_before_closing) {
  close_after = presents_before_closing;
}
} // namespace kivotest
