#include "Engine/Shader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A program whose table the test fills, as a backend's mapping would.
class MappedShader : public KIVO::SHADER_LIB::Shader {
public:
  void map(const std::string& name) { uniforms[name] = std::make_unique<KIVO::Value<float>>(); }
};

TEST(Shader, GetUniformFindsMappedNamesAndSaysWhenANameIsNot) {
  MappedShader shader;
  shader.map("tint");
  shader.map("abcdefghijklmno");
  struct Case {
    std::string name;
    bool found;
    std::string line; // the whole log
  };
  const Case cases[] = {
      {"tint", true, ""},
      {"abcdefghijklmno", true, ""},
      {"Tint", false, "KIVO SHADER error: getUniform: no uniform \"Tint\" is mapped\n"},
      {"abcdefghijklmnop", false,
       "KIVO SHADER error: getUniform: no uniform \"abcdefghijklmnop\" is mapped\n"},
      {"", false, "KIVO SHADER error: getUniform: no uniform \"\" is mapped\n"},
      {"two\nlines", false,
       "KIVO SHADER error: getUniform: no uniform \"two\\nlines\" is mapped\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    KIVO::ValueBase* uniform = shader.getUniform(c.name);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.name;
    EXPECT_EQ(uniform != nullptr, c.found) << c.name;
  }
}

} // namespace
