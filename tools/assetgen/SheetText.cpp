#include "SheetText.h"

namespace {

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string size(int w, int h) {
  return "{\"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}

} // namespace

std::string sheetText(const std::string& image, int width, int height,
                      const std::vector<SheetFrame>& frames, const std::vector<SheetTag>& tags) {
  std::string text = "{\"frames\": {\n";
  for (size_t i = 0; i < frames.size(); ++i) {
    const SheetFrame& f = frames[i];
    text += "  " + quoted(f.name) + ": {\"frame\": {\"x\": " + std::to_string(f.x) +
            ", \"y\": " + std::to_string(f.y) + ", \"w\": " + std::to_string(f.w) +
            ", \"h\": " + std::to_string(f.h) +
            "}, \"duration\": " + std::to_string(f.milliseconds) + "}" +
            (i + 1 < frames.size() ? ",\n" : "\n");
  }
  text += "},\n\"meta\": {\"image\": " + quoted(image) + ", \"size\": " + size(width, height) +
          ",\n  \"frameTags\": [";
  for (size_t i = 0; i < tags.size(); ++i) {
    text += std::string(i == 0 ? "" : ", ") + "{\"name\": " + quoted(tags[i].name) +
            ", \"from\": " + std::to_string(tags[i].from) +
            ", \"to\": " + std::to_string(tags[i].to) + ", \"direction\": \"forward\"}";
  }
  text += "]}}\n";
  return text;
}
