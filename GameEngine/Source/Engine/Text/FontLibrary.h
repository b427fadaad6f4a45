#pragma once

struct FT_LibraryRec_;

namespace KIVO {

class FontFace;

// Owns the FreeType library that font faces are opened with. It starts with
// the first face opened and is released with this object, so every face
// opened with it must be closed first. FreeType allows no two threads in
// one library: one owner per thread that opens fonts.
class FontLibrary {
public:
  FontLibrary() = default;
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Whether FreeType has been started (by a face opened with it).
  bool started() const { return library != nullptr; }

private:
  friend class FontFace;

  // The library, started on the first call; null, logged, when FreeType
  // cannot start (the next call tries again).
  FT_LibraryRec_* handle();

  FT_LibraryRec_* library = nullptr;
};

} // namespace KIVO
