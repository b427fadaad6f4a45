#include "Engine/Audio/SoundCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "Engine/DebugPrinter.h"
#include "PhysFS/PhysFS.h"

namespace KIVO::AUDIO {
namespace {
uint32_t le16(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}
uint32_t le32(const unsigned char* p) {
  return le16(p) | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint64_t le64(const unsigned char* p) {
  return static_cast<uint64_t>(le32(p)) | static_cast<uint64_t>(le32(p + 4)) << 32;
}

bool startsWith(const unsigned char* bytes, size_t length, const char* magic) {
  const size_t n = std::strlen(magic);
  return length >= n && std::memcmp(bytes, magic, n) == 0;
}

// Builds a reason from streamed parts.
template <typename... Parts> std::string reason(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

std::string checkRateAndChannels(const char* what, long rate, long channels) {
  if (channels < 1 || channels > MAX_CHANNELS) {
    return reason(what, " with ", channels, " channels (1 to ", MAX_CHANNELS, " allowed)");
  }
  if (rate < MIN_SAMPLE_RATE || rate > MAX_SAMPLE_RATE) {
    return reason(what, " at ", rate, " Hz (", MIN_SAMPLE_RATE, " to ", MAX_SAMPLE_RATE,
                  " Hz allowed)");
  }
  return {};
}

// RIFF WAVE holding integer PCM: every chunk must lie inside the file, one
// format chunk before one data chunk.
std::string checkWav(const unsigned char* bytes, size_t length, SoundFacts& facts) {
  constexpr uint32_t PCM = 1;
  if (length < 12) {
    return "a WAV file too short for its header";
  }
  const uint64_t riff_end = uint64_t{le32(bytes + 4)} + 8;
  if (riff_end > length) {
    return reason("a WAV file whose header claims ", riff_end, " bytes, but the file holds ",
                  length);
  }
  // Some parsers read on past the RIFF chunk to the end of the file: nothing
  // may lie there unchecked (but a pad byte).
  if (length - riff_end > 1) {
    return reason("a WAV file with ", length - riff_end, " bytes after its RIFF chunk");
  }
  bool have_format = false;
  bool have_data = false;
  uint32_t byte_rate = 0;
  uint64_t data_bytes = 0;
  uint64_t at = 12;
  while (at < riff_end) {
    if (riff_end - at < 8) {
      return reason("a WAV file with a cut chunk header at byte ", at);
    }
    const unsigned char* chunk = bytes + at;
    const uint64_t size = le32(chunk + 4);
    const std::string id(reinterpret_cast<const char*>(chunk), 4);
    if (size > riff_end - at - 8) {
      return reason("a WAV file whose '", id, "' chunk claims ", size, " bytes, but only ",
                    riff_end - at - 8, " follow");
    }
    const unsigned char* body = chunk + 8;
    if (id == "fmt ") {
      if (have_format || have_data) {
        return "a WAV file with a second or late format chunk";
      }
      if (size < 16) {
        return reason("a WAV file with a ", size, "-byte format chunk");
      }
      const uint32_t tag = le16(body);
      const uint32_t channels = le16(body + 2);
      const uint32_t rate = le32(body + 4);
      byte_rate = le32(body + 8);
      const uint32_t block_align = le16(body + 12);
      const uint32_t bits = le16(body + 14);
      if (tag != PCM) {
        return reason("a WAV file in sample format ", tag, " (only integer PCM, 1, is played)");
      }
      std::string wrong = checkRateAndChannels("a WAV file", rate, channels);
      if (!wrong.empty()) {
        return wrong;
      }
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return reason("a WAV file with ", bits, "-bit samples (8, 16, 24 or 32 allowed)");
      }
      if (block_align != channels * bits / 8) {
        return reason("a WAV file with ", block_align, "-byte frames for ", channels,
                      " channels of ", bits, " bits");
      }
      if (byte_rate != rate * block_align) {
        return reason("a WAV file claiming ", byte_rate, " bytes per second for ", rate, " Hz");
      }
      have_format = true;
    } else if (id == "data") {
      if (!have_format) {
        return "a WAV file whose data comes before its format";
      }
      if (have_data) {
        return "a WAV file with two data chunks";
      }
      data_bytes = size;
      have_data = true;
    } else if (id == "smpl") {
      return "a WAV file with loop points (not supported)";
    }
    // Chunks are padded to an even size; a missing last pad byte is forgiven.
    at += 8 + size + (size & 1);
  }
  if (!have_data) {
    return "a WAV file without a data chunk";
  }
  if (data_bytes == 0) {
    return "a WAV file without samples";
  }
  facts.format = SoundFormat::WAV;
  facts.seconds = static_cast<double>(data_bytes) / byte_rate;
  return {};
}

struct Mp3Frame {
  int version = 0;    // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  int rate_index = 0; // into the version's rates
  bool mono = false;
  size_t bytes = 0;
  long rate = 0;
  long samples = 0;
};

// Reads an MPEG audio Layer III frame header; false when it is none.
bool readMp3Frame(const unsigned char* p, Mp3Frame& frame) {
  static constexpr std::array<int, 15> MPEG1_KBPS = {0,   32,  40,  48,  56,  64,  80, 96,
                                                     112, 128, 160, 192, 224, 256, 320};
  static constexpr std::array<int, 15> MPEG2_KBPS = {0,  8,  16, 24,  32,  40,  48, 56,
                                                     64, 80, 96, 112, 128, 144, 160};
  static constexpr std::array<long, 3> MPEG1_RATES = {44100, 48000, 32000};
  constexpr int LAYER_III = 1;
  constexpr int MPEG1 = 3;
  constexpr int RESERVED_VERSION = 1;
  constexpr int RESERVED_EMPHASIS = 2;
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
    return false;
  }
  frame.version = (p[1] >> 3) & 3;
  const int layer = (p[1] >> 1) & 3;
  const int bitrate_index = p[2] >> 4;
  frame.rate_index = (p[2] >> 2) & 3;
  const int padding = (p[2] >> 1) & 1;
  frame.mono = (p[3] >> 6) == 3;
  if (frame.version == RESERVED_VERSION || layer != LAYER_III || bitrate_index == 0 ||
      bitrate_index == 15 || frame.rate_index == 3 || (p[3] & 3) == RESERVED_EMPHASIS) {
    return false;
  }
  // MPEG-2 halves the MPEG-1 rates, MPEG-2.5 quarters them.
  const int shift = frame.version == MPEG1 ? 0 : (frame.version == 2 ? 1 : 2);
  frame.rate = MPEG1_RATES[static_cast<size_t>(frame.rate_index)] >> shift;
  const bool mpeg1 = frame.version == MPEG1;
  const long bitrate =
      1000L * (mpeg1 ? MPEG1_KBPS : MPEG2_KBPS)[static_cast<size_t>(bitrate_index)];
  frame.samples = mpeg1 ? 1152 : 576;
  frame.bytes = static_cast<size_t>(frame.samples / 8 * bitrate / frame.rate + padding);
  return true;
}

// The frames inside an ID3v2 tag's body each fit in what is left of it: a
// decoder allocates what a frame claims, and a few bytes can claim gigabytes.
std::string checkId3Frames(const unsigned char* body, size_t size, int version, bool extended) {
  const bool synchsafe = version >= 4;
  const size_t header = version == 2 ? 6 : 10;
  auto number = [&](const unsigned char* p, size_t bytes, bool safe) {
    size_t value = 0;
    for (size_t i = 0; i < bytes; ++i) {
      value = safe ? value << 7 | (p[i] & 0x7Fu) : value << 8 | p[i];
    }
    return value;
  };
  size_t at = 0;
  if (extended && version >= 3) {
    if (size < 4) {
      return "an MP3 file with a cut ID3 extended header";
    }
    // Counted without its own four bytes before version 4, with them after.
    const size_t extension = number(body, 4, synchsafe) + (synchsafe ? 0 : 4);
    if (extension > size) {
      return reason("an MP3 file whose ID3 extended header claims ", extension,
                    " bytes, more than its tag's ", size);
    }
    at = extension;
  }
  while (at + header <= size && body[at] != 0) { // a zero byte starts the padding
    const size_t claimed =
        version == 2 ? number(body + at + 3, 3, false) : number(body + at + 4, 4, synchsafe);
    if (claimed > size - at - header) {
      return reason("an MP3 file whose ID3 frame ",
                    std::string(reinterpret_cast<const char*>(body + at), version == 2 ? 3 : 4),
                    " claims ", claimed, " bytes, more than the ", size - at - header,
                    " its tag has left");
    }
    at += header + claimed;
  }
  // A frame's header cut by the tag's end: the decoder reads its size anyway.
  if (at < size && body[at] != 0) {
    return reason("an MP3 file whose ID3 tag ends inside the header of its frame at byte ", at);
  }
  return {};
}

// An optional ID3v2 tag, then MPEG audio Layer III frames back to back up
// to the end of the file (or an ID3v1 tag there), all of one version, rate
// and channel count. The last frame may be cut short.
std::string checkMp3(const unsigned char* bytes, size_t length, SoundFacts& facts) {
  constexpr size_t ID3V2_HEADER = 10;
  constexpr size_t ID3V1_TAG = 128;
  size_t at = 0;
  if (startsWith(bytes, length, "ID3")) {
    if (length < ID3V2_HEADER || bytes[3] == 0xFF || bytes[4] == 0xFF) {
      return "an MP3 file with a cut or damaged ID3 tag";
    }
    size_t size = 0;
    for (int i = 6; i < 10; ++i) {
      if ((bytes[i] & 0x80) != 0) {
        return "an MP3 file with a damaged ID3 tag size";
      }
      size = size << 7 | bytes[i];
    }
    const bool footer = (bytes[5] & 0x10) != 0;
    const size_t tag_end = ID3V2_HEADER + size + (footer ? ID3V2_HEADER : 0);
    if (tag_end > length) {
      return reason("an MP3 file whose ID3 tag claims ", tag_end, " bytes, but the file holds ",
                    length);
    }
    const std::string frames =
        checkId3Frames(bytes + ID3V2_HEADER, size, bytes[3], (bytes[5] & 0x40) != 0);
    if (!frames.empty()) {
      return frames;
    }
    at = tag_end;
    while (at < length && bytes[at] == 0) {
      ++at; // padding some writers leave after the tag
    }
  }
  const bool tagged = at > 0;
  Mp3Frame first;
  long frames = 0;
  while (at < length) {
    if (length - at == ID3V1_TAG && startsWith(bytes + at, length - at, "TAG")) {
      break;
    }
    Mp3Frame frame;
    if (length - at < 4 || !readMp3Frame(bytes + at, frame)) {
      return frames == 0 && !tagged
                 ? std::string("not a WAV, Ogg Vorbis or MP3 file")
                 : reason("an MP3 file with something other than a frame at byte ", at);
    }
    if (frames == 0) {
      std::string wrong = checkRateAndChannels("an MP3 file", frame.rate, frame.mono ? 1 : 2);
      if (!wrong.empty()) {
        return wrong;
      }
      first = frame;
    } else if (frame.version != first.version || frame.rate_index != first.rate_index ||
               frame.mono != first.mono) {
      return reason("an MP3 file whose frame at byte ", at, " changes its rate or channels");
    }
    ++frames;
    if (frame.bytes > length - at) {
      break; // a cut download: the decoders drop the partial frame
    }
    at += frame.bytes;
  }
  if (frames == 0) {
    return "an MP3 file without frames";
  }
  facts.format = SoundFormat::MP3;
  facts.seconds = static_cast<double>(frames) * first.samples / first.rate;
  return {};
}

// The CRC-32 of Ogg pages: polynomial 0x04c11db7, not reflected, start 0.
uint32_t oggCrc(const unsigned char* bytes, size_t length, size_t crc_at) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int bit = 0; bit < 8; ++bit) {
        r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
      }
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char byte = i >= crc_at && i < crc_at + 4 ? 0 : bytes[i];
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

// One logical Ogg stream of Vorbis: pages back to back to the end of the
// file, each with a good checksum, the identification header alone on the
// first page, then the comment and setup headers and the audio packets.
std::string checkOggVorbis(const unsigned char* bytes, size_t length, SoundFacts& facts) {
  constexpr size_t PAGE_HEADER = 27;
  constexpr size_t ID_HEADER = 30;
  constexpr unsigned char CONTINUED = 0x01;
  constexpr unsigned char FIRST_PAGE = 0x02;
  constexpr int HEADER_PACKETS = 3;
  constexpr unsigned char HEADER_TYPES[HEADER_PACKETS] = {1, 3, 5};
  constexpr size_t PREFIX = 7; // type byte and "vorbis"

  long rate = 0;
  long half_long_block = 0; // samples: the most one audio packet decodes to
  uint32_t serial = 0;
  uint32_t next_sequence = 0;
  long packets = 0;         // complete packets so far
  std::string packet_start; // the first bytes of the packet under way
  bool in_packet = false;   // a packet continues onto the next page
  uint64_t last_granule = 0;
  size_t at = 0;
  while (at < length) {
    const unsigned char* page = bytes + at;
    if (length - at < PAGE_HEADER || !startsWith(page, length - at, "OggS") || page[4] != 0) {
      return reason("an Ogg file with something other than a page at byte ", at);
    }
    const unsigned char type = page[5];
    const uint64_t granule = le64(page + 6);
    const size_t segments = page[26];
    if (length - at < PAGE_HEADER + segments) {
      return reason("an Ogg file whose page at byte ", at, " is cut");
    }
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) {
      body += page[PAGE_HEADER + i];
    }
    const size_t page_bytes = PAGE_HEADER + segments + body;
    if (page_bytes > length - at) {
      return reason("an Ogg file whose page at byte ", at, " is cut");
    }
    if (oggCrc(page, page_bytes, 22) != le32(page + 22)) {
      return reason("an Ogg file whose page at byte ", at, " fails its checksum");
    }
    const bool first = at == 0;
    if (first != ((type & FIRST_PAGE) != 0)) {
      return "an Ogg file holding more than one stream";
    }
    if (first) {
      serial = le32(page + 14);
    } else if (le32(page + 14) != serial || le32(page + 18) != next_sequence) {
      return reason("an Ogg file whose page at byte ", at, " is out of its stream or order");
    }
    next_sequence = le32(page + 18) + 1;
    if (((type & CONTINUED) != 0) != in_packet) {
      return reason("an Ogg file whose page at byte ", at, " breaks a packet");
    }
    if (first) {
      // The identification header: one packet of its own on the first page.
      const unsigned char* id = page + PAGE_HEADER + segments;
      if (segments != 1 || body != ID_HEADER || !startsWith(id, ID_HEADER, "\x01vorbis")) {
        return "an Ogg file that is not Vorbis";
      }
      const uint32_t version = le32(id + 7);
      const long channels = id[11];
      rate = static_cast<long>(le32(id + 12));
      const int short_exp = id[28] & 0x0F;
      const int long_exp = id[28] >> 4;
      if (version != 0 || (id[29] & 1) == 0 || short_exp < 6 || long_exp > 13 ||
          short_exp > long_exp) {
        return "an Ogg Vorbis file with a damaged identification header";
      }
      std::string wrong = checkRateAndChannels("an Ogg Vorbis file", rate, channels);
      if (!wrong.empty()) {
        return wrong;
      }
      half_long_block = 1L << (long_exp - 1);
    }
    const unsigned char* data = page + PAGE_HEADER + segments;
    for (size_t i = 0; i < segments; ++i) {
      const size_t lace = page[PAGE_HEADER + i];
      if (packets < HEADER_PACKETS && packet_start.size() < PREFIX) {
        packet_start.append(reinterpret_cast<const char*>(data),
                            std::min(lace, PREFIX - packet_start.size()));
      }
      data += lace;
      in_packet = lace == 255;
      if (!in_packet) {
        if (packets < HEADER_PACKETS &&
            (packet_start.size() < PREFIX ||
             static_cast<unsigned char>(packet_start[0]) != HEADER_TYPES[packets] ||
             packet_start.compare(1, 6, "vorbis") != 0)) {
          return "an Ogg Vorbis file with a damaged header packet";
        }
        packet_start.clear();
        ++packets;
      }
    }
    if (granule != ~uint64_t{0}) {
      last_granule = granule;
    }
    at += page_bytes;
  }
  if (packets < HEADER_PACKETS) {
    return "an Ogg Vorbis file without its headers";
  }
  // A packet still open at the end may decode too.
  const long audio_packets = packets - HEADER_PACKETS + (in_packet ? 1 : 0);
  const double most = static_cast<double>(audio_packets) * half_long_block / rate;
  const double claimed = static_cast<double>(last_granule) / rate;
  facts.format = SoundFormat::OGG_VORBIS;
  facts.seconds = most > claimed ? most : claimed;
  return {};
}
} // namespace

