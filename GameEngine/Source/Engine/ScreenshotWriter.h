#pragma once
#include <ctime>
#include <string>

namespace KIVO {
// The file name of a screenshot taken at `when` (local time), with the
// suffix "-2", "-3"... for the second, third... taken in the same second.
std::string screenshotName(std::time_t when, int attempt);

// Encodes the picture (RGB rows, top row first) as a PNG and writes it to the
// file system's write directory under a name by date and time that no file
// there has yet. False, with one log line saying why, when it cannot.
bool writeScreenshot(const unsigned char* rgb, int width, int height);
} // namespace KIVO
