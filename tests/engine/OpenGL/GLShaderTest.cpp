/*
 * Compiles, links and moves shader programs on a real OpenGL 4.1 context and compares the
 * wrapper's answers with what the driver reports. One hidden window is created for the suite and
 * shared, so GL state set by one test carries over to the next. A successful compile() prints a
 * uniform report to standard output, which tests capture either to keep it off the console or to
 * check its text. Uniforms are written through getUniform(name)->set() and read back with
 * glGetUniform calls, which covers the upload and not just the stored copy.
 */
#include "Engine/OpenGL/GLShader.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KIVO::SHADER_LIB::GLShader;

// A hidden 4.1 core window whose context stays current for the whole suite.
class GLShaderTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!glfwInit()) {
      // Returning early leaves window null, and SetUp then fails each test with a message instead
      // of letting it call OpenGL without a context.
      return;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(64, 64, "shader test", nullptr, nullptr);
    if (window == nullptr) {
      return;
    }
    glfwMakeContextCurrent(window);
    // Makes GLEW load entry points in a core context, where older releases miss some by relying on
    // the extension string that core profiles removed.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
      glfwDestroyWindow(window);
      window = nullptr;
      return;
    }
    // glewInit can itself leave an error behind in a core context. The queue is emptied here
    // because later tests expect glGetError to return GL_NO_ERROR.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  static void TearDownTestSuite() {
    if (window != nullptr) {
      glfwDestroyWindow(window);
      window = nullptr;
    }
    glfwTerminate();
  }
  void SetUp() override { ASSERT_NE(window, nullptr) << "no OpenGL 4.1 context (is DISPLAY set?)"; }

  static GLFWwindow* window;
};
GLFWwindow* GLShaderTest::window = nullptr;

// Each uniform here and in FRAGMENT feeds the output, as the linker may drop unused ones from the
// active list. Two here and nine there make the 11 that the report test counts; unmapped3, a mat3,
// is the one that gets no table entry, which leaves 10 names.
const char* VERTEX = R"(#version 410 core
layout (location = 0) in vec2 position;
uniform mat4 model;
uniform mat3 unmapped3;
void main() {
  vec3 p = unmapped3 * vec3(position, 1.0);
  gl_Position = model * vec4(p.xy, 0.0, 1.0);
}
)";

// Uniform names are chosen so that the driver's active order is unlikely to be sorted.
const char* FRAGMENT = R"(#version 410 core
uniform sampler2D image;
uniform float zeta;
uniform vec4 tint;
uniform vec2 offset;
uniform vec3 colour;
uniform int count;
uniform bvec2 flags;
uniform mat2 swirl;
uniform float abcdefghijklmnopqrst;
out vec4 frag;
void main() {
  vec4 c = texture(image, offset) * tint;
  if (flags.x && flags.y) c.rgb += colour;
  c.xy = swirl * c.xy;
  frag = c * zeta * float(count) + vec4(abcdefghijklmnopqrst);
}
)";

const char* BROKEN_FRAGMENT = R"(#version 410 core
out vec4 frag;
void main() { frag = vec4(1.0) this is not glsl }
)";

const char* PLAIN_VERTEX = R"(#version 410 core
layout (location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";

const char* PLAIN_FRAGMENT = R"(#version 410 core
out vec4 frag;
void main() { frag = vec4(1.0); }
)";

// The report lines written for each active uniform ("Uniform #i Type: t Name: n").
std::vector<std::string> perUniformLines(const std::string& out) {
  std::vector<std::string> found;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // The closing table also has lines starting with "Uniform #", such as Uniform #1 "colour", but
    // they carry no type, so the two further searches leave them out.
    if (line.rfind("Uniform #", 0) == 0 && line.find(" Type: ") != std::string::npos &&
        line.find(" Name: ") != std::string::npos) {
      found.push_back(line);
    }
  }
  return found;
}

// Names of every live shader object among the first few hundred.
std::vector<GLuint> liveShaderObjects() {
  std::vector<GLuint> live;
  // OpenGL offers no list of its objects, so names 1 to 299 are probed. Programs share the same
  // number range but answer false to glIsShader. The result is in rising order, so two snapshots
  // can be compared directly.
  for (GLuint name = 1; name < 300; ++name) {
    if (glIsShader(name)) {
      live.push_back(name);
    }
  }
  return live;
}

TEST_F(GLShaderTest, BrokenFragmentPrintsTheCompileErrorAndLeavesNoStage) {
  // Taken before the compile, so shader objects that already exist do not count; the equality at
  // the end fails if the good vertex stage or the broken fragment stage is left behind.
  const std::vector<GLuint> before = liveShaderObjects();
  GLShader shader;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(shader.compile(PLAIN_VERTEX, BROKEN_FRAGMENT, nullptr));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("| ERROR::SHADER: compile-time error: Type: FRAGMENT\n", 0), 0u) << out;
  EXPECT_NE(out.find("\n -- --------------------------------------------------- -- \n"),
            std::string::npos)
      << out;
  EXPECT_EQ(shader.getShaderID(), 0);
  EXPECT_EQ(liveShaderObjects(), before);
}

