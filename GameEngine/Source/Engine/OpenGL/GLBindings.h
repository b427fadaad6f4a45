#pragma once

namespace KIVO {

// What the renderer last bound, owned by the renderer and shared by its
// drawers: a bind the record shows in place is skipped. Whatever binds
// around the drawers restores the binding (see ScopedTextureBinding) or
// updates the record.
struct GLBindings {
  unsigned int texture = 0; // GL name bound to GL_TEXTURE_2D of unit 0
  unsigned int program = 0; // GL program in use

  // After unbinding both: nothing is taken to be bound.
  void forget() {
    texture = 0;
    program = 0;
  }
};

} // namespace KIVO
