// What reaches the mixer's parsers: only files checked whole against the
// format their bytes show, and no whole decode longer than the limit.
#include <ogg/ogg.h>
#include <physfs.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "Engine/FileIO.h"
#include "engine/Audio/AudioTestFixture.h"
#include "support/ZipWriter.h"

namespace kivotest {
namespace {

std::string fixture(const std::string& name) {
  const std::filesystem::path path =
      std::filesystem::path(__FILE__).parent_path() / "hostile" / name;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

long lines(const std::string& log) {
  return std::count(log.begin(), log.end(), '\n');
}

// Peak resident memory since the last reset, in KiB.
long peakKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

void resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

void put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  }
}
void put16(std::string& bytes, size_t at, uint32_t value) {
  bytes[at] = static_cast<char>(value);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// Sets the checksum of the Ogg page at the start of `bytes` after a change.
void fixFirstPageChecksum(std::string& bytes) {
  constexpr size_t PAGE_HEADER = 27;
  auto* raw = reinterpret_cast<unsigned char*>(bytes.data());
  const size_t segments = raw[26];
  long body = 0;
  for (size_t i = 0; i < segments; ++i) {
    body += raw[PAGE_HEADER + i];
  }
  ogg_page page{raw, static_cast<long>(PAGE_HEADER + segments), raw + PAGE_HEADER + segments, body};
  ogg_page_checksum_set(&page);
}

class SoundCheckTest : public AudioTest {
protected:
  // Loads `path` with both loaders; each must refuse it with one line that
  // names it and holds `reason`, and keep nothing open.
  void expectRefused(const std::string& path, const std::string& reason, const std::string& what) {
    KIVO::Sound sound;
    KIVO::Music music;
    const std::string sound_log = logOf([&] { EXPECT_FALSE(sound.load(path)) << what; });
    EXPECT_FALSE(KIVO::AUDIO::isOpen()) << what << ": the device opened for a refused file";
    const std::string music_log = logOf([&] { EXPECT_FALSE(music.load(path)) << what; });
    EXPECT_FALSE(KIVO::AUDIO::isOpen()) << what << ": the device opened for a refused file";
    for (const std::string& log : {sound_log, music_log}) {
      EXPECT_EQ(log.rfind("KIVO AUDIO error: load: cannot decode " + path + ": ", 0), 0u)
          << what << ": " << log;
      EXPECT_NE(log.find(reason), std::string::npos) << what << ": " << log;
      EXPECT_EQ(lines(log), 1) << what << ": " << log;
    }
    EXPECT_FALSE(sound.isLoaded());
    EXPECT_FALSE(music.isLoaded());
  }
};

struct Hostile {
  const char* file;
  const char* reason;
};
const Hostile HOSTILE[] = {
    {"wav-8bit-1hz.wav", "a WAV file at 1 Hz"},
    {"voc-42-bytes.voc", "not a WAV, Ogg Vorbis or MP3 file"},
    {"wav-0-channels.wav", "a WAV file with 0 channels"},
    {"aiff-0-channels.aiff", "not a WAV, Ogg Vorbis or MP3 file"},
};

TEST_F(SoundCheckTest, HostileFilesAreRefusedFromFoldersAndArchives) {
  ZipWriter zip;
  for (const Hostile& h : HOSTILE) {
    const std::string bytes = fixture(h.file);
    ASSERT_FALSE(bytes.empty()) << h.file;
    // Named as the game's sound: the name must not matter.
    ASSERT_TRUE(data.writeFile(std::string("Audio/") + h.file, bytes));
    ASSERT_TRUE(data.writeFile("Audio/Coin.mp3", bytes));
    expectRefused(std::string("/data/Audio/") + h.file, h.reason, h.file);
    expectRefused("/data/Audio/Coin.mp3", h.reason, h.file);
    zip.add(std::string("Packed/") + h.file, bytes);
  }
  const std::string archive = data.path() + "/hostile.zip";
  {
    std::ofstream out(archive, std::ios::binary);
    out << zip.bytes();
  }
  ASSERT_TRUE(KIVO::FILEIO::mount(archive, ""));
  for (const Hostile& h : HOSTILE) {
    expectRefused(std::string("/data/Packed/") + h.file, h.reason, h.file);
  }
  PHYSFS_unmount(archive.c_str());
}

// One change to a good file each, and the reason it is refused for.
TEST_F(SoundCheckTest, HeadersAreCheckedAgainstBoundsAndTheFile) {
  const std::string wav = tones->blip; // 44-byte header, then the samples
  const std::string mp3 = tones->mp3;
  const std::string ogg = tones->ogg;
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  auto changed = [](std::string bytes, auto change) {
    change(bytes);
    return bytes;
  };
  const Case cases[] = {
      {"3 channels", changed(wav, [](std::string& b) { put16(b, 22, 3); }), "3 channels"},
      {"200 kHz", changed(wav, [](std::string& b) { put32(b, 24, 200000); }), "at 200000 Hz"},
      {"12-bit", changed(wav, [](std::string& b) { put16(b, 34, 12); }), "12-bit samples"},
      {"float", changed(wav, [](std::string& b) { put16(b, 20, 3); }), "sample format 3"},
      {"block align", changed(wav, [](std::string& b) { put16(b, 32, 4); }), "4-byte frames"},
      {"byte rate", changed(wav, [](std::string& b) { put32(b, 28, 1000); }),
       "1000 bytes per second"},
      {"data past the end",
       changed(wav, [&](std::string& b) { put32(b, 40, static_cast<uint32_t>(b.size())); }),
       "'data' chunk claims"},
      {"bytes after the RIFF chunk", wav + std::string(100, 'x'), "100 bytes after its RIFF"},
      {"RIFF past the end", changed(wav, [](std::string& b) { put32(b, 4, 0x7fffffff); }),
       "header claims"},
      {"no data chunk", changed(wav, [](std::string& b) { b.replace(36, 4, "junk"); }),
       "without a data chunk"},
      {"loop points", changed(wav, [](std::string& b) { b.replace(36, 4, "smpl"); }),
       "loop points"},
      {"WAV without samples",
       changed(wav.substr(0, 36) + std::string("data\0\0\0\0", 8),
               [](std::string& b) { put32(b, 4, 36); }),
       "without samples"},
      {"MP3 with noise after it", mp3 + std::string(300, 'x'), "something other than a frame"},
      {"MP3 Layer II", changed(mp3, [](std::string& b) { b[1] = static_cast<char>(0xFD); }),
       "not a WAV, Ogg Vorbis or MP3 file"},
      {"cut Ogg", ogg.substr(0, ogg.size() - 10), "is cut"},
      {"Ogg checksum", changed(ogg, [](std::string& b) { b.back() ^= 1; }), "fails its checksum"},
      // The identification header starts at byte 28, after one lacing value.
      {"Ogg, not Vorbis",
       changed(ogg, [](std::string& b) { b[29] = 'V', fixFirstPageChecksum(b); }), "not Vorbis"},
      {"Ogg, 0 channels", changed(ogg, [](std::string& b) { b[39] = 0, fixFirstPageChecksum(b); }),
       "0 channels"},
      {"Ogg, 1 Hz", changed(ogg, [](std::string& b) { put32(b, 40, 1), fixFirstPageChecksum(b); }),
       "at 1 Hz"},
      {"noise", std::string(3000, '\x5a'), "not a WAV, Ogg Vorbis or MP3 file"},
      // A ten-byte tag holding one frame that claims four gigabytes.
      {"ID3 frame past its tag",
       std::string("ID3\x03\0\0\0\0\0\x0a"
                   "TCOP\xfb\xff\xff\xff\0\0",
                   20) +
           mp3,
       "ID3 frame TCOP claims 4227858431 bytes"},
      // An eight-byte tag: the frame's header sticks out of it, its size
      // (four megabytes) past the tag's end (found by fuzzing).
      {"ID3 frame header cut by its tag",
       std::string("ID3\x03\0\0\0\0\0\x08"
                   "TALB\0@\0\0\0\0",
                   20) +
           mp3,
       "ID3 tag ends inside the header of its frame at byte 0"},
      {"ID3 frame past its tag, version 4",
       std::string("ID3\x04\0\0\0\0\0\x0c"
                   "TIT2\0\0\0\x7f\0\0ab",
                   22) +
           mp3,
       "ID3 frame TIT2 claims 127 bytes"},
      {"ID3 extended header past its tag",
       std::string("ID3\x03\0\x40\0\0\0\x0a"
                   "\x7f\0\0\0\0\0\0\0\0\0",
                   20) +
           mp3,
       "ID3 extended header claims"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(data.writeFile("Audio/changed.wav", c.bytes));
    expectRefused("/data/Audio/changed.wav", c.reason, c.what);
  }
}

// Two hours of silence at 8 kHz: a few megabytes that decode whole to
// gigabytes. A sound refuses them from their structure, before decoding;
// music streams them.
TEST_F(SoundCheckTest, SoundsLongerThanTheLimitAreRefusedBeforeDecoding) {
  constexpr double TWO_HOURS = 7200.0; // seconds
  constexpr int RATE = 8000;           // Hz
  constexpr long MEMORY_LIMIT_KIB = 400 * 1024;
  constexpr double TIME_LIMIT = 2.0; // seconds, for work that takes milliseconds
  struct Case {
    const char* file;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"long.mp3", mp3Silence(TWO_HOURS, RATE), "MP3 of up to 7200 s"},
      {"long.ogg", oggSilence(TWO_HOURS, RATE), "Ogg Vorbis of up to "},
      {"long.wav", wavSilence(TWO_HOURS, RATE), "WAV of up to 7200 s"},
      {"just-over.wav", wavSilence(KIVO::Sound::LENGTH_LIMIT + 1.0, RATE), "WAV of up to 601 s"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(data.writeFile(std::string("Audio/") + c.file, c.bytes));
    const std::string path = std::string("/data/Audio/") + c.file;
    KIVO::Sound sound;
    resetPeak();
    const long before = peakKib();
    const auto started = std::chrono::steady_clock::now();
    const std::string log = logOf([&] { EXPECT_FALSE(sound.load(path)) << c.file; });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took.count(), TIME_LIMIT) << c.file;
    EXPECT_LT(peakKib() - before, MEMORY_LIMIT_KIB) << c.file;
    EXPECT_EQ(log.rfind("KIVO AUDIO error: load: cannot decode " + path + ": ", 0), 0u) << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    EXPECT_NE(log.find("more than the 600 s a sound may last"), std::string::npos) << log;
    EXPECT_EQ(lines(log), 1) << log;
    EXPECT_FALSE(KIVO::AUDIO::isOpen()) << c.file;
  }
  // As music they stream: what stays is about their compressed bytes.
  for (const Case& c : {cases[0], cases[1]}) {
    const std::string path = std::string("/data/Audio/") + c.file;
    KIVO::Music music;
    resetPeak();
    const long before = peakKib();
    ASSERT_TRUE(music.load(path)) << c.file;
    ASSERT_TRUE(music.play());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(music.isPlaying()) << c.file;
    const long bound = static_cast<long>(c.bytes.size() / 1024) * 2 + 64 * 1024;
    EXPECT_LT(peakKib() - before, bound) << c.file;
  }
}

TEST_F(SoundCheckTest, NaNVolumesAreRefusedAndTheOldVolumeKept) {
  KIVO::Sound tone;
  KIVO::Music music;
  ASSERT_TRUE(tone.load("/data/Audio/tone.wav"));
  ASSERT_TRUE(music.load("/data/Audio/tone.ogg"));
  ASSERT_TRUE(music.play(KIVO::AUDIO::LOOP_FOREVER));
  KIVO::Voice voice = tone.play(0.5f, 0.0f, KIVO::AUDIO::LOOP_FOREVER);
  ASSERT_TRUE(voice.isPlaying());
  tone.volume(0.5f);
  music.volume(0.5f);
  KIVO::AUDIO::masterVolume(0.5f);
  struct Case {
    const char* call;
    std::function<void()> set;
    std::function<int()> mixer; // what the mixer holds, 0 to 128
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"masterVolume", [&] { KIVO::AUDIO::masterVolume(nan); },
       [] { return Mix_MasterVolume(-1); }},
      {"Sound::volume", [&] { tone.volume(nan); },
       [&] { return Mix_GetChunk(voice.channel())->volume; }},
      {"Voice::volume", [&] { voice.volume(nan); },
       [&] { return Mix_Volume(voice.channel(), -1); }},
      {"Music::volume", [&] { music.volume(nan); }, [] { return Mix_VolumeMusic(-1); }},
  };
  for (const Case& c : cases) {
    const std::string log = logOf(c.set);
    EXPECT_EQ(log, std::string("KIVO AUDIO error: ") + c.call +
                       ": refusing NaN; the volume stays 0.5\n");
    EXPECT_EQ(c.mixer(), 64) << c.call;
  }
  EXPECT_EQ(KIVO::AUDIO::masterVolume(), 0.5f);
  EXPECT_EQ(tone.volume(), 0.5f);
  EXPECT_EQ(music.volume(), 0.5f);
  EXPECT_EQ(voice.volume(), 0.5f);
  KIVO::AUDIO::masterVolume(1.0f);
}

TEST_F(SoundCheckTest, TheLargestRepeatCountsPlay) {
  KIVO::Music music;
  ASSERT_TRUE(music.load("/data/Audio/blip.wav"));
  for (int repeats : {INT_MAX, INT_MAX - 1, 1, 0}) {
    EXPECT_TRUE(music.play(repeats)) << repeats;
    EXPECT_TRUE(music.isPlaying()) << repeats;
    music.stop();
  }
}

} // namespace
} // namespace kivotest
