#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Engine/OpenGL/Shaders/InstancingShaders.h"
#include "Engine/OpenGL/Shaders/TextShaders.h"
#include "Engine/Web/ESShaderSource.h"

namespace {

struct Case {
  const char* what;
  std::string source;
  std::string expected;
};

// Failures name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

const std::string ES_HEADER = "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                              "precision highp sampler2D;\n";

class ESShaderSourceTest : public ::testing::TestWithParam<Case> {};

TEST_P(ESShaderSourceTest, RewritesTheStage) {
  EXPECT_EQ(KIVO::esShaderSource(GetParam().source), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ESShaderSourceTest,
    ::testing::Values(
        Case{"version line replaced, blank lines before it dropped",
             "\n#version 410 core\nvoid main() {}\n", ES_HEADER + "void main() {}\n"},
        Case{"no version line: the header comes first", "void main() {}\n",
             ES_HEADER + "void main() {}\n"},
        Case{"already OpenGL ES: unchanged", "#version 300 es\nvoid main() {}\n",
             "#version 300 es\nvoid main() {}\n"},
        Case{"output block flattened, uses renamed",
             "#version 410 core\nout VertexData\n{\n    vec2    uvs;\n    vec4 rgba;\n}  vs_out;\n"
             "void main() { vs_out.uvs = vec2(0.0); vs_out . rgba = vec4(1.0); }\n",
             ES_HEADER + "out vec2 VertexData_uvs;\nout vec4 VertexData_rgba;\n\n"
                         "void main() { VertexData_uvs = vec2(0.0); VertexData_rgba = vec4(1.0); }\n"},
        Case{"input block meets the output by the block's name",
             "#version 410 core\nin VertexData { vec2 uvs; } fs_in;\nout vec4 c;\n"
             "void main() { c = vec4(fs_in.uvs, 0.0, 1.0); }\n",
             ES_HEADER + "in vec2 VertexData_uvs;\n\nout vec4 c;\n"
                         "void main() { c = vec4(VertexData_uvs, 0.0, 1.0); }\n"},
        Case{"flat block keeps its qualifier on each member",
             "#version 410 core\nflat out Ids { int id; } ids;\nvoid main() { ids.id = 1; }\n",
             ES_HEADER + "flat out int Ids_id;\n\nvoid main() { Ids_id = 1; }\n"},
        Case{"dual-source index dropped from the output layout",
             "#version 410 core\nlayout  (location = 0, index = 0) out vec4 color;\n",
             ES_HEADER + "layout  (location = 0) out vec4 color;\n"},
        Case{"uniform blocks stay blocks",
             "#version 410 core\nuniform shader_data\n{\n    mat4 projection;\n};\n",
             ES_HEADER + "uniform shader_data\n{\n    mat4 projection;\n};\n"}));

// The engine's own stages leave no desktop-only construct behind.
TEST(ESShaderSourceEngineStages, NoBlockOrIndexLeft) {
  for (const char* stage : {KIVO::vs_instancing, KIVO::fs_instancing, KIVO::fs_instancing_sprites,
                            KIVO::vs_text, KIVO::fs_text}) {
    const std::string es = KIVO::esShaderSource(stage);
    EXPECT_EQ(es.find("#version 410"), std::string::npos) << es;
    EXPECT_EQ(es.find("VertexData\n{"), std::string::npos) << es;
    EXPECT_EQ(es.find("vs_out."), std::string::npos) << es;
    EXPECT_EQ(es.find("fs_in."), std::string::npos) << es;
    EXPECT_EQ(es.find("index ="), std::string::npos) << es;
    EXPECT_EQ(es.rfind(ES_HEADER, 0), 0u) << es;
  }
}

} // namespace
