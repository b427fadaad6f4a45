#pragma once

namespace KIVO {

// Restores the GL_TEXTURE_2D binding of the active unit when it goes away.
// Loaders bind textures while a frame may be under way; restoring the old
// binding keeps the renderer's record of the bound texture truthful.
class ScopedTextureBinding {
public:
  ScopedTextureBinding();
  ~ScopedTextureBinding();
  ScopedTextureBinding(const ScopedTextureBinding&) = delete;
  ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

private:
  int previous = 0; // GL texture name bound on entry
};

} // namespace KIVO
