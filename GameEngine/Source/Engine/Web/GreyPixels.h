#pragma once

namespace KIVO {

// The RGBA form of width x height grey pixels (`channels` 1: grey; 2: grey
// and opacity), as the desktop's sampler reads them: grey in red, green and
// blue, opacity from the second channel or opaque. WebGL 2 cannot swizzle a
// texture's channels, so grey pictures are stored this way there. The
// result lives in one buffer kept for the next call (no allocation once it
// is large enough), valid until then.
const unsigned char* spreadGrey(const unsigned char* grey, int width, int height, int channels);

} // namespace KIVO
