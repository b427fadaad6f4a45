/*
 * Writes a session's seeds, device events, pad and window states and frame times to a file, and
 * later feeds them back in place of the devices. A record is a kind byte, a 32-bit frame stamp and
 * the kind's fields, little-endian. While recording, write() starts a record in a shared buffer,
 * the put functions fill it and flushRecord() hands it to the file. A replay checks the whole file
 * first and collects its seeds; beginFrame() then applies records up to the next frame record,
 * moving read_at along. One object records or replays, not both at once, and close() ends either.
 */
#include "Engine/Recording.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

#include "Engine/DebugPrinter.h"
#include "Engine/Input.h"
#include "Engine/Text/Utf8.h"

#ifndef KIVO_ENGINE_VERSION
// Used when the build defines no version. The version goes into a recording's header, and a
// different one at replay only brings a warning.
#define KIVO_ENGINE_VERSION "unknown"
#endif

namespace KIVO {

namespace {

constexpr unsigned char MAGIC[8] = {'K', 'I', 'V', 'O', 'R', 'E', 'C', 0};

// Record kinds; the numbers are the file's, never to be reused.
enum Kind : unsigned char {
  K_SEED = 1,       // u64
  K_FRAME = 2,      // f64 delta (ms), i64 elapsed (ms)
  K_KEY = 3,        // i32 key, scancode, action, mods
  K_CLICK = 4,      // i32 button, action, mods; f64 x, y
  K_SCROLL = 5,     // f64 x, y
  K_MOVE = 6,       // f64 x, y
  K_PAD_STATUS = 7, // i32 pad, u8 connected
  K_TEXT = 8,       // u32 code point
  K_CURSOR = 9,     // f64 x, y: where the cursor is, no event
  K_PAD = 10,       // pad 0's state, see putPad
  K_SIZE = 11,      // i32 window width, height, framebuffer width, height
};

// The magic and two version bytes, 10 in all; the two length-prefixed names start here.
constexpr std::size_t HEADER_FIXED = sizeof(MAGIC) + 2;
constexpr int MAX_PAD_INDEX = 15; // the window library's last joystick
// Both directions use it: recordDevices() clamps a side to 65536 and readFields() refuses a larger
// one, so a recording cannot fail its own check over a window's size.
constexpr int MAX_WINDOW_SIDE = 1 << 16;

// Little-endian writers into a reused byte buffer.
void putU8(std::vector<unsigned char>& out, unsigned value) {
  // The mask keeps the low byte, so the wider writers can pass a shifted value untrimmed.
  out.push_back(static_cast<unsigned char>(value & 0xFFu));
}
void putU16(std::vector<unsigned char>& out, std::uint16_t value) {
  putU8(out, value);
  putU8(out, value >> 8);
}
void putU32(std::vector<unsigned char>& out, std::uint32_t value) {
  // Low byte first: 0x01020304 goes out as 04 03 02 01, whatever the machine's own byte order.
  for (int shift = 0; shift < 32; shift += 8) {
    putU8(out, value >> shift);
  }
}
void putU64(std::vector<unsigned char>& out, std::uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8) {
    putU8(out, static_cast<unsigned>(value >> shift));
  }
}
void putI32(std::vector<unsigned char>& out, int value) {
  // A negative value goes out as its two's complement bits: -1 becomes FF FF FF FF, which i32()
  // copies back into an int.
  putU32(out, static_cast<std::uint32_t>(value));
}
void putF64(std::vector<unsigned char>& out, double value) {
  std::uint64_t bits = 0;
  // The bits are copied rather than the value converted, so f64() rebuilds exactly the same
  // double.
  std::memcpy(&bits, &value, sizeof bits);
  putU64(out, bits);
}
void putF32(std::vector<unsigned char>& out, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  putU32(out, bits);
}
void putName(std::vector<unsigned char>& out, const std::string& name) {
  // The length has a single byte, so a longer name is cut at MAX_NAME_BYTES.
  const std::size_t length = name.size() < static_cast<std::size_t>(Recording::MAX_NAME_BYTES)
                                 ? name.size()
                                 : static_cast<std::size_t>(Recording::MAX_NAME_BYTES);
  putU8(out, static_cast<unsigned>(length));
  out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
}

// Reads little-endian fields from checked bytes; every read says whether
// the bytes held it, so a short file is found wherever it ends.
class Reader {
public:
  // Keeps a reference: the vector must outlive the reader and must not shrink under it.
  Reader(const std::vector<unsigned char>& data, std::size_t start) : bytes(data), at(start) {}

