/*
 * Makes sine tones in memory and returns them as the bytes of a WAV, MP3 or Ogg Vorbis file. Each
 * of the three public functions starts from the mono float samples of sine(). The WAV writer lays
 * out its header and 16-bit samples by hand through little(), while the other two pass the samples
 * to LAME or libvorbis. Both encoders hold audio back, so each must be flushed after the last
 * sample and before its state is released.
 */
#include "audio/ToneFiles.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kivotest {
namespace {
constexpr int RATE = 44100;
constexpr double AMPLITUDE = 0.25; // of full scale

// The sample count is cut to a whole number: 0.5 seconds gives 22050 samples, and 0 seconds gives
// an empty vector.
std::vector<float> sine(double seconds, double frequency) {
  std::vector<float> samples(static_cast<size_t>(seconds * RATE));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(AMPLITUDE * std::sin(2.0 * M_PI * frequency * i / RATE));
  }
  return samples;
}

// Appends the lowest `bytes` bytes of the value, least significant first, as RIFF requires on any
// host: 44100 is 0xAC44, so four bytes come out as 44 AC 00 00.
void little(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  }
}
} // namespace

std::string wavTone(double seconds, double frequency) {
  const std::vector<float> samples = sine(seconds, frequency);
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::string wav = "RIFF";
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format block and 8 of
  // data block header. One second has 88200 data bytes, so 88236 is written.
  little(wav, 36 + data_bytes, 4);
  wav += "WAVEfmt ";
  little(wav, 16, 4);       // format block size
  little(wav, 1, 2);        // PCM
  little(wav, 1, 2);        // mono
  little(wav, RATE, 4);     // frames per second
  little(wav, RATE * 2, 4); // bytes per second
  little(wav, 2, 2);        // bytes per frame
  little(wav, 16, 2);       // bits per sample
  wav += "data";
  little(wav, data_bytes, 4);
  for (float sample : samples) {
    // The step through int16_t keeps the sign as two's complement bits, so -1 is stored as FF FF;
    // converting a negative float straight to an unsigned type is undefined.
    little(wav, static_cast<uint16_t>(static_cast<int16_t>(sample * 32767.0f)), 2);
  }
  return wav;
}

std::string mp3Tone(double seconds, double frequency) {
  const std::vector<float> samples = sine(seconds, frequency);
  std::vector<short> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    pcm[i] = static_cast<short>(samples[i] * 32767.0f);
  }
  const int count = static_cast<int>(pcm.size());
  lame_t encoder = lame_init();
  lame_set_in_samplerate(encoder, RATE);
  lame_set_num_channels(encoder, 1);
  lame_set_mode(encoder, MONO);
  lame_set_brate(encoder, 64);
  lame_set_bWriteVbrTag(encoder, 0);
  // Applies the settings above, so it has to follow them and precede the first encode call.
  lame_init_params(encoder);
  // LAME's documented worst case, 1.25 bytes a sample plus 7200: one second reserves 62325 bytes.
  std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
  int bytes = lame_encode_buffer(encoder, pcm.data(), pcm.data(), count, mp3.data(),
                                 static_cast<int>(mp3.size()));
  // The flush writes behind the bytes already encoded, so it gets the advanced pointer and only
  // the room that is left.
  bytes += lame_encode_flush(encoder, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
  lame_close(encoder);
  return std::string(reinterpret_cast<const char*>(mp3.data()), static_cast<size_t>(bytes));
}

std::string oggTone(double seconds, double frequency) {
  const std::vector<float> samples = sine(seconds, frequency);
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, 1, RATE, 0.3f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::string ogg;
  ogg_page page;
  // The page only points into memory owned by the stream, so header and body are copied before the
  // next call on it.
  auto takePage = [&] {
    ogg.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    ogg.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &comments, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  // Flushing, rather than waiting for full pages, makes the first audio packet start on a fresh
  // page, as Vorbis in Ogg requires.
  while (ogg_stream_flush(&stream, &page) != 0) {
    takePage();
  }

  // Moves every block that is ready through analysis and bitrate management into packets, and
  // keeps the pages that have filled up. A partly filled page stays in the stream.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          takePage();
        }
      }
    }
  };
  constexpr size_t STEP = 1024;
  for (size_t at = 0; at < samples.size(); at += STEP) {
    const size_t n = std::min(STEP, samples.size() - at);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    std::copy(samples.begin() + static_cast<long>(at), samples.begin() + static_cast<long>(at + n),
              buffer[0]);
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  // Writing zero samples marks the end, which lets the second drain() get the remaining blocks
  // out; the flush after it collects the last, partly filled page.
  vorbis_analysis_wrote(&dsp, 0); // end of stream
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) {
    takePage();
  }

  // Released in reverse order of set-up, because the block refers to the DSP state and that refers
  // to the info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return ogg;
}
} // namespace kivotest
