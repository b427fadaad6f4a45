#include "ExampleData.h"

#include "AssetSink.h"
#include "AtlasArt.h"
#include "CharacterArt.h"
#include "Lettering.h"
#include "ObjectArt.h"
#include "SoundArt.h"
#include "UiArt.h"
#include "WalkerArt.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace EXAMPLEDATA {
namespace {

struct Example {
  const char* name;
  std::vector<const char*> files; // below the data folder, as the program names them
};

// The atlas example's fifty pictures, as the list below names files.
std::vector<const char*> atlasFiles() {
  std::vector<const char*> files;
  for (const std::string& name : ATLASART::pictureNames()) {
    files.push_back(name.c_str());
  }
  return files;
}

// What each example's main.cpp loads; the others load nothing.
const std::vector<Example>& examples() {
  static const std::vector<Example> list = {
      {"first_sprite", {"Characters/Orrin.png"}},
      {"input", {"Characters/Orrin.png"}},
      {"sort_modes", {"white.png", "Items/coin.png", "Items/heart.png", "Objects/crate2.png"}},
      {"sound",
       {"UI/HealthBar.png", "UI/HealthBarBackground.png", "Audio/Coin.mp3", "Audio/Heart.mp3",
        "Audio/Hit_Hurt.mp3", "Audio/PowerUp.mp3", "Audio/Box.mp3", "Audio/Axe Man.mp3",
        "Audio/Going Down A Floor.mp3", "Audio/Game Music.mp3"}},
      {"shaders", {"Characters/Orrin.png", "Shaders/monochrome.frag"}},
      {"animation", {"Sheets/walker.png", "Sheets/walker.json"}},
      {"atlas", atlasFiles()},
  };
  return list;
}

// The pixel shader the shaders example loads: text, not art, so it is written
// as it stands. It gets the engine's sprite inputs (fs_in) and its texture
// (image); `tint` is the uniform the example sets.
constexpr const char* MONOCHROME_SHADER = R"(#version 410 core
// A sprite in one colour: the picture's brightness times tint, then the
// sprite's own colour and opacity, as the engine's own program applies them.
in VertexData
{
    vec2 uvs;
    vec4 rgba;
} fs_in;

uniform sampler2D image;
uniform vec3 tint;
out vec4 color;

void main()
{
    vec4 texel = texture(image, fs_in.uvs);
    float brightness = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    color = fs_in.rgba * vec4(brightness * tint, texel.a);
}
)";

// A failure is the sink's to report.
void writeShaders(AssetSink& sink) {
  const std::string text = MONOCHROME_SHADER;
  sink.bytes("Shaders/monochrome.frag", std::vector<unsigned char>(text.begin(), text.end()));
}

} // namespace

bool write(const std::string& examples_dir, const char* font_file) {
  Lettering lettering(font_file);
  if (!lettering.ready()) {
    return false;
  }
  AssetSink sink(examples_dir);
  std::map<std::string, std::vector<std::string>> copies;
  for (const Example& example : examples()) {
    const std::string folder = std::string(example.name) + "/data";
    // Nothing from an older build stays behind.
    sink.clearFolder(folder);
    for (const char* file : example.files) {
      copies[file].push_back(folder);
    }
  }
  sink.keepOnly(std::move(copies));
  // The game's own drawings and effects, of which the sink keeps the few
  // named above; the music is its shorter loop.
  CHARACTERART::drawCharacters(sink);
  OBJECTART::drawObjects(sink);
  UIART::drawInterface(sink, lettering);
  SOUNDART::writeEffects(sink);
  SOUNDART::writeVerseLoop(sink);
  writeShaders(sink);
  WALKERART::drawWalker(sink);
  ATLASART::drawPictures(sink);
  for (const std::string& missing : sink.notWritten()) {
    std::fprintf(stderr, "assetgen: no example file %s is made\n", missing.c_str());
  }
  return !sink.failed() && sink.notWritten().empty();
}

} // namespace EXAMPLEDATA
