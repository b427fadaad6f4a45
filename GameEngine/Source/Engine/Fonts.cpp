#include "Engine/Fonts.h"

#include "Engine/DebugPrinter.h"

namespace KIVO {

bool Fonts::loadFont(const std::string& name, const std::string& file, int pixel_size) {
  if (name.empty()) {
    DebugPrinter() << "KIVO TEXT error: loadFont: refusing " << printable(file) << " without a name"
                   << std::endl;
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
    DebugPrinter() << "KIVO TEXT error: measureText: no font is loaded under " << printable(font)
                   << "; measured as 0 x 0" << std::endl;
    return {};
  }
  return measureDrawnText(str, scale, found->second);
}

bool Fonts::addFallbackFont(const std::string& name) {
  // As many as any game needs; each is asked for every character missing.
  constexpr size_t MAX_FALLBACK_FONTS = 16;
  const auto found = font_ids.find(name);
  if (found == font_ids.end()) {
    DebugPrinter() << "KIVO TEXT error: addFallbackFont: no font is loaded under "
                   << printable(name) << "; the fallback fonts stay" << std::endl;
    return false;
  }
  if (fallback_font_ids.size() >= MAX_FALLBACK_FONTS) {
    DebugPrinter() << "KIVO TEXT error: addFallbackFont: refusing " << printable(name)
                   << ": the chain holds " << MAX_FALLBACK_FONTS << " fonts already" << std::endl;
    return false;
  }
  fallback_font_ids.push_back(found->second);
  textSettingsChanged();
  return true;
}

void Fonts::clearFallbackFonts() {
  fallback_font_ids.clear();
  textSettingsChanged();
}

bool Fonts::textLanguage(const std::string& bcp47) {
  // Subtags of letters and digits joined by hyphens, as BCP 47 spells them.
  constexpr size_t LONGEST_TAG = 35;
  bool well_formed =
      !bcp47.empty() && bcp47.size() <= LONGEST_TAG && bcp47.front() != '-' && bcp47.back() != '-';
  for (size_t i = 0; well_formed && i < bcp47.size(); ++i) {
    const char c = bcp47[i];
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    well_formed = alnum || (c == '-' && bcp47[i - 1] != '-');
  }
  if (!bcp47.empty() && !well_formed) {
    DebugPrinter() << "KIVO TEXT error: textLanguage: " << printable(bcp47)
                   << " is no language tag; the language stays" << std::endl;
    return false;
  }
  text_language = bcp47;
  textSettingsChanged();
  return true;
}

} // namespace KIVO
