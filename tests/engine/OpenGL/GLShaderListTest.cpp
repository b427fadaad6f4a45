#include "Engine/OpenGL/GLShaderList.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTestHarness.h"

namespace kivotest {
namespace {

using KIVO::GLShaderList;
using KIVO::SHADER_LIB::GLShader;

const char* const VERTEX = "#version 410 core\n"
                           "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
const char* const FRAGMENT = "#version 410 core\n"
                             "out vec4 colour;\n"
                             "void main() { colour = vec4(1.0); }\n";

// A linked program, its uniform report kept off the test's output.
GLShader builtProgram() {
  GLShader shader;
  testing::internal::CaptureStdout();
  const bool built = shader.compile(VERTEX, FRAGMENT, nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(built);
  return shader;
}

using GLShaderListTest = GLRenderTest;

TEST_F(GLShaderListTest, FindsEachProgramByIdAndNothingElse) {
  GLShaderList list;
  std::vector<GLShader*> added;
  for (int i = 0; i < 3; ++i) {
    added.push_back(list.add(builtProgram()));
    ASSERT_NE(added.back(), nullptr);
  }
  ASSERT_EQ(list.size(), 3u);
  for (size_t i = 0; i < added.size(); ++i) {
    const auto id = static_cast<unsigned int>(added[i]->getShaderID());
    EXPECT_EQ(list.find(id), added[i]);
    EXPECT_EQ(&list[i], added[i]) << "kept in the order added";
  }
  const unsigned int missing = static_cast<unsigned int>(added.back()->getShaderID()) + 1000u;
  EXPECT_EQ(list.find(missing), nullptr);
  EXPECT_EQ(list.find(0u), nullptr) << "no program has id 0";
  const GLShaderList& read_only = list;
  EXPECT_EQ(read_only.find(static_cast<unsigned int>(added[1]->getShaderID())), added[1]);
}

TEST_F(GLShaderListTest, RefusesPastItsLimitWithOneLogLineAndKeepsItsPointers) {
  GLShaderList list;
  GLShader* first = list.add(builtProgram());
  ASSERT_NE(first, nullptr);
  const int first_id = first->getShaderID();
  while (!list.full()) {
    testing::internal::CaptureStdout();
    const bool room = list.roomForAnother();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "room is not worth a line";
    ASSERT_TRUE(room);
    ASSERT_NE(list.add(builtProgram()), nullptr);
  }
  EXPECT_EQ(list.size(), GLShaderList::MAX_SHADERS);
  EXPECT_EQ(first, &list[0]) << "filling the list moved nothing";
  EXPECT_EQ(first->getShaderID(), first_id);

  GLShader extra = builtProgram();
  const int extra_id = extra.getShaderID();
  const std::string line = "KIVO SHADER error: initPixelShader: shader list full (" +
                           std::to_string(GLShaderList::MAX_SHADERS) +
                           " programs); shader not built\n";
  // Asking and adding are refused alike, each with the one line.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(list.roomForAnother());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
  testing::internal::CaptureStdout();
  EXPECT_EQ(list.add(std::move(extra)), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
  EXPECT_EQ(list.size(), GLShaderList::MAX_SHADERS);
  EXPECT_EQ(list.find(static_cast<unsigned int>(extra_id)), nullptr);
}

TEST_F(GLShaderListTest, ClearDeletesTheProgramsAndMakesRoomAgain) {
  GLShaderList list;
  GLShader* kept = list.add(builtProgram());
  ASSERT_NE(kept, nullptr);
  const auto id = static_cast<GLuint>(kept->getShaderID());
  ASSERT_EQ(glIsProgram(id), GL_TRUE);
  list.clear();
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(glIsProgram(id), GL_FALSE) << "the program went with the list";
  EXPECT_EQ(list.find(id), nullptr);
  EXPECT_NE(list.add(builtProgram()), nullptr);
}

// Each renderer keeps the programs it built: one built into another list is
// not found through it, and its own sprite program is its first entry.
TEST_F(GLShaderListTest, ARenderersListIsItsOwn) {
  const GLShaderList& programs = renderer->shaderList();
  ASSERT_EQ(programs.size(), 1u) << "the sprite program";
  EXPECT_EQ(renderer->findShader(programs[0].getShaderID()), &programs[0]);
  GLShaderList elsewhere;
  GLShader* other = elsewhere.add(builtProgram());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(renderer->findShader(other->getShaderID()), nullptr);
  const int id = renderer->initPixelShader(FRAGMENT);
  ASSERT_GT(id, 0);
  EXPECT_EQ(programs.size(), 2u);
  EXPECT_EQ(elsewhere.size(), 1u);
  EXPECT_EQ(elsewhere.find(static_cast<unsigned int>(id)), nullptr);
}

} // namespace
} // namespace kivotest
