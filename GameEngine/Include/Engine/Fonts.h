#pragma once

/// @file
/// Fonts: loading them, choosing the one text is drawn in, measuring text.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Engine/Font.h"

namespace KIVO {

/// The fonts text is drawn in. It owns loading a font at a pixel size,
/// which one is active, and measuring text exactly as Drawing lays it out.
/// A font is known by the name it was loaded under; the built-in font is
/// "default". (The older calls know a font by the id its load returned,
/// 0 for the built-in one.) A Renderer is a Fonts; a function that only
/// measures can take a `const Fonts&`.
class Fonts {
public:
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  /// Releases the fonts' state.
  virtual ~Fonts() = default;

  /// Loads the font file `file` (found through the file system, then as a
  /// path) at `pixel_size` under `name`; loading a name again points it at
  /// the new font. False, with one log line, for an empty name or a font
  /// that cannot be loaded.
  bool loadFont(const std::string& name, const std::string& file, int pixel_size);
  /// Draws text in the font loaded under `name` from now on. False, with one
  /// log line, for a name no font was loaded under (the active font stays).
  bool useFont(const std::string& name);
  /// The id of the font loaded under `name`, for the id-taking calls; -1,
  /// with one log line, for an unknown name.
  int fontId(const std::string& name) const;
  /// The id of the active font: the one setFont or useFont chose last (0,
  /// the built-in font, at start-up).
  int activeFontId() const { return active_font_id; }

  /// Returns the font id, or -1.
  virtual int loadFont(const char* font, int pt) = 0;
  /// A font from bytes in memory; the bytes and `name` are copied, so the
  /// caller's buffer may go. Returns the font id, or -1.
  virtual int loadFontFromMem(const char* name, const unsigned char* data, unsigned int size,
                              int pt) = 0;
  /// The font text is drawn with now.
  virtual const Font& getActiveFont() const = 0;
  /// Draws text with font `id` from now on (an id loadFont returned).
  virtual void setFont(int id) = 0;

  /// Characters a font lacks are drawn from the first font of the fallback
  /// chain that has them (every font falls back along the same chain), and
  /// only when none has them as a box. Appends the font loaded under `name`
  /// (as it is now) to the chain; false, with one log line, for an unknown
  /// name or a full chain.
  bool addFallbackFont(const std::string& name);
  /// Empties the fallback chain.
  void clearFallbackFonts();
  /// The language text is shaped for, a BCP 47 tag ("ar", "hi", "sr-Latn");
  /// empty for none. False, with one log line, for what is no such tag
  /// (the language stays).
  bool textLanguage(const std::string& bcp47);
  /// The language textLanguage set last; empty at start-up.
  const std::string& textLanguage() const { return text_language; }

  ///@{
  /// The layout box renderText gives `str` in game pixels, from the same glyph
  /// advances it draws with: width = the pen advance of the widest line,
  /// height = line count x line height, baseline = the first line's baseline
  /// below the top, all times `scale`. Drawn at (x, y) the box spans
  /// x .. x + width and y - baseline .. y - baseline + height; a glyph's ink
  /// may lie a side bearing inside it. Line feeds start lines; a UTF-8
  /// character counts as the glyphs drawn for it (see drawText). An empty string
  /// measures {0, 0}; so do an unknown font and a negative or non-finite
  /// scale, with one log line. Allocates nothing; call it where you draw.
  /// Without a font it measures in the active font.
  virtual TextSize measureText(const std::string& str, float scale) const = 0;
  virtual TextSize measureText(const std::string& str, float scale, int font_id) const = 0;
  /// By name, the box drawText gives `str` at `scale`: laid out at pixel
  /// size round(font size x scale), as drawText draws it.
  TextSize measureText(const std::string& str, float scale, const std::string& font) const;
  ///@}

protected:
  /// The box drawText gives `str` in font `font_id` at `scale`; by default
  /// the id-taking measureText.
  virtual TextSize measureDrawnText(const std::string& str, float scale, int font_id) const {
    return measureText(str, scale, font_id);
  }
  /// Told each change of the fallback chain or the text language.
  virtual void textSettingsChanged() {}
  /// The fallback chain as font ids, in order.
  const std::vector<int>& fallbackFontIds() const { return fallback_font_ids; }

  /// What activeFontId() reports; a renderer's setFont keeps it.
  int active_font_id = 0;

private:
  // Names to ids. std::less<> finds a name without copying it.
  std::map<std::string, int, std::less<>> font_ids{{"default", 0}};
  std::vector<int> fallback_font_ids;
  std::string text_language;
};

} // namespace KIVO
