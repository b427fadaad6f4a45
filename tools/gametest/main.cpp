// kivo-gametest: runs a game headless on a recorded session and compares the
// frames it photographs with golden pictures. Driven by kivo_add_game_test().
//
//   kivo-gametest run --game <program> --replay <file> --frames <list>|last
//                     --goldens <folder> --out <folder> [--tolerance <levels>] [--name <test>]
//   kivo-gametest compare <frame.png> <golden.png> <difference.png> [<levels>]
//   kivo-gametest frames <file>
//
// Exit status: 0 the frames match, 1 they differ or the run failed, 2 the
// command was wrong, 77 headless cannot open here (a skipped test).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "Engine/Recording.h"

namespace {

// Replays a recorded session through a game in a child process and judges the frames it
// photographs against stored PNG pictures. The run command turns the frame list into environment
// variables, starts the game, reads its log to find the saved pictures, then copies and compares
// them one by one. The child inherits this process's environment, so every variable has to be set
// before the game starts. Pictures are paired with frame numbers by position alone, which is why
// the list is sorted and free of duplicates. The two smaller commands reuse the same comparison
// and frame-counting helpers.
constexpr int EXIT_DIFFERENT = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_SKIPPED = 77; // the test's SKIP_RETURN_CODE
// This and the next text must match the start of the game's log lines to the letter, trailing
// space included. If the wording of the saved line drifts, no pictures are found and the run fails
// on the count.
const char* const HEADLESS_ERROR = "KIVO RENDERER error: headless: ";
const char* const SHOT_SAVED = "KIVO RENDERER info: saveScreenshot: saved ";

// Pixels lie row by row, four bytes each, so rgba holds width * height * 4 bytes: a 2x2 picture
// takes 16.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

bool load(const std::string& path, Picture& picture) {
  int channels = 0;
  // The final 4 makes stb expand every file to RGBA, so an RGB golden and an RGBA frame can be
  // compared byte for byte; channels receives the file's own count and is not used.
  unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
  if (data == nullptr) {
    std::cerr << "kivo-gametest: cannot read " << path << " (" << stbi_failure_reason() << ")\n";
    return false;
  }
  // The cast comes first so that the whole product is computed as size_t rather than int.
  picture.rgba.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 4);
  stbi_image_free(data);
  return true;
}

// When sizes is false the other two fields keep their zeros, which look like a perfect match, so
// callers must test sizes first.
struct Difference {
  long pixels = 0;   // pixels with a channel further off than the tolerance
  int largest = 0;   // the largest channel difference anywhere, in levels
  bool sizes = true; // false: the pictures' sizes differ
};

// Compares two pictures channel by channel and writes the difference picture:
// the golden, dimmed to grey, with every pixel off by more than the tolerance
// in full red.
Difference compare(const Picture& frame, const Picture& golden, int tolerance,
                   const std::string& difference_path) {
  Difference result;
  // The loop below indexes both buffers with one offset, so equal sizes are its precondition.
  if (frame.width != golden.width || frame.height != golden.height) {
    result.sizes = false;
    return result;
  }
  std::vector<unsigned char> out(golden.rgba.size());
  for (std::size_t i = 0; i < golden.rgba.size(); i += 4) {
    int worst = 0;
    for (std::size_t c = 0; c < 4; ++c) {
      // A pixel is judged by its worst channel, alpha included, not by the sum. With tolerance 2,
      // channel differences of 2, 2, 2 and 0 pass, while 3, 0, 0 and 0 fail.
      worst = std::max(worst, std::abs(int(frame.rgba[i + c]) - int(golden.rgba[i + c])));
    }
    result.largest = std::max(result.largest, worst);
    const bool off = worst > tolerance;
    result.pixels += off ? 1 : 0;
    // Squeezes the golden into 64 to 127, so red stands out: black gives 64, and white gives 64 +
    // 765 / 12 = 127.
    const unsigned char grey = static_cast<unsigned char>(
        64 + (golden.rgba[i] + golden.rgba[i + 1] + golden.rgba[i + 2]) / 12);
    out[i] = off ? 255 : grey;
    out[i + 1] = off ? 0 : grey;
    out[i + 2] = off ? 0 : grey;
    out[i + 3] = 255;
  }
  // Nothing is written when all pixels are within tolerance or the path is empty. A failed write
  // is reported but leaves the result unchanged.
  if (result.pixels > 0 && !difference_path.empty() &&
      stbi_write_png(difference_path.c_str(), golden.width, golden.height, 4, out.data(),
                     golden.width * 4) == 0) {
    std::cerr << "kivo-gametest: cannot write " << difference_path << "\n";
  }
  return result;
}

