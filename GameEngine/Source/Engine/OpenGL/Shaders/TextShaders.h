#pragma once

namespace KIVO {

// clang-format off

// Glyph quads: (x, y) in logical pixels, (u, v) in the font atlas.
inline constexpr const char* vs_text = "\n#version 410 core\n\n#define ATTR_VERTEX     0\n#define FRAG_COLOUR     0\n\nlayout (location = ATTR_VERTEX) in vec4 vertex; // <vec2 pos, vec2 tex>\nout vec2 TexCoords;\n\nuniform shader_data\n{\n    mat4 projection;\n};\n\nvoid main()\n{\n    gl_Position = projection * vec4(vertex.xy, 0.0, 1.0);\n    TexCoords = vertex.zw;\n}  \n";

// The atlas's red channel is the glyph coverage; times the text's opacity
// it becomes the alpha.
inline constexpr const char* fs_text = "\n#version 410 core\n\n#define ATTR_VERTEX     0\n#define UNIF_TEXTURE    1\n#define UNIF_TXT_COLOUR 0\n#define FRAG_COLOUR     0\n\nin vec2 TexCoords;\nuniform sampler2D text;\nuniform vec3 textColor;\nuniform float textOpacity;\nlayout  (location = FRAG_COLOUR, index = 0) out vec4 color;\n\nvoid main()\n{\n    vec4 sampled = vec4(1.0, 1.0, 1.0, texture(text, TexCoords).r);\n    color = vec4(textColor, textOpacity) * sampled;\n}\n";
// clang-format on

} // namespace KIVO
