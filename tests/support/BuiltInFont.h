#pragma once

// The engine's built-in font file, embedded in the engine at build time.
namespace KIVO {
extern const unsigned char Hermit_medium_otf[];
extern const unsigned int Hermit_medium_otf_len;
} // namespace KIVO
