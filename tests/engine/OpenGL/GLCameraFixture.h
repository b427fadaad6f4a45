#pragma once

// Drawing through a camera placed, zoomed and turned in one call, and
// reading what a call logged.

#include <string>

#include <gtest/gtest.h>

#include "Engine/Camera2D.h"
#include "GLTestHarness.h"

namespace kivotest {

class GLCameraTest : public GLRenderTest {
protected:
  KIVO::Camera2D cameraAt(float x, float y, float zoom, float rotation) {
    KIVO::Camera2D camera(WIDTH, HEIGHT);
    camera.position(x, y);
    camera.zoom(zoom);
    camera.rotation(rotation);
    return camera;
  }

  // What `call` printed: the engine's log lines.
  template <class Call> static std::string logOf(Call call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }
};

} // namespace kivotest
