#pragma once

#include <cstddef>
#include <string>

namespace KIVO {

// Hands `size` bytes to the browser as a file download named `name` (the
// browser saves it where the player's downloads go, or asks). False, with the
// browser's reason in `why`, when the page cannot start a download.
bool offerDownload(const std::string& name, const char* mime_type, const void* bytes, size_t size,
                   std::string& why);

} // namespace KIVO
