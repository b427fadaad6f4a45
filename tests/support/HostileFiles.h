#pragma once

#include <cstdint>
#include <string>

// Small files that claim huge contents, made in memory at test time: the
// bombs players' folders may hold. Each stays small on disk however large
// the contents it declares.
namespace kivotest {
// A grey 8-bit PNG of width x height black pixels, complete and valid.
std::string blackPng(uint32_t width, uint32_t height);

// A zip archive with one deflated entry `name` of `bytes` zero bytes
// (bytes a multiple of 1 MiB).
std::string zerosZip(const std::string& name, uint64_t bytes);

// A zip archive with one empty file `depth` folders deep below `top`:
// top/d/d/.../d/end.txt.
std::string nestedZip(const std::string& top, int depth);

// Peak resident memory of this process so far, in bytes.
uint64_t peakResidentBytes();
} // namespace kivotest
