#pragma once

namespace KIVO {

// The vertex drawer's program. Corners arrive in clip space with w = 1 and
// every output varies smoothly across the triangle (nothing flat): what a
// software rasteriser needs to fill two triangles forming an axis-aligned
// rectangle as one rectangle.
inline constexpr const char* vs_vertices = R"(
#version 410 core

layout (location = 0) in vec2 position;
layout (location = 1) in vec2 uv;
layout (location = 2) in vec4 colour;

out vec2 frag_uv;
out vec4 frag_colour;

void main()
{
    gl_Position = vec4(position, 0.0, 1.0);
    frag_uv = uv;
    frag_colour = colour;
}
)";

// Tint times texel, premultiplied here so that the blend adds it as it is.
inline constexpr const char* fs_vertices = R"(
#version 410 core

in vec2 frag_uv;
in vec4 frag_colour;

uniform sampler2D image;
out vec4 color;

void main()
{
    vec4 c = frag_colour * texture(image, frag_uv);
    color = vec4(c.rgb * c.a, c.a);
}
)";

} // namespace KIVO