TEST_F(GLShaderTest, LinkErrorIsReportedAsProgramError) {
  // Compiles, but the declared function is defined nowhere.
  const char* needs_input = R"(#version 410 core
vec4 nowhere();
out vec4 frag;
void main() { frag = nowhere(); }
)";
  GLShader shader;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(shader.compile(PLAIN_VERTEX, needs_input, nullptr));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("| ERROR::GLShader: Link-time error: Type: PROGRAM\n", 0), 0u) << out;
}

TEST_F(GLShaderTest, UniformTableHasTheMappedTypesUnderTheirNames) {
  GLShader shader;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(shader.compile(VERTEX, FRAGMENT, nullptr));
  const std::string out = testing::internal::GetCapturedStdout();

  struct Entry {
    const char* name;
    const std::type_info& type;
  };
  // get() hands back a std::any holding a pointer to the stored value, hence the pointer types.
  // The sampler is an int like count, since a sampler uniform is set to a texture unit number.
  const Entry entries[] = {
      {"image", typeid(int*)},
      {"zeta", typeid(float*)},
      {"tint", typeid(KIVO::SHADER_LIB::Uniformv4f*)},
      {"offset", typeid(KIVO::SHADER_LIB::Uniformv2f*)},
      {"colour", typeid(KIVO::SHADER_LIB::Uniformv3f*)},
      {"count", typeid(int*)},
      {"flags", typeid(KIVO::SHADER_LIB::Uniformv2b*)},
      {"swirl", typeid(KIVO::SHADER_LIB::UniformMat2*)},
      {"model", typeid(KIVO::SHADER_LIB::UniformMat4*)},
      {"abcdefghijklmno", typeid(float*)}, // 20 characters cut to 15
  };
  for (const Entry& entry : entries) {
    KIVO::ValueBase* uniform = shader.getUniform(entry.name);
    ASSERT_NE(uniform, nullptr) << entry.name;
    EXPECT_EQ(uniform->get().type(), entry.type) << entry.name;
  }
  EXPECT_EQ(shader.getUniform("unmapped3"), nullptr);
  // The table key is the shortened name, and lookup does not shorten what it is asked for, so the
  // full 20 characters find nothing.
  EXPECT_EQ(shader.getUniform("abcdefghijklmnopqrst"), nullptr);
  // The mat3 is still printed in the per-uniform lines.
  const std::vector<std::string> lines = perUniformLines(out);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            // The suffix is 28 characters: 7 for " Type: ", 5 for the number, 7
                            // for " Name: " and 9 for "unmapped3". The size check keeps the
                            // subtraction from wrapping, and the index in front is ignored because
                            // the driver picks the order.
                            return line.size() > 28 &&
                                   line.substr(line.size() - 28) == " Type: 35675 Name: unmapped3";
                          }),
            1)
      << out;
}

TEST_F(GLShaderTest, ReportListsMappedNamesInOrder) {
  GLShader shader;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(shader.compile(VERTEX, FRAGMENT, nullptr));
  const std::string out = testing::internal::GetCapturedStdout();

  const std::string id = std::to_string(shader.getShaderID());
  EXPECT_EQ(out.rfind("\n***MAPPING SHADER UNIFORMS***\nProcessing Shader #" + id +
                          "\nActive Uniforms: 11\n",
                      0),
            0u)
      << out;
  // Ten names, numbered 0 to 9 in alphabetical order, against 11 active uniforms in the header.
  // The table is compared with the end of the output, because the lines in between follow the
  // driver's order.
  const std::string table = "Finished Mappping Program ID: " + id +
                            "\n"
                            "Uniform #0 \"abcdefghijklmno\"\n"
                            "Uniform #1 \"colour\"\n"
                            "Uniform #2 \"count\"\n"
                            "Uniform #3 \"flags\"\n"
                            "Uniform #4 \"image\"\n"
                            "Uniform #5 \"model\"\n"
                            "Uniform #6 \"offset\"\n"
                            "Uniform #7 \"swirl\"\n"
                            "Uniform #8 \"tint\"\n"
                            "Uniform #9 \"zeta\"\n"
                            "***MAPPING SHADER UNIFORMS***\n\n";
  ASSERT_GE(out.size(), table.size());
  EXPECT_EQ(out.substr(out.size() - table.size()), table);
  // One per-uniform line for each of the eleven active uniforms.
  EXPECT_EQ(perUniformLines(out).size(), 11u) << out;
}

