#include "Engine/OpenGL/ScopedTextureBinding.h"

#include "Engine/OpenGL/GLApi.h"

#include "Engine/OpenGL/GLCheck.h"

namespace KIVO {

ScopedTextureBinding::ScopedTextureBinding() {
  KIVO_GL(glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous));
}

ScopedTextureBinding::~ScopedTextureBinding() {
  KIVO_GL(glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous)));
}

} // namespace KIVO