bool copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  // Inserting a stream buffer that yields no characters sets failbit on out, so a missing or empty
  // source is reported as a failed copy.
  out << in.rdbuf();
  // Closing before the check flushes the last buffered bytes, so a full disk shows up in the
  // stream state.
  out.close();
  if (!in || !out) {
    std::cerr << "kivo-gametest: cannot copy " << from << " to " << to << "\n";
    return false;
  }
  return true;
}

// The game's name from a recording's header (the magic, the format version,
// the engine version, the name); empty when the file is no recording.
std::string recordedGameName(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  unsigned char version[2] = {};
  // The literal's closing zero byte is the eighth byte compared. The two version bytes are read
  // just to step over them.
  if (!in.read(magic, 8) || std::memcmp(magic, "KIVOREC", 8) != 0 ||
      !in.read(reinterpret_cast<char*>(version), 2)) {
    return "";
  }
  std::string fields[2];
  // Each field is one length byte followed by that many characters, so 0 to 255 long; the first is
  // the engine version, the second the name.
  for (std::string& field : fields) {
    const int length = in.get();
    if (length == EOF) {
      return "";
    }
    field.resize(static_cast<std::size_t>(length));
    if (length > 0 && !in.read(&field[0], length)) {
      return "";
    }
  }
  return fields[1];
}

// The number of frames a recording holds; 0 when it cannot be replayed.
std::uint32_t recordedFrames(const std::string& path) {
  // The name is taken from the file itself because replay() wants one, so callers need not know
  // which game was recorded. A recording with an empty name is refused too.
  const std::string name = recordedGameName(path);
  if (name.empty()) {
    std::cerr << "kivo-gametest: " << path << " is no recording\n";
    return 0;
  }
  KIVO::Recording recording;
  if (!recording.replay(path, name)) {
    return 0;
  }
  return recording.frameCount();
}

bool makeFolder(const std::string& path) {
  const std::string command = "mkdir -p '" + path + "'";
  // The path stands between single quotes in a shell command, so one containing a quote is refused
  // before the shell sees it. A folder that already exists counts as success.
  if (path.find('\'') != std::string::npos || std::system(command.c_str()) != 0) {
    std::cerr << "kivo-gametest: cannot make the folder " << path << "\n";
    return false;
  }
  return true;
}

// Runs the program in its own folder with its output in log; its exit status,
// or -1 when it could not be started or was killed.
int runGame(const std::string& program, const std::string& log) {
  // The child redirects its output before changing folder, so a relative log path still refers to
  // the caller's folder.
  const pid_t child = fork();
  if (child < 0) {
    return -1;
  }
  if (child == 0) {
    std::FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (out == nullptr || dup2(fileno(stdout), STDERR_FILENO) < 0) {
      // _exit skips the exit handlers and the flushing of buffers copied from the parent, whose
      // pending output would otherwise appear twice.
      _exit(127);
    }
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so folder is empty and the
    // folder stays as it is. "/build/demo" gives "/build/".
    const std::string folder = program.substr(0, program.find_last_of('/') + 1);
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
      _exit(127);
    }
    // The game gets no arguments; its instructions travel in the environment. execl returns only
    // on failure, so the parent then sees status 127 and the reason is in the log.
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    std::perror("kivo-gametest: exec");
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait without the child having ended, so EINTR means wait again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void printLog(const std::string& log) {
  std::ifstream in(log);
  std::cout << "---- " << log << "\n" << in.rdbuf() << "----\n";
}

struct Options {
  std::string game, replay, frames, goldens, out, name;
  int tolerance = 0;
};

bool readLevels(const char* text, int& levels) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Refuses empty text and trailing characters such as "12x". Numbers too big for long are clamped
  // by strtol and so fail the range check. levels is untouched on failure.
  if (*text == '\0' || *end != '\0' || value < 0 || value > 255) {
    std::cerr << "kivo-gametest: tolerance " << text << " is no level from 0 to 255\n";
    return false;
  }
  levels = static_cast<int>(value);
  return true;
}