  bool u8(unsigned& value) {
    if (bytes.size() - at < 1) {
      return cutShort();
    }
    value = bytes[at++];
    return true;
  }
  bool u32(std::uint32_t& value) {
    if (bytes.size() - at < 4) {
      return cutShort();
    }
    value = 0;
    // From the highest byte down, each shift making room for the next: 04 03 02 01 gives
    // 0x01020304.
    for (int i = 3; i >= 0; --i) {
      value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    at += 4;
    return true;
  }
  bool u64(std::uint64_t& value) {
    if (bytes.size() - at < 8) {
      return cutShort();
    }
    value = 0;
    for (int i = 7; i >= 0; --i) {
      value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    at += 8;
    return true;
  }
  bool i32(int& value) {
    std::uint32_t bits = 0;
    if (!u32(bits)) {
      return false;
    }
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  bool f64(double& value) {
    std::uint64_t bits = 0;
    if (!u64(bits)) {
      return false;
    }
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  bool f32(float& value) {
    std::uint32_t bits = 0;
    if (!u32(bits)) {
      return false;
    }
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  // A byte above 1 fails without setting was_cut, so check() reports a value out of range and not
  // a short file.
  bool flag(bool& value) {
    unsigned byte = 0;
    if (!u8(byte) || byte > 1) {
      return false;
    }
    value = byte == 1;
    return true;
  }
  bool text(std::string& value) {
    unsigned length = 0;
    if (!u8(length)) {
      return false;
    }
    // The length byte is already consumed when this fails, but value is left as it was.
    if (bytes.size() - at < length) {
      return cutShort();
    }
    value.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
    at += length;
    return true;
  }
  std::size_t position() const { return at; }
  /// True once a read found the bytes ending before its field.
  bool cut() const { return was_cut; }

private:
  // Returns false for the read to pass on, and remembers the reason, from which check() picks its
  // wording.
  bool cutShort() {
    was_cut = true;
    return false;
  }

  const std::vector<unsigned char>& bytes;
  // Starts within the bytes and moves only after a check, so the unsigned bytes.size() - at cannot
  // wrap.
  std::size_t at;
  bool was_cut = false;
};

// Positions and scroll offsets a device could report: a float holds them
// (the bus hands the cursor out as floats), with room to spare.
constexpr double MAX_POSITION = 1e9; // pixels, or wheel steps
// A frame longer than this (about eleven days) is no frame a run had.
constexpr double MAX_FRAME_MS = 1e9;
// The steady clock counts nanoseconds in 64 bits: a replay's frame_time
// stays within its range (some 290 years) however long the recording.
constexpr double MAX_REPLAY_MS = 1e12;

bool plausible(double a, double b) {
  return std::fabs(a) <= MAX_POSITION && std::fabs(b) <= MAX_POSITION; // false for NaN
}

// Writes the fields in the order readPad() takes them. Only the counted axes and buttons go out,
// while layout_buttons goes out whole and without a count, so changing its size changes the file
// format.
void putPad(std::vector<unsigned char>& out, const RecordedPad& pad) {
  putU8(out, pad.connected ? 1 : 0);
  putU8(out, static_cast<unsigned>(pad.axis_count));
  for (int i = 0; i < pad.axis_count; ++i) {
    putF32(out, pad.axes[i]);
  }
  putU8(out, static_cast<unsigned>(pad.button_count));
  for (int i = 0; i < pad.button_count; ++i) {
    putU8(out, pad.buttons[i]);
  }
  putU8(out, pad.mapped ? 1 : 0);
  for (unsigned char button : pad.layout_buttons) {
    putU8(out, button);
  }
  putName(out, pad.name);
}

// False for a pad state no device reports: counts past the limits, axes
// outside -1..1, buttons other than 0 and 1.
bool readPad(Reader& in, RecordedPad& pad) {
  unsigned count = 0;
  // The count is held against the limit before the loop below writes into the fixed array.
  if (!in.flag(pad.connected) || !in.u8(count) || count > RecordedPad::MAX_AXES) {
    return false;
  }
  pad.axis_count = static_cast<int>(count);
  for (int i = 0; i < pad.axis_count; ++i) {
    // The range test is negated so that a NaN axis, for which both comparisons are false, is
    // refused too.
    if (!in.f32(pad.axes[i]) || !(pad.axes[i] >= -1.0f && pad.axes[i] <= 1.0f)) {
      return false;
    }
  }
  if (!in.u8(count) || count > RecordedPad::MAX_BUTTONS) {
    return false;
  }
  pad.button_count = static_cast<int>(count);
  for (int i = 0; i < pad.button_count; ++i) {
    unsigned button = 0;
    if (!in.u8(button) || button > 1) {
      return false;
    }
    pad.buttons[i] = static_cast<unsigned char>(button);
  }
  if (!in.flag(pad.mapped)) {
    return false;
  }
  for (unsigned char& slot : pad.layout_buttons) {
    unsigned button = 0;
    if (!in.u8(button) || button > 1) {
      return false;
    }
    slot = static_cast<unsigned char>(button);
  }
  std::string name;
  // pad.name is a C string, so a zero byte inside the name would end it early.
  if (!in.text(name) || name.find('\0') != std::string::npos) {
    return false;
  }
  // The + 1 copies the terminating zero, which strcmp() in operator== relies on.
  std::memcpy(pad.name, name.c_str(), name.size() + 1);
  return true;
}

// Gives check() a word for its messages; it has refused unknown kinds before it asks.
const char* kindName(unsigned kind) {
  switch (kind) {
  case K_SEED:
    return "seed";
  case K_FRAME:
    return "frame";
  case K_KEY:
    return "key";
  case K_CLICK:
    return "click";
  case K_SCROLL:
    return "scroll";
  case K_MOVE:
    return "move";
  case K_PAD_STATUS:
    return "pad status";
  case K_TEXT:
    return "text";
  case K_CURSOR:
    return "cursor";
  case K_PAD:
    return "pad";
  case K_SIZE:
    return "window size";
  default:
    return "unknown";
  }
}

// Reads the fields of one record of `kind`, checking them; false for a
// record cut short or holding what no device reports.
bool readFields(Reader& in, unsigned kind, std::uint64_t* seed, double* delta,
                std::int64_t* elapsed) {
  // The out pointers may be null: check() passes none and only validates, replayBytes() asks for
  // seeds and beginFrame() for frame times. Records carry no length, so reading the fields is the
  // only way to reach the next record.
  switch (kind) {
  case K_SEED: {
    std::uint64_t value = 0;
    if (!in.u64(value)) {
      return false;
    }
    if (seed != nullptr) {
      *seed = value;
    }
    return true;
  }
  case K_FRAME: {
    double ms = 0.0;
    std::uint64_t whole = 0;
    // The test on ms is negated so that NaN fails. The elapsed time is read unsigned, so a
    // negative one shows up above INT64_MAX and is refused.
    if (!in.f64(ms) || !in.u64(whole) || !(ms >= 0.0 && ms <= MAX_FRAME_MS) ||
        whole > static_cast<std::uint64_t>(INT64_MAX)) {
      return false;
    }
    if (delta != nullptr) {
      *delta = ms;
    }
    if (elapsed != nullptr) {
      *elapsed = static_cast<std::int64_t>(whole);
    }
    return true;
  }
  case K_KEY: {
    int key = 0, scancode = 0, action = 0, mods = 0;
    // All four fields are read before the action is judged, so a short record is reported as cut
    // short and not as out of range.
    return in.i32(key) && in.i32(scancode) && in.i32(action) && in.i32(mods) && action >= 0 &&
           action <= 2;
  }
  case K_CLICK: {
    int button = 0, action = 0, mods = 0;
    double x = 0.0, y = 0.0;
    return in.i32(button) && in.i32(action) && in.i32(mods) && in.f64(x) && in.f64(y) &&
           action >= 0 && action <= 1 && plausible(x, y);
  }
  case K_SCROLL:
  case K_MOVE:
  case K_CURSOR: {
    double x = 0.0, y = 0.0;
    return in.f64(x) && in.f64(y) && plausible(x, y);
  }
  case K_PAD_STATUS: {
    int pad = 0;
    bool connected = false;
    return in.i32(pad) && in.flag(connected) && pad >= 0 && pad <= MAX_PAD_INDEX;
  }
  case K_TEXT: {
    std::uint32_t codepoint = 0;
    char utf8[5];
    return in.u32(codepoint) && TEXT::encodeCharacter(codepoint, utf8);
  }
  case K_PAD: {
    // Filled only for the checks; apply() reads the same bytes again into the session's pad.
    RecordedPad pad;
    return readPad(in, pad);
  }
  case K_SIZE: {
    int sides[4] = {0, 0, 0, 0};
    for (int& side : sides) {
      if (!in.i32(side) || side < 0 || side > MAX_WINDOW_SIDE) {
        return false;
      }
    }
    return true;
  }
  default:
    return false;
  }
}

} // namespace

// The counts are compared before their arrays, so memcmp() spans a length both sides share and the
// slots beyond it don't matter. Axes match by their bits: 0.0 and -0.0 differ, which makes
// recordDevices() write one more record.
bool RecordedPad::operator==(const RecordedPad& other) const {
  return connected == other.connected && axis_count == other.axis_count &&
         std::memcmp(axes, other.axes, sizeof(float) * static_cast<std::size_t>(axis_count)) == 0 &&
         button_count == other.button_count &&
         std::memcmp(buttons, other.buttons, static_cast<std::size_t>(button_count)) == 0 &&
         mapped == other.mapped &&
         std::memcmp(layout_buttons, other.layout_buttons, sizeof layout_buttons) == 0 &&
         std::strcmp(name, other.name) == 0;
}

// Ends a session that is still open. After an earlier close() the file pointer is null and there
// is only empty state to clear.
Recording::~Recording() {
  close();
}

// Opens the file, emptying one that exists, and flushes the header at once, so that a disk
// refusing it makes this call fail instead of a later frame.
bool Recording::record(const std::string& path, const std::string& game_name) {
  if (session_mode != OFF) {
    DebugPrinter() << "KIVO RECORD error: record: " << printable(path) << " refused: already "
                   << (recording() ? "recording " : "replaying ") << printable(file_path)
                   << std::endl;
    return false;
  }
  file_path = path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    DebugPrinter() << "KIVO RECORD error: record: cannot write " << printable(path) << ": "
                   << std::strerror(errno) << std::endl;
    return false;
  }
  out = file;
  session_mode = RECORDING;
  write_failed = false;
  frames_begun = frame_total = 0;
  // Forgetting both makes the first recordDevices() write the pad, and the window size if there is
  // one, whatever their values.
  devices_known = size_known = false;
  record_bytes.clear();
  // clear() keeps this capacity, so ordinary records reuse the memory instead of allocating.
  record_bytes.reserve(256);
  for (unsigned char byte : MAGIC) {
    putU8(record_bytes, byte);
  }
  putU16(record_bytes, FORMAT_VERSION);
  // Engine first, then game: replayBytes() reads the names in this order.
  putName(record_bytes, KIVO_ENGINE_VERSION);
  putName(record_bytes, game_name);
  flushRecord();
  if (!write_failed && std::fflush(out) != 0) {
    failWrite();
  }
  if (write_failed) {
    close(); // the one line is written: a file without its header records nothing
    return false;
  }
  return true;
}

// Loads the whole file into memory and leaves the judging of its contents to replayBytes().
bool Recording::replay(const std::string& path, const std::string& game_name) {
  if (session_mode != OFF) {
    return refuse(path, std::string("a session is running already (") + printable(file_path) + ")");
  }
  // Opened at its end, so that tellg() gives the size before anything is read.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    return refuse(path, std::string("cannot be read: ") + std::strerror(errno));
  }
  const std::streamoff size = file.tellg();
  if (size < 0) {
    return refuse(path, "cannot be read");
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<unsigned long long>(size) > MAX_FILE_BYTES) {
    return refuse(path, "larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MiB");
  }
  std::vector<unsigned char> data(static_cast<std::size_t>(size));
  file.seekg(0);
  // An empty file skips the read, and replayBytes() refuses it as not a recording.
  if (size > 0 && !file.read(reinterpret_cast<char*>(data.data()), size)) {
    return refuse(path, "cannot be read");
  }
  return replayBytes(std::move(data), path, game_name);
}

// Checks the header, then every record, and only then turns session_mode to REPLAYING, so a
// refused recording leaves the session off. file_path is set early because the messages of check()
// print it.
bool Recording::replayBytes(std::vector<unsigned char> data, const std::string& source,
                            const std::string& game_name) {
  if (session_mode != OFF) {
    return refuse(source,
                  std::string("a session is running already (") + printable(file_path) + ")");
  }
  file_path = source;
  if (data.size() > MAX_FILE_BYTES) {
    return refuse(source, "larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MiB");
  }
  if (data.size() < HEADER_FIXED || std::memcmp(data.data(), MAGIC, sizeof MAGIC) != 0) {
    return refuse(source, "not a recording");
  }
  // Low byte first, right after the magic: bytes 02 01 would be version 258.
  const unsigned version = data[8] | (static_cast<unsigned>(data[9]) << 8);
  if (version != FORMAT_VERSION) {
    return refuse(source, "format version " + std::to_string(version) + ", this engine reads " +
                              std::to_string(FORMAT_VERSION));
  }
  Reader header(data, HEADER_FIXED);
  std::string engine;
  std::string recorded_game;
  if (!header.text(engine) || !header.text(recorded_game)) {
    return refuse(source, "cut short in its header");
  }
  // Cut as putName() cut it, or a game with a longer name could not replay its own recordings.
  const std::string this_game = game_name.substr(0, MAX_NAME_BYTES);
  if (recorded_game != this_game) {
    return refuse(source, "recorded by the game \"" + printable(recorded_game) + "\", not \"" +
                              printable(this_game) + "\"");
  }
  bytes = std::move(data);
  // header still refers to the vector just moved from, so only its position may be used now.
  read_at = header.position();
  std::size_t seeds_found = 0;
  if (!check(seeds_found)) {
    bytes.clear();
    // clear() alone would keep the memory of a file that may be large.
    bytes.shrink_to_fit();
    return false;
  }
  // Only now: check() left them alone until the whole file was found sound.
  seeds.clear();
  seeds.reserve(seeds_found);
  // A second pass, which leaves read_at alone because the records are still to be played.
  Reader in(bytes, read_at);
  unsigned kind = 0;
  std::uint32_t stamp = 0;
  // Ends when the bytes do. check() found each record whole, so the result of readFields() needs
  // no look.
  while (in.u8(kind) && in.u32(stamp)) {
    std::uint64_t value = 0;
    readFields(in, kind, &value, nullptr, nullptr);
    if (kind == K_SEED) {
      seeds.push_back(value);
    }
  }
  session_mode = REPLAYING;
  seeds_given = 0;
  replay_finished = false;
  frames_begun = 0;
  replay_ms = 0.0;
  // Replayed frame times count from this moment by the recorded deltas, not by the real clock.
  replay_origin = std::chrono::steady_clock::now();
  if (engine != KIVO_ENGINE_VERSION) {
    DebugPrinter() << "KIVO REPLAY warning: replay: " << printable(source)
                   << " was recorded with engine " << printable(engine) << ", this is "
                   << KIVO_ENGINE_VERSION << ": the run may part from it" << std::endl;
  }
  return true;
}

// Walks the records from read_at to the end and refuses the file at the first bad one, naming its
// byte. The later passes depend on this, since they read the same fields without testing the
// results. frame_total is set only on success.
bool Recording::check(std::size_t& seeds_found) {
  Reader in(bytes, read_at);
  std::uint32_t frames = 0;
  seeds_found = 0;
  while (in.position() < bytes.size()) {
    const std::size_t at = in.position();
    unsigned kind = 0;
    std::uint32_t stamp = 0;
    if (!in.u8(kind) || !in.u32(stamp)) {
      return refuse(file_path, "cut short at byte " + std::to_string(at));
    }
    if (kind < K_SEED || kind > K_SIZE) {
      return refuse(file_path, "unknown record kind " + std::to_string(kind) + " at byte " +
                                   std::to_string(at));
    }
    // A frame record carries the number of the frame it begins, other records the number already
    // begun. After frames 1 and 2, a key must be stamped 2 and the next frame record 3. The 64-bit
    // sum keeps the + 1 from wrapping.
    const std::uint64_t expected = kind == K_FRAME ? std::uint64_t{frames} + 1 : frames;
    if (stamp != expected) {
      return refuse(file_path, std::string(kindName(kind)) + " record at byte " +
                                   std::to_string(at) + " is stamped frame " +
                                   std::to_string(stamp) + " where frame " +
                                   std::to_string(expected) + " comes");
    }
    if (!readFields(in, kind, nullptr, nullptr, nullptr)) {
      return refuse(file_path, std::string(kindName(kind)) + " record at byte " +
                                   std::to_string(at) +
                                   (in.cut() ? " is cut short" : " holds values out of range"));
    }
    if (kind == K_FRAME) {
      ++frames;
    } else if (kind == K_SEED) {
      ++seeds_found;
    }
  }
  frame_total = frames;
  return true;
}

// Returns false so that callers can report and leave in one statement.
bool Recording::refuse(const std::string& source, const std::string& why) {
  DebugPrinter() << "KIVO REPLAY error: replay: " << printable(source) << " refused: " << why
                 << std::endl;
  return false;
}

void Recording::close() {
  if (out != nullptr) {
    // Flushed separately so that a failure to store the last buffered bytes is reported;
    // write_failed keeps that to one message a recording.
    if (std::fflush(out) != 0 && !write_failed) {
      failWrite();
    }
    std::fclose(out);
    out = nullptr;
  }
  // The frame counts stay readable after closing; the next record() or successful replay sets them
  // anew.
  session_mode = OFF;
  bytes.clear();
  bytes.shrink_to_fit();
  seeds.clear();
  read_at = 0;
}

// Recording stores the fresh seed and returns it; a replay returns the next recorded one instead.
// Seeds are matched by the order of the calls, not by frame, so the game must ask in the same
// order as in the recorded run.
std::uint64_t Recording::seed(std::uint64_t fresh) {
  if (recording()) {
    write(K_SEED);
    putU64(record_bytes, fresh);
    flushRecord();
    return fresh;
  }
  if (!replaying() || replay_finished) {
    return fresh;
  }
  // With 3 seeds recorded, the fourth call finds seeds_given at 3, reports seed 4 as missing, ends
  // the replay and returns the fresh value.
  if (seeds_given >= seeds.size()) {
    finish("seed", "the game asks for seed " + std::to_string(seeds_given + 1) +
                       " and the recording holds " + std::to_string(seeds.size()) +
                       ": the run has parted from it");
    return fresh;
  }
  return seeds[seeds_given++];
}

// Expects one call a frame. It returns false only when a replay has no frame left; idle and
// recording sessions get true. A replay overwrites time with the recorded values.
bool Recording::beginFrame(GameTime& time, Input* input) {
  if (recording()) {
    if (input != nullptr) {
      // Comes before the count goes up: records ahead of a frame record must carry the previous
      // frame's number, or check() refuses the file.
      recordDevices(*input);
    }
    ++frames_begun;
    frame_total = frames_begun;
    write(K_FRAME);
    putF64(record_bytes, time.delta.count());
    // A negative elapsed time is stored as 0, because readFields() would refuse it and the whole
    // file with it.
    putU64(record_bytes,
           static_cast<std::uint64_t>(time.elapsed.count() > 0 ? time.elapsed.count() : 0));
    flushRecord();
    // Once a frame: a crash leaves the recording whole up to this frame.
    if (!write_failed && std::fflush(out) != 0) {
      failWrite();
    }
    return true;
  }
  if (!replaying()) {
    return true;
  }
  if (replay_finished) {
    return false;
  }
  ++frames_begun;
  Reader in(bytes, read_at);
  unsigned kind = 0;
  std::uint32_t stamp = 0;
  while (in.u8(kind) && in.u32(stamp)) {
    // Just past the kind and stamp, where apply() starts a reader of its own.
    const std::size_t fields_at = in.position();
    double delta = 0.0;
    std::int64_t elapsed = 0;
    readFields(in, kind, nullptr, &delta, &elapsed);
    // Follows each record, so the next call resumes right after the frame record that ended this
    // one.
    read_at = in.position();
    if (kind != K_FRAME) {
      // What was recorded between two frames is applied ahead of the second one's frame record, in
      // its old order.
      apply(static_cast<unsigned char>(kind), fields_at, input);
      continue;
    }
    replay_ms += delta;
    time.delta = std::chrono::duration<double, std::milli>(delta);
    time.elapsed = std::chrono::milliseconds(elapsed);
    // Deltas of 16.5 and 17.5 ms put the second frame 34 ms after the origin. The cap of 1e12 ms
    // is 1e18 ns, below the 9.2e18 that a signed 64-bit count holds.
    time.frame_time =
        replay_origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double, std::milli>(
                                replay_ms < MAX_REPLAY_MS ? replay_ms : MAX_REPLAY_MS));
    return true;
  }
  // No frame record came, so this frame never began. Any records after the last frame have still
  // been applied.
  --frames_begun;
  finish("beginFrame", "the recording ends after frame " + std::to_string(frame_total));
  return false;
}

// True when the replay reached its end, here or earlier. A game that quits on the last recorded
// frame makes no further beginFrame() call to discover the end, so that case is finished here;
// quitting sooner only warns and returns false.
bool Recording::runEnded() {
  if (!replaying()) {
    return false;
  }
  if (!replay_finished && frames_begun == frame_total) {
    finish("run", "the game ended on the recording's last frame, " + std::to_string(frame_total));
  } else if (!replay_finished) {
    DebugPrinter() << "KIVO REPLAY warning: run: " << printable(file_path)
                   << ": the game ended at frame " << frames_begun << " of the recording's "
                   << frame_total << std::endl;
  }
  return replay_finished;
}

// Leaves session_mode at REPLAYING, so deviceEvent() goes on holding back real input and
// beginFrame() goes on returning false until close().
void Recording::finish(const char* call, const std::string& why) {
  replay_finished = true;
  DebugPrinter() << "KIVO REPLAY info: " << call << ": " << printable(file_path)
                 << ": replay finished: " << why << std::endl;
}

// Rebuilds the event a record holds and sends it through the input. The reads go untested because
// check() has validated these same bytes. Without an input nothing is applied, yet the caller
// still moves past the record.
void Recording::apply(unsigned char kind, std::size_t at, Input* input) const {
  if (input == nullptr) {
    return;
  }
  Reader in(bytes, at);
  switch (kind) {
  case K_KEY: {
    auto event = std::make_shared<KeyEvent>();
    in.i32(event->key);
    in.i32(event->scancode);
    in.i32(event->action);
    in.i32(event->mods);
    input->sendEvent(E_KEY, event);
    break;
  }
  case K_CLICK: {
    auto event = std::make_shared<ClickEvent>();
    in.i32(event->button);
    in.i32(event->action);
    in.i32(event->mods);
    in.f64(event->xpos);
    in.f64(event->ypos);
    // Placed before the event is sent, so that the session's cursor already agrees with the click
    // when it goes out.
    input->placeSessionCursor(event->xpos, event->ypos);
    input->sendEvent(E_MOUSE_CLICK, event);
    break;
  }
  case K_SCROLL: {
    auto event = std::make_shared<ScrollEvent>();
    in.f64(event->xoffset);
    in.f64(event->yoffset);
    input->sendEvent(E_MOUSE_SCROLL, event);
    break;
  }
  case K_MOVE: {
    auto event = std::make_shared<MoveEvent>();
    in.f64(event->xpos);
    in.f64(event->ypos);
    input->placeSessionCursor(event->xpos, event->ypos);
    input->sendEvent(E_MOUSE_MOVE, event);
    break;
  }
  case K_PAD_STATUS: {
    auto event = std::make_shared<GamePadEvent>();
    in.i32(event->idx);
    in.flag(event->connected);
    input->sendEvent(E_GAMEPAD_STATUS, event);
    break;
  }
  case K_TEXT: {
    auto event = std::make_shared<TextEvent>();
    std::uint32_t codepoint = 0;
    in.u32(codepoint);
    event->codepoint = codepoint;
    // Only the code point is in the file; its UTF-8 form is made again here.
    TEXT::encodeCharacter(codepoint, event->utf8);
    input->sendEvent(E_TEXT, event);
    break;
  }
  case K_CURSOR: {
    double xpos = 0.0;
    double ypos = 0.0;
    in.f64(xpos);
    in.f64(ypos);
    input->placeSessionCursor(xpos, ypos);
    break;
  }
  case K_PAD:
    // Cleared first, because readPad() fills only as many axes and buttons as the record counts
    // and older values would stay in the rest.
    input->session_pad = RecordedPad{};
    readPad(in, input->session_pad);
    break;
  case K_SIZE: {
    int sides[4] = {0, 0, 0, 0};
    for (int& side : sides) {
      in.i32(side);
    }
    // The framebuffer's two sides are in the record but are not applied.
    input->askWindowSize(sides[0], sides[1]);
    break;
  }
  default:
    break; // seeds were taken when the file was read
  }
}

// Tells the caller whether to deliver a device's event. A replay, even a finished one, says no, as
// recorded events take its place. While recording, the event is written before it is let through.
bool Recording::deviceEvent(EventType type, const EventData& data) {
  if (replaying()) {
    return false;
  }
  if (!recording()) {
    return true;
  }
  // The casts below are unchecked, so type must name the real class of data.
  switch (type) {
  case E_KEY: {
    const auto& key = static_cast<const KeyEvent&>(data);
    write(K_KEY);
    putI32(record_bytes, key.key);
    putI32(record_bytes, key.scancode);
    putI32(record_bytes, key.action);
    putI32(record_bytes, key.mods);
    break;
  }
  case E_MOUSE_CLICK: {
    const auto& click = static_cast<const ClickEvent&>(data);
    write(K_CLICK);
    putI32(record_bytes, click.button);
    putI32(record_bytes, click.action);
    putI32(record_bytes, click.mods);
    putF64(record_bytes, click.xpos);
    putF64(record_bytes, click.ypos);
    break;
  }
  case E_MOUSE_SCROLL: {
    const auto& scroll = static_cast<const ScrollEvent&>(data);
    write(K_SCROLL);
    putF64(record_bytes, scroll.xoffset);
    putF64(record_bytes, scroll.yoffset);
    break;
  }
  case E_MOUSE_MOVE: {
    const auto& move = static_cast<const MoveEvent&>(data);
    write(K_MOVE);
    putF64(record_bytes, move.xpos);
    putF64(record_bytes, move.ypos);
    break;
  }
  case E_GAMEPAD_STATUS: {
    const auto& pad = static_cast<const GamePadEvent&>(data);
    write(K_PAD_STATUS);
    putI32(record_bytes, pad.idx);
    putU8(record_bytes, pad.connected ? 1 : 0);
    break;
  }
  case E_TEXT:
    write(K_TEXT);
    putU32(record_bytes, static_cast<const TextEvent&>(data).codepoint);
    break;
  default:
    return true; // no kind of its own: delivered, not recorded
  }
  flushRecord();
  return true;
}

// Belongs after the session is opened and before the first frame: what it records is then stamped
// 0, and the replaying half below looks for that stamp.
void Recording::attached(Input& input) {
  if (recording()) {
    // What the devices show from the start: a game reading the pad while
    // it sets up sees what its replay will see.
    double xpos = 0.0;
    double ypos = 0.0;
    input.deviceCursorPos(xpos, ypos);
    // Set while recording too, so that the game starts from the cursor position its replay will be
    // given.
    input.placeSessionCursor(xpos, ypos);
    write(K_CURSOR);
    putF64(record_bytes, xpos);
    putF64(record_bytes, ypos);
    flushRecord();
    recordDevices(input);
    return;
  }
  if (!replaying() || replay_finished) {
    return;
  }
  // The state the devices were in before the first frame (as attached()
  // recorded it): set now, so that the game's set-up reads it.
  Reader in(bytes, read_at);
  unsigned kind = 0;
  std::uint32_t stamp = 0;
  // Stops at the first event or frame record, which waits for beginFrame(). read_at moves only
  // past records handled here, so the one that ended the loop is read again from its kind byte.
  // Seeds are stepped over, having been collected already.
  while (in.u8(kind) && in.u32(stamp) && stamp == 0 &&
         (kind == K_SEED || kind == K_CURSOR || kind == K_PAD || kind == K_SIZE)) {
    const std::size_t fields_at = in.position();
    readFields(in, kind, nullptr, nullptr, nullptr);
    apply(static_cast<unsigned char>(kind), fields_at, &input);
    read_at = in.position();
  }
}

// Writes the pad and the window size only when they changed, which keeps idle devices out of the
// file. session_pad doubles as the last pad written.
void Recording::recordDevices(Input& input) {
  RecordedPad pad;
  input.readDevicePad(pad);
  // devices_known forces the first record even when the pad equals what session_pad already holds.
  if (!devices_known || pad != input.session_pad) {
    input.session_pad = pad;
    write(K_PAD);
    putPad(record_bytes, pad);
    flushRecord();
  }
  devices_known = true;
  int sides[4] = {0, 0, 0, 0};
  // Without a window size the pad is still recorded, and the next call tries again.
  if (!input.deviceWindowSize(sides[0], sides[1], sides[2], sides[3])) {
    return;
  }
  if (size_known && std::memcmp(sides, last_size, sizeof sides) == 0) {
    return;
  }
  size_known = true;
  std::memcpy(last_size, sides, sizeof sides);
  write(K_SIZE);
  for (int side : sides) {
    // Clamped to what readFields() accepts: -1 becomes 0 and 70000 becomes 65536. last_size keeps
    // the unclamped sides, so the comparison above is with what the device reported.
    putI32(record_bytes, side < 0 ? 0 : side > MAX_WINDOW_SIDE ? MAX_WINDOW_SIDE : side);
  }
  flushRecord();
}

// Replaces whatever the shared buffer held, so a record's fields and its flushRecord() must come
// before the next write(). Nothing reaches the file here.
void Recording::write(unsigned char kind) {
  record_bytes.clear();
  putU8(record_bytes, kind);
  putU32(record_bytes, frames_begun);
}

// Hands the record to the C stream, which may hold it until beginFrame() or close() flushes. After
// a failure nothing more is appended, since a record behind a half-written one would be read from
// the wrong place.
void Recording::flushRecord() {
  if (out == nullptr || write_failed) {
    return;
  }
  if (std::fwrite(record_bytes.data(), 1, record_bytes.size(), out) != record_bytes.size()) {
    failWrite();
  }
}

// The session stays in RECORDING with its file open, which close() still has to close.
void Recording::failWrite() {
  // One line; the game goes on unrecorded rather than stopping.
  write_failed = true;
  DebugPrinter() << "KIVO RECORD error: record: cannot write " << printable(file_path) << ": "
                 << std::strerror(errno) << "; the recording stops at frame " << frames_begun
                 << std::endl;
}

} // namespace KIVO
