#pragma once

#include "Track.h"

#include <vector>

// Encodes a mono track as a constant-bit-rate MP3 at the track's sample rate.
// Returns no bytes if the encoder fails.
std::vector<unsigned char> encodeMp3(const Track& track, int kilobits_per_second);
