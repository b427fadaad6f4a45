#include "Mp3Writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int CHUNK = 8192;        // samples handed to the encoder at a time
constexpr int ENCODER_QUALITY = 5; // 0 best and slowest, 9 worst and fastest

} // namespace

std::vector<unsigned char> encodeMp3(const Track& track, int kilobits_per_second) {
  lame_global_flags* lame = lame_init();
  if (lame == nullptr) {
    std::fprintf(stderr, "assetgen: the MP3 encoder failed to start\n");
    return {};
  }
  lame_set_in_samplerate(lame, Track::SAMPLE_RATE);
  lame_set_out_samplerate(lame, Track::SAMPLE_RATE);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, kilobits_per_second);
  lame_set_quality(lame, ENCODER_QUALITY);
  // No Xing frame: plain frames only, so every build writes the same bytes.
  lame_set_bWriteVbrTag(lame, 0);
  std::vector<unsigned char> out;
  if (lame_init_params(lame) < 0) {
    std::fprintf(stderr, "assetgen: the MP3 encoder rejected its settings\n");
    lame_close(lame);
    return out;
  }
  const std::vector<float>& samples = track.samples();
  // Worst case from the encoder's documentation: 1.25 x samples + 7200.
  std::vector<unsigned char> buffer(CHUNK * 5 / 4 + 7200);
  for (size_t at = 0; at < samples.size(); at += CHUNK) {
    const int count = static_cast<int>(std::min<size_t>(CHUNK, samples.size() - at));
    const int written = lame_encode_buffer_ieee_float(
        lame, samples.data() + at, nullptr, count, buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) {
      std::fprintf(stderr, "assetgen: MP3 encoding failed (error %d)\n", written);
      lame_close(lame);
      return {};
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + written);
  }
  const int tail = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
  if (tail > 0) {
    out.insert(out.end(), buffer.begin(), buffer.begin() + tail);
  }
  lame_close(lame);
  return out;
}
