#include "engine/Audio/ToneFiles.h"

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

std::vector<float> sine(double seconds, double frequency) {
  std::vector<float> samples(static_cast<size_t>(seconds * RATE));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(AMPLITUDE * std::sin(2.0 * M_PI * frequency * i / RATE));
  }
  return samples;
}

void little(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  }
}

// An Ogg Vorbis encoder writing into one string: the three header packets
// first, then the pages of whatever packets follow.
class OggVorbisWriter {
public:
  OggVorbisWriter(int rate, float quality) {
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 1, rate, quality);
    vorbis_comment_init(&comment);
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, 1);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    flush();
  }
  ~OggVorbisWriter() {
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  OggVorbisWriter(const OggVorbisWriter&) = delete;
  OggVorbisWriter& operator=(const OggVorbisWriter&) = delete;

  // Hands `n` mono samples (none: the end of the stream) to the encoder and
  // passes each packet it completes to `take`.
  template <class Take> void encode(const float* samples, int n, Take take) {
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, n);
      std::copy(samples, samples + n, buffer[0]);
    }
    vorbis_analysis_wrote(&dsp, n);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        take(packet);
      }
    }
  }
  // Puts a packet in the stream; its full pages go into the file.
  void add(ogg_packet& packet) {
    ogg_stream_packetin(&stream, &packet);
    while (ogg_stream_pageout(&stream, &page) != 0) {
      takePage();
    }
  }
  // Ends the pages held back, and returns the file so far.
  const std::string& flush() {
    while (ogg_stream_flush(&stream, &page) != 0) {
      takePage();
    }
    return ogg;
  }
  // Samples a long block adds.
  long longBlockStep() { return vorbis_info_blocksize(&info, 1) / 2; }

private:
  void takePage() {
    ogg.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    ogg.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  }

  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  ogg_page page;
  std::string ogg;
};
} // namespace

std::string wavTone(double seconds, double frequency) {
  const std::vector<float> samples = sine(seconds, frequency);
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::string wav = "RIFF";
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
    little(wav, static_cast<uint16_t>(static_cast<int16_t>(sample * 32767.0f)), 2);
  }
  return wav;
}

std::string wavSilence(double seconds, int rate) {
  const uint32_t data_bytes = static_cast<uint32_t>(seconds * rate);
  std::string wav = "RIFF";
  little(wav, 36 + data_bytes, 4);
  wav += "WAVEfmt ";
  little(wav, 16, 4);
  little(wav, 1, 2); // PCM
  little(wav, 1, 2); // mono
  little(wav, static_cast<uint32_t>(rate), 4);
  little(wav, static_cast<uint32_t>(rate), 4);
  little(wav, 1, 2); // bytes per frame
  little(wav, 8, 2); // bits per sample
  wav += "data";
  little(wav, data_bytes, 4);
  wav.append(data_bytes, static_cast<char>(0x80)); // unsigned silence
  return wav;
}

std::string mp3Silence(double seconds, int rate) {
  constexpr int KBPS = 8;
  const std::vector<short> pcm(static_cast<size_t>(rate) * 2, 0);
  lame_t encoder = lame_init();
  lame_set_in_samplerate(encoder, rate);
  lame_set_out_samplerate(encoder, rate);
  lame_set_num_channels(encoder, 1);
  lame_set_mode(encoder, MONO);
  lame_set_brate(encoder, KBPS);
  lame_set_bWriteVbrTag(encoder, 0);
  lame_init_params(encoder);
  const int frame_samples = lame_get_framesize(encoder);
  std::vector<unsigned char> mp3(pcm.size() * 2 + 7200);
  int bytes = lame_encode_buffer(encoder, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                 mp3.data(), static_cast<int>(mp3.size()));
  bytes += lame_encode_flush(encoder, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
  lame_close(encoder);
  // Constant bit rate without padding at these rates: every frame has one size.
  const size_t frame_bytes = static_cast<size_t>(frame_samples / 8 * KBPS * 1000 / rate);
  const size_t middle = (static_cast<size_t>(bytes) / frame_bytes / 2) * frame_bytes;
  const std::string frame(reinterpret_cast<const char*>(mp3.data()) + middle, frame_bytes);
  // An ID3v2.3 tag of ten bytes of padding, as encoders write before the frames.
  std::string out("ID3\x03\x00\x00\x00\x00\x00\x0a", 10);
  out.append(10, '\0');
  const size_t frames = static_cast<size_t>(seconds * rate / frame_samples);
  out.reserve(out.size() + frames * frame_bytes);
  for (size_t i = 0; i < frames; ++i) {
    out += frame;
  }
  return out;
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
  lame_init_params(encoder);
  std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
  int bytes = lame_encode_buffer(encoder, pcm.data(), pcm.data(), count, mp3.data(),
                                 static_cast<int>(mp3.size()));
  bytes += lame_encode_flush(encoder, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
  lame_close(encoder);
  return std::string(reinterpret_cast<const char*>(mp3.data()), static_cast<size_t>(bytes));
}

std::string oggTone(double seconds, double frequency) {
  const std::vector<float> samples = sine(seconds, frequency);
  OggVorbisWriter writer(RATE, 0.3f);
  auto add = [&](ogg_packet& packet) { writer.add(packet); };
  constexpr size_t STEP = 1024;
  for (size_t at = 0; at < samples.size(); at += STEP) {
    writer.encode(samples.data() + at, static_cast<int>(std::min(STEP, samples.size() - at)), add);
  }
  writer.encode(nullptr, 0, add); // end of stream
  return writer.flush();
}

std::string oggSilence(double seconds, int rate) {
  OggVorbisWriter writer(rate, 0.0f);
  // Encodes four seconds of silence and keeps a packet from the middle.
  std::vector<std::string> packets;
  auto keep = [&](const ogg_packet& packet) {
    packets.emplace_back(reinterpret_cast<const char*>(packet.packet),
                         static_cast<size_t>(packet.bytes));
  };
  const std::vector<float> quiet(1024, 0.0f);
  const int total = rate * 4;
  for (int at = 0; at <= total; at += 1024) {
    writer.encode(quiet.data(), at < total ? 1024 : 0, keep);
  }
  std::string middle = packets[packets.size() / 2];
  // The same packet over and over, each adding a long block's samples.
  const long step = writer.longBlockStep();
  const long count = static_cast<long>(seconds * rate) / step;
  for (long i = 0; i < count; ++i) {
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(middle.data());
    packet.bytes = static_cast<long>(middle.size());
    packet.granulepos = (i + 1) * step;
    packet.packetno = i + 3;
    packet.e_o_s = i + 1 == count ? 1 : 0;
    writer.add(packet);
  }
  return writer.flush();
}
} // namespace kivotest
