#include "Engine/Fonts.h"

#include "Engine/DebugPrinter.h"

namespace KIVO {

bool Fonts::loadFont(const std::string& name, const std::string& file, int pixel_size) {
  if (name.empty()) {
    DebugPrinter() << "KIVO TEXT error: loadFont: refusing " << printable(file)
                   << " without a name" << std::endl;
    return false;
  }
  // The loader writes its own line when the file cannot be read.
  const int id = loadFont(file.c_str(), pixel_size);
  if (id < 0) {
    return false;
  }
  font_ids[name] = id;
  return true;
}

int Fonts::fontId(const std::string& name) const {
  const auto found = font_ids.find(name);
  if (found == font_ids.end()) {
    DebugPrinter() << "KIVO TEXT error: fontId: no font is loaded under " << printable(name)
                   << std::endl;
    return -1;
  }
  return found->second;
}

bool Fonts::useFont(const std::string& name) {
  const auto found = font_ids.find(name);
  if (found == font_ids.end()) {
    DebugPrinter() << "KIVO TEXT error: useFont: no font is loaded under " << printable(name)
                   << "; the active font stays" << std::endl;
    return false;
  }
  setFont(found->second);
  return activeFontId() == found->second;
}

TextSize Fonts::measureText(const std::string& str, float scale, const std::string& font) const {
  const auto found = font_ids.find(font);
  if (found == font_ids.end()) {
    DebugPrinter() << "KIVO TEXT error: measureText: no font is loaded under "
                   << printable(font) << "; measured as 0 x 0" << std::endl;
    return {};
  }
  return measureText(str, scale, found->second);
}

} // namespace KIVO