TEST_F(GLShaderTest, SettingAMappedUniformUploadsIt) {
  GLShader shader;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(shader.compile(VERTEX, FRAGMENT, nullptr));
  testing::internal::GetCapturedStdout();
  const GLuint program = static_cast<GLuint>(shader.getShaderID());

  shader.getUniform("zeta")->set(std::any(2.5f));
  shader.getUniform("abcdefghijklmno")->set(std::any(7.0f));
  shader.getUniform("tint")->set(std::any(KIVO::SHADER_LIB::Uniformv4f{0.1f, 0.2f, 0.3f, 0.4f}));
  shader.getUniform("count")->set(std::any(5));
  shader.getUniform("swirl")->set(std::any(KIVO::SHADER_LIB::UniformMat2{{{1, 2}, {3, 4}}}));

  float value = 0;
  glGetUniformfv(program, glGetUniformLocation(program, "zeta"), &value);
  EXPECT_EQ(value, 2.5f);
  // The driver knows the uniform by its full name while the table uses the 15-character one; the
  // value set under the short name must arrive here.
  glGetUniformfv(program, glGetUniformLocation(program, "abcdefghijklmnopqrst"), &value);
  EXPECT_EQ(value, 7.0f);
  float tint[4] = {};
  glGetUniformfv(program, glGetUniformLocation(program, "tint"), tint);
  EXPECT_EQ(tint[3], 0.4f);
  GLint count = 0;
  glGetUniformiv(program, glGetUniformLocation(program, "count"), &count);
  EXPECT_EQ(count, 5);
  float swirl[4] = {};
  glGetUniformfv(program, glGetUniformLocation(program, "swirl"), swirl);
  EXPECT_EQ(std::vector<float>(swirl, swirl + 4), (std::vector<float>{1, 2, 3, 4}));

  // Points at the table's own storage, so it is read again after the refused set() to show the old
  // value kept. std::any(3) holds an int, which any_cast does not convert to float.
  auto* stored = std::any_cast<float*>(shader.getUniform("zeta")->get());
  EXPECT_EQ(*stored, 2.5f);
  // A value of the wrong type is refused and changes nothing.
  EXPECT_THROW(shader.getUniform("zeta")->set(std::any(3)), std::bad_any_cast);
  EXPECT_EQ(*stored, 2.5f);
  glGetUniformfv(program, glGetUniformLocation(program, "zeta"), &value);
  EXPECT_EQ(value, 2.5f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLShaderTest, VectorsAndMatricesReadBackAsSet) {
  GLShader shader;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(shader.compile(VERTEX, FRAGMENT, nullptr));
  testing::internal::GetCapturedStdout();
  const GLuint program = static_cast<GLuint>(shader.getShaderID());
  const auto floats = [program](const char* name, size_t count) {
    // Room for the largest case, a mat4 of 16 floats, as glGetUniformfv writes as many as the
    // uniform has. The -1 filler shows up in the comparison if nothing was written.
    std::vector<float> values(16, -1.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
    values.resize(count);
    return values;
  };
  const auto ints = [program](const char* name) {
    GLint values[2] = {-1, -1};
    glGetUniformiv(program, glGetUniformLocation(program, name), values);
    return std::vector<int>{values[0], values[1]};
  };

  // Every element different, so a transposed or shuffled upload shows.
  KIVO::SHADER_LIB::UniformMat4 model{};
  std::vector<float> column_major;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      // Numbers the elements 1 to 16 in upload order: column 2, row 1 gets 2 * 4 + 1 + 1 = 10. A
      // transposed upload would put 7 there, the value of column 1, row 2.
      model[column][row] = static_cast<float>(column * 4 + row + 1);
      column_major.push_back(model[column][row]);
    }
  }
  shader.getUniform("model")->set(std::any(model));
  EXPECT_EQ(floats("model", 16), column_major);

  shader.getUniform("offset")->set(std::any(KIVO::SHADER_LIB::Uniformv2f{0.25f, -3.5f}));
  EXPECT_EQ(floats("offset", 2), (std::vector<float>{0.25f, -3.5f}));
  shader.getUniform("colour")->set(std::any(KIVO::SHADER_LIB::Uniformv3f{0.1f, 0.5f, 0.9f}));
  EXPECT_EQ(floats("colour", 3), (std::vector<float>{0.1f, 0.5f, 0.9f}));

  // Set both ways round, so swapped components or one stuck at its old value would fail.
  shader.getUniform("flags")->set(std::any(KIVO::SHADER_LIB::Uniformv2b{true, false}));
  EXPECT_EQ(ints("flags"), (std::vector<int>{1, 0}));
  shader.getUniform("flags")->set(std::any(KIVO::SHADER_LIB::Uniformv2b{false, true}));
  EXPECT_EQ(ints("flags"), (std::vector<int>{0, 1}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLShaderTest, MovingTransfersTheProgram) {
  std::vector<GLShader> list;
  GLuint program = 0;
  {
    // This shader is destroyed at the end of the block. Had the move left it the id, its
    // destructor would delete the program and the glIsProgram check after the block would fail.
    GLShader shader;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(shader.compile(PLAIN_VERTEX, PLAIN_FRAGMENT, nullptr));
    testing::internal::GetCapturedStdout();
    program = static_cast<GLuint>(shader.getShaderID());
    list.push_back(std::move(shader));
    EXPECT_EQ(shader.getShaderID(), 0);
  }
  EXPECT_TRUE(glIsProgram(program));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0] == program);
  EXPECT_FALSE(list[0] == program + 1000);

  GLShader target;
  target = std::move(list[0]);
  EXPECT_TRUE(target == program);
  EXPECT_EQ(list[0].getShaderID(), 0);
  list.clear();
  EXPECT_TRUE(glIsProgram(program));
}