// The frames asked for, in ascending order (as the game photographs them).
bool frameList(const Options& options, std::vector<std::uint32_t>& frames) {
  std::string text = options.frames;
  // Commas and semicolons become blanks, so "10,30;last" splits into three words.
  std::replace(text.begin(), text.end(), ',', ' ');
  std::replace(text.begin(), text.end(), ';', ' ');
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (word == "last" || word == "LAST") {
      // Frames are numbered from 1, so the count is also the last frame's number.
      const std::uint32_t last = recordedFrames(options.replay);
      if (last == 0) {
        return false;
      }
      frames.push_back(last);
      continue;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(word.c_str(), &end, 10);
    // strtoul accepts a minus sign and wraps the value round, so the sign is tested separately.
    if (word[0] == '-' || *end != '\0' || value == 0 || value > UINT32_MAX) {
      std::cerr << "kivo-gametest: " << word << " is no frame number (1, 2, ...) or \"last\"\n";
      return false;
    }
    frames.push_back(static_cast<std::uint32_t>(value));
  }
  // With 30 recorded frames "30,10,last" becomes 10, 30. A duplicate left in would make run()
  // expect more pictures than there are distinct frames.
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  if (frames.empty()) {
    std::cerr << "kivo-gametest: no frames to compare\n";
  }
  return !frames.empty();
}

int run(const Options& options) {
  std::vector<std::uint32_t> frames;
  // Making the home folder creates the out folder above it as well, which the log and the copied
  // pictures need.
  if (!frameList(options, frames) || !makeFolder(options.out + "/home")) {
    return EXIT_USAGE;
  }
  std::string list;
  for (std::uint32_t frame : frames) {
    list += (list.empty() ? "" : ",") + std::to_string(frame);
  }
  // A fresh home each run: no saved game or settings of the last run, and
  // the screenshots land in the test's own folder.
  std::system(("rm -rf '" + options.out + "/home'/.local").c_str());
  const std::string home = options.out + "/home";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("KIVO_HEADLESS", "1", 1);
  setenv("KIVO_REPLAY", options.replay.c_str(), 1);
  setenv("KIVO_SCREENSHOT_FRAMES", list.c_str(), 1);
  // Cleared so that settings from the caller's shell cannot change what the game does or add
  // pictures to the count.
  unsetenv("KIVO_RECORD");
  unsetenv("KIVO_SCREENSHOT_EVERY");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // Mesa's software rasteriser on every machine, GPU or not, and no sound
  // device: the goldens are the rasteriser's pictures.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  const std::string log = options.out + "/game.log";
  const int status = runGame(options.game, log);
  std::vector<std::string> shots;
  std::string headless_error;
  {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
      // rfind with position 0 tests whether the line starts with the text.
      if (line.rfind(SHOT_SAVED, 0) == 0) {
        std::string shot = line.substr(std::strlen(SHOT_SAVED));
        if (shot[0] != '/') { // written relative to the game's own folder
          shot = options.game.substr(0, options.game.find_last_of('/') + 1) + shot;
        }
        shots.push_back(shot);
      } else if (line.rfind(HEADLESS_ERROR, 0) == 0 && headless_error.empty()) {
        headless_error = line;
      }
    }
  }
  // Checked before the general failure, since the status is nonzero in both cases. A headless
  // error in the log of a game that ended with 0 does not skip the test.
  if (status != 0 && !headless_error.empty()) {
    std::cout << "SKIPPED: " << headless_error << "\n";
    return EXIT_SKIPPED;
  }
  if (status != 0) {
    printLog(log);
    std::cout << "kivo-gametest: " << options.game << " ended with status " << status << "\n";
    return EXIT_DIFFERENT;
  }
  // From here shots[i] is taken to be the picture of frames[i], which holds only when the counts
  // agree.
  if (shots.size() != frames.size()) {
    printLog(log);
    std::cout << "kivo-gametest: asked for " << frames.size() << " frames (" << list
              << "), the game photographed " << shots.size()
              << " (a frame past the recording's end is never drawn)\n";
    return EXIT_DIFFERENT;
  }

  const bool update = std::getenv("KIVO_UPDATE_GOLDENS") != nullptr &&
                      std::string(std::getenv("KIVO_UPDATE_GOLDENS")) == "1";
  if (update && !makeFolder(options.goldens)) {
    return EXIT_DIFFERENT;
  }
  int failed = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::string number = std::to_string(frames[i]);
    const std::string golden = options.goldens + "/frame-" + number + ".png";
    const std::string frame = options.out + "/frame-" + number + ".png";
    if (!copyFile(shots[i], frame)) {
      return EXIT_DIFFERENT;
    }
    // In update mode the new picture replaces the golden and nothing is compared, so the tolerance
    // plays no part.
    if (update) {
      if (!copyFile(frame, golden)) {
        return EXIT_DIFFERENT;
      }
      std::cout << "frame " << number << ": golden written: " << golden << "\n";
      continue;
    }
    Picture drawn, expected;
    // A missing golden fails the frame but not the loop, so one run reports on all frames, and the
    // new picture is already in the out folder to look at.
    if (access(golden.c_str(), R_OK) != 0) {
      std::cout << "frame " << number << ": no golden " << golden
                << " (make it with KIVO_UPDATE_GOLDENS=1 ctest -R " << options.name << ")\n";
      ++failed;
      continue;
    }
    if (!load(frame, drawn) || !load(golden, expected)) {
      ++failed;
      continue;
    }
    const std::string difference_path = options.out + "/frame-" + number + "-difference.png";
    const std::string golden_copy = options.out + "/frame-" + number + "-golden.png";
    // Removes what an earlier run left behind, so a frame that matches now has no old difference
    // picture beside it.
    std::remove(difference_path.c_str());
    std::remove(golden_copy.c_str());
    const Difference difference = compare(drawn, expected, options.tolerance, difference_path);
    if (!difference.sizes) {
      std::cout << "frame " << number << ": " << drawn.width << "x" << drawn.height
                << ", the golden is " << expected.width << "x" << expected.height << "\n  frame  "
                << frame << "\n  golden " << golden << "\n";
      ++failed;
    } else if (difference.pixels > 0) {
      std::cout << "frame " << number << ": " << difference.pixels << " pixels differ by more than "
                << options.tolerance << " (largest " << difference.largest << ")\n  frame      "
                << frame << "\n  golden     " << golden_copy << " (a copy of " << golden
                << ")\n  difference " << difference_path << "\n";
      // Puts the golden next to the frame and the difference picture, so all three can be viewed
      // in the out folder.
      copyFile(golden, golden_copy);
      ++failed;
    } else {
      std::cout << "frame " << number << ": matches (largest difference " << difference.largest
                << ")\n";
    }
  }
  if (failed > 0) {
    std::cout << failed << " of " << frames.size() << " frames differ from their goldens"
              << " (to accept the new pictures: KIVO_UPDATE_GOLDENS=1 ctest -R " << options.name
              << ")\n";
    return EXIT_DIFFERENT;
  }
  return 0;
}

