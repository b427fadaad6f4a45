#pragma once

namespace KIVO {

// The sprite program's vertex stage. Each instance carries its model matrix,
// its colour and its own six (u, v) pairs, so sprites with different source
// rectangles or flips share one instanced draw; gl_VertexID picks the pair of
// the quad vertex being processed.
inline constexpr const char* vs_instancing = R"(
#version 410 core

layout (location = 0) in vec2 position;
layout (location = 2) in vec4 colour;
layout (location = 3) in mat4 model_matrix;
layout (location = 7) in mat3x4 uvs;

uniform shader_data
{
    mat4 projection;
};

out VertexData
{
    vec2    uvs;
    vec4    rgba;
}  vs_out;

// 0 for a sprite, 1 for a solid shape, 2 for a disc: kept in the model
// matrix's third column, which never moves a vertex of the flat quad.
// Outside the block, so pixel shaders that do not read it still link.
flat out float slot_kind;

void main()
{
    // Ensure non sub-pixel placement of vertices
    vec4 translation = vec4(model_matrix[3]);
    translation[0] = floor(translation[0] + 0.5);
    translation[1] = floor(translation[1] + 0.5);

    // Calculate the final pixel position
    gl_Position = projection * (mat4(model_matrix[0],
                                     model_matrix[1],
                                     model_matrix[2],
                                     translation) *
                                vec4(position.xy, 0.0, 1.0));

    // Pass the per-instance color through to the fragment shader.
    vs_out.rgba = colour;

    // Two (u, v) pairs per column: vertex n uses column n / 2.
    vec4 pairs = uvs[gl_VertexID / 2];
    vs_out.uvs = (gl_VertexID % 2 == 0) ? pairs.xy : pairs.zw;
    slot_kind = model_matrix[2][0];
}
)";

// The sprite program's default fragment stage: tint times texel; shapes use
// white instead of the texel, a disc with an edge one pixel soft.
//
// A draw without shapes uses fs_instancing_sprites instead: the shape terms,
// although unused by sprites, cost a software rasteriser as much again per
// fragment and keep it off its fast paths for plain textured quads.
inline constexpr const char* fs_instancing = R"(
#version 410 core
in VertexData
{
    vec2    uvs;
    vec4    rgba;
} fs_in;
flat in float slot_kind;

uniform sampler2D image;
out vec4 color;

void main()
{
    // Sampled and differentiated outside any branch: both need every
    // fragment of the quad.
    vec4 texel = texture(image, fs_in.uvs);
    float from_centre = length(fs_in.uvs * 2.0 - 1.0);
    float coverage = clamp((1.0 - from_centre) / max(fwidth(from_centre), 1e-4) + 0.5, 0.0, 1.0);
    vec4 solid = vec4(1.0, 1.0, 1.0, slot_kind > 1.5 ? coverage : 1.0);
    color = fs_in.rgba * (slot_kind > 0.5 ? solid : texel);
}
)";

// Tint times texel: what fs_instancing draws for a sprite, alone.
inline constexpr const char* fs_instancing_sprites = R"(
#version 410 core
in VertexData
{
    vec2    uvs;
    vec4    rgba;
} fs_in;

uniform sampler2D image;
out vec4 color;

void main()
{
    color = fs_in.rgba * texture(image, fs_in.uvs);
}
)";

} // namespace KIVO