TEST_F(GLShaderTest, AttributeLocations) {
  GLShader shader;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(shader.compile(PLAIN_VERTEX, PLAIN_FRAGMENT, nullptr));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(shader.getLocation("position"), 0);
  EXPECT_EQ(shader.getLocation("uvs"), -1);
}

TEST_F(GLShaderTest, SingleStagePrograms) {
  GLShader none;
  EXPECT_FALSE(none.compile(GL_FRAGMENT_SHADER, nullptr));
  EXPECT_EQ(none.getShaderID(), 0);

  const char* separable = R"(#version 410 core
uniform vec4 tint;
layout (location = 0) out vec4 frag;
void main() { frag = tint; }
)";
  GLShader fragment;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(fragment.compile(GL_FRAGMENT_SHADER, separable));
  testing::internal::GetCapturedStdout();
  EXPECT_NE(fragment.getUniform("tint"), nullptr);

  GLuint pipeline = 0;
  glGenProgramPipelines(1, &pipeline);
  // Attaches the program to the pipeline object; asking the pipeline for its fragment stage then
  // returns the program's id, where a fresh pipeline would give 0.
  fragment.use(pipeline);
  GLint attached = 0;
  glGetProgramPipelineiv(pipeline, GL_FRAGMENT_SHADER, &attached);
  EXPECT_EQ(attached, fragment.getShaderID());
  glDeleteProgramPipelines(1, &pipeline);

  GLShader broken;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(broken.compile(GL_FRAGMENT_SHADER, BROKEN_FRAGMENT));
  const std::string out = testing::internal::GetCapturedStdout();
  // A single-stage build reports a syntax error as a link error of the program, unlike the
  // two-source compile(), which names the FRAGMENT stage.
  EXPECT_EQ(out.rfind("| ERROR::GLShader: Link-time error: Type: PROGRAM\n", 0), 0u) << out;
}

TEST_F(GLShaderTest, LoadFromRealFiles) {
  const std::string vertex_path = testing::TempDir() + "kivo_shader_test.vert";
  const std::string fragment_path = testing::TempDir() + "kivo_shader_test.frag";
  // The temporary stream closes at the end of the statement, so the text is written out before
  // loadShaderFromFile reads it.
  std::ofstream(vertex_path) << PLAIN_VERTEX;
  std::ofstream(fragment_path) << PLAIN_FRAGMENT;

  GLShader shader;
  testing::internal::CaptureStdout();
  shader.loadShaderFromFile(vertex_path.c_str(), fragment_path.c_str(), nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_NE(shader.getShaderID(), 0);

  GLShader missing;
  testing::internal::CaptureStdout();
  missing.loadShaderFromFile(vertex_path.c_str(), "/nonexistent/shader.frag", nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  // A missing file is just an empty source: only the compile error is reported.
  EXPECT_EQ(out.find("Failed to read shader files"), std::string::npos) << out;
  EXPECT_EQ(out.rfind("| ERROR::SHADER: compile-time error: Type: FRAGMENT\n", 0), 0u) << out;
  EXPECT_EQ(missing.getShaderID(), 0);
  // Removed last, since the second load reuses the vertex file so that the missing fragment is its
  // only fault.
  std::remove(vertex_path.c_str());
  std::remove(fragment_path.c_str());
}

TEST_F(GLShaderTest, UseMakesTheProgramCurrent) {
  GLShader shader;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(shader.compile(PLAIN_VERTEX, PLAIN_FRAGMENT, nullptr));
  testing::internal::GetCapturedStdout();
  shader.use();
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, shader.getShaderID());
  // Unbinds the program, as the context is shared and OpenGL puts off deleting a program that is
  // still current.
  glUseProgram(0);
}

} // namespace