const char* formatName(SoundFormat format) {
  switch (format) {
  case SoundFormat::WAV:
    return "WAV";
  case SoundFormat::OGG_VORBIS:
    return "Ogg Vorbis";
  case SoundFormat::MP3:
    return "MP3";
  }
  return "?";
}

bool readSound(const std::string& path, size_t limit, FILEIO::IOBuffer& bytes, SoundFacts& facts) {
  bytes.clear();
  FILEIO::File source;
  if (!source.open(path, FILEIO::File::READ)) {
    DebugPrinter() << "KIVO AUDIO error: load: cannot open " << printable(path) << std::endl;
    return false;
  }
  const PHYSFS_sint64 size = PhysFS::length(source.handle);
  if (size > 0 && static_cast<PHYSFS_uint64>(size) > limit) {
    DebugPrinter() << "KIVO AUDIO error: load: cannot decode " << printable(path) << ": " << size
                   << " bytes, more than the " << limit << " allowed" << std::endl;
    return false;
  }
  bytes = source.read(limit);
  source.close();
  const std::string wrong = bytes.length == 0
                                ? std::string("empty, unreadable or too large file")
                                : checkSound(bytes.as_unsigned_char(), bytes.length, facts);
  if (!wrong.empty()) {
    DebugPrinter() << "KIVO AUDIO error: load: cannot decode " << printable(path) << ": " << wrong
                   << std::endl;
    bytes.clear();
    return false;
  }
  return true;
}

std::string checkSound(const unsigned char* bytes, size_t length, SoundFacts& facts) {
  if (length == 0) {
    return "an empty file";
  }
  if (startsWith(bytes, length, "RIFF") && length >= 12 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
    return checkWav(bytes, length, facts);
  }
  if (startsWith(bytes, length, "OggS")) {
    return checkOggVorbis(bytes, length, facts);
  }
  return checkMp3(bytes, length, facts);
}
} // namespace KIVO::AUDIO