int usage() {
  std::cerr << "usage: kivo-gametest run --game <program> --replay <file> --frames <list>|last"
               " --goldens <folder> --out <folder> [--tolerance <levels>] [--name <test>]\n"
               "       kivo-gametest compare <frame.png> <golden.png> <difference.png> [<levels>]\n"
               "       kivo-gametest frames <recording>\n";
  return EXIT_USAGE;
}

} // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "frames" && argc == 3) {
    const std::uint32_t frames = recordedFrames(argv[2]);
    if (frames == 0) {
      return EXIT_DIFFERENT;
    }
    std::cout << frames << "\n";
    return 0;
  }
  if (command == "compare" && (argc == 5 || argc == 6)) {
    int tolerance = 0;
    Picture frame, golden;
    // The tolerance is read only when a sixth argument is present; otherwise it stays 0 and any
    // channel difference counts.
    if ((argc == 6 && !readLevels(argv[5], tolerance)) || !load(argv[2], frame) ||
        !load(argv[3], golden)) {
      return EXIT_USAGE;
    }
    const Difference difference = compare(frame, golden, tolerance, argv[4]);
    if (!difference.sizes) {
      std::cout << "the pictures' sizes differ\n";
      return EXIT_DIFFERENT;
    }
    std::cout << difference.pixels << " pixels differ by more than " << tolerance << " (largest "
              << difference.largest << ")\n";
    return difference.pixels > 0 ? EXIT_DIFFERENT : 0;
  }
  if (command != "run") {
    return usage();
  }
  Options options;
  // Flags and values come in pairs: the loop steps over the flag and the body over its value. A
  // flag without a value ends in the usage text, and a repeated flag keeps its last value.
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) {
      return usage();
    }
    const char* value = argv[++i];
    if (flag == "--game") {
      options.game = value;
    } else if (flag == "--replay") {
      options.replay = value;
    } else if (flag == "--frames") {
      options.frames = value;
    } else if (flag == "--goldens") {
      options.goldens = value;
    } else if (flag == "--out") {
      options.out = value;
    } else if (flag == "--name") {
      options.name = value;
    } else if (flag == "--tolerance") {
      if (!readLevels(value, options.tolerance)) {
        return EXIT_USAGE;
      }
    } else {
      return usage();
    }
  }
  // Name and tolerance are optional: the name appears just in the hints printed for ctest, and the
  // tolerance defaults to 0.
  if (options.game.empty() || options.replay.empty() || options.frames.empty() ||
      options.goldens.empty() || options.out.empty()) {
    return usage();
  }
  return run(options);
}
