#include "Engine/OpenGL/GLVersionProbe.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>

namespace {

TEST(GLVersionProbe, LeadingVersionReadsMajorAndMinor) {
  const struct {
    const char* text;
    std::pair<int, int> version;
  } cases[] = {{"4.5 (Core Profile) Mesa 22.3.6", {4, 5}},
               {"3.3", {3, 3}},
               {"4.1.0 - Build 1", {4, 1}},
               {"10.12 vendor", {10, 12}},
               {"OpenGL ES 3.2", {0, 0}},
               {"4", {0, 0}},
               {"", {0, 0}},
               {nullptr, {0, 0}}};
  for (const auto& c : cases) {
    EXPECT_EQ(KIVO::leadingGLVersion(c.text), c.version) << (c.text ? c.text : "(null)");
  }
}

// The probes run on the display the GL tests use, which offers the version
// the renderer needs.
class GLVersionProbeTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(glfwInit(), GLFW_TRUE) << "is DISPLAY set?"; }
  void TearDown() override { glfwTerminate(); }
};

TEST_F(GLVersionProbeTest, OfferedVersionNamesTheNewestCoreContextAndItsRenderer) {
  const std::string offered = KIVO::offeredOpenGL();
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(offered, parts, std::regex(R"((\d+)\.(\d+) \((.+)\))"))) << offered;
  const std::pair<int, int> version{std::stoi(parts[1]), std::stoi(parts[2])};
  EXPECT_GE(version, std::make_pair(KIVO::REQUIRED_GL_MAJOR, KIVO::REQUIRED_GL_MINOR)) << offered;
  EXPECT_EQ(parts[3].str().find(" ("), std::string::npos) << "the driver's details are cut";
  EXPECT_EQ(glfwGetCurrentContext(), nullptr) << "no probe context is left current";

  // The hints are back to their defaults: a plain window's context is not
  // the forward-compatible core one the probe asked for.
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  GLFWwindow* plain = glfwCreateWindow(16, 16, "", nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(glfwGetWindowAttrib(plain, GLFW_OPENGL_FORWARD_COMPAT), GLFW_FALSE);
  glfwDestroyWindow(plain);
}

TEST_F(GLVersionProbeTest, AWindowFailureOnANewEnoughSystemPassesTheComplaintOn) {
  testing::internal::CaptureStdout();
  KIVO::reportWindowFailure("no such visual");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KIVO RENDERER error: init: cannot open the game window: no such visual\n");
}

TEST_F(GLVersionProbeTest, ColourOnlyHintsLeaveOutDepthAndStencil) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, KIVO::REQUIRED_GL_MAJOR);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, KIVO::REQUIRED_GL_MINOR);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  KIVO::hintColourOnlyFramebuffer();
  GLFWwindow* window = glfwCreateWindow(16, 16, "", nullptr, nullptr);
  glfwDefaultWindowHints();
  ASSERT_NE(window, nullptr);
  glfwMakeContextCurrent(window);
  glewExperimental = GL_TRUE;
  ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
  while (glGetError() != GL_NO_ERROR) {
  }
  for (GLenum attachment : {GLenum(GL_DEPTH), GLenum(GL_STENCIL)}) {
    GLint type = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    EXPECT_EQ(type, GL_NONE) << "attachment 0x" << std::hex << attachment;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glfwMakeContextCurrent(nullptr);
  glfwDestroyWindow(window);
}

} // namespace
