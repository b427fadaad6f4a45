#pragma once
// A hidden-window OpenGL renderer shared by the text and font harnesses; the
// fuzz scripts provide the display (scripts/test-env.sh).
#include <cstdlib>
#include <iostream>
#include <memory>

#include "Engine/OpenGL/GLRenderer.h"

namespace kivotest {
inline KIVO::GLRenderer& glRenderer() {
  static std::unique_ptr<KIVO::GLRenderer> renderer = [] {
    auto created = std::make_unique<KIVO::GLRenderer>();
    if (!created->init(64, 64, KIVO::Renderer::WINDOWED)) {
      std::cerr << "no OpenGL window: source scripts/test-env.sh first\n";
      abort();
    }
    return created;
  }();
  return *renderer;
}
} // namespace kivotest
