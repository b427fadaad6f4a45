#include "Engine/FileIO.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "Engine/GameDataMounts.h"
#include "PhysFS/PhysFS.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

namespace {

using KIVO::FILEIO::File;
using KIVO::FILEIO::IOBuffer;
using kivotest::TempDir;
using kivotest::ZipWriter;

std::string text(IOBuffer& buffer) {
  return std::string(buffer.as_char(), buffer.length);
}

// A started file system whose write directory is a temporary folder, with a
// folder and a zip archive mounted together at /data/vfs.
class FileSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(PhysFS::init(nullptr));
    std::filesystem::create_directories(write_dir.path());
    ASSERT_TRUE(KIVO::FILEIO::setWriteDir(write_dir.path().string()));

    folder.write("data/A.txt", "folder A");
    folder.write("data/b.txt", "folder b");
    folder.write("data/empty.txt", "");
    folder.write("data/sub/c.txt", "c");
    folder.write("data/Z.txt", "Z");
    folder.write("data/0123456789", "0123456789");

    ZipWriter zip;
    zip.add("a.txt", "zip a");
    zip.add("b.txt", "zip b");
    zip.add("zz.txt", "zz");
    zip.add("sub/d.txt", "d");
    archive_path = archive.write("assets.zip", zip.bytes()).string();

    ASSERT_TRUE(KIVO::FILEIO::mount((folder.path() / "data").string(), "vfs"));
    ASSERT_TRUE(KIVO::FILEIO::mount(archive_path, "vfs"));
  }

  void TearDown() override { PhysFS::deinit(); }

  TempDir folder;
  TempDir archive;
  TempDir write_dir;
  std::string archive_path;
};

TEST_F(FileSystemTest, EnumerationIsMergedSortedBytewiseWithOrWithoutLeadingSlash) {
  const std::vector<std::string> expected = {"0123456789", "A.txt",     "Z.txt", "a.txt",
                                             "b.txt",      "empty.txt", "sub",   "zz.txt"};
  EXPECT_EQ(KIVO::FILEIO::enumerateFiles("data/vfs"), expected);
  EXPECT_EQ(KIVO::FILEIO::enumerateFiles("/data/vfs"), expected);
  EXPECT_EQ(KIVO::FILEIO::enumerateFiles("/data/vfs/sub"),
            (std::vector<std::string>{"c.txt", "d.txt"}));
}

TEST_F(FileSystemTest, EnumerationOfMissingFoldersFilesAndBadPathsIsEmpty) {
  for (const char* path : {"/data/vfs/nothing", "/data/vfs/A.txt", "/data/../etc", "C:\\data"}) {
    EXPECT_TRUE(KIVO::FILEIO::enumerateFiles(path).empty()) << path;
  }
}

TEST_F(FileSystemTest, FirstMountWinsAndArchiveFilesRead) {
  struct Case {
    const char* path;
    const char* contents;
  };
  const Case cases[] = {{"/data/vfs/b.txt", "folder b"},
                        {"data/vfs/a.txt", "zip a"},
                        {"/data/vfs/sub/d.txt", "d"},
                        {"/data/vfs/sub/c.txt", "c"}};
  for (const Case& c : cases) {
    File file;
    ASSERT_TRUE(file.open(c.path, File::READ)) << c.path;
    IOBuffer buffer = file.read();
    EXPECT_EQ(text(buffer), c.contents) << c.path;
  }
}

TEST_F(FileSystemTest, ZeroLengthFileReadsAsEmptyBuffer) {
  File file;
  ASSERT_TRUE(file.open("/data/vfs/empty.txt", File::READ));
  IOBuffer buffer = file.read();
  EXPECT_EQ(buffer.length, 0u);
  EXPECT_EQ(buffer.as_char(), nullptr);
}

TEST_F(FileSystemTest, FilesThatAreNotOpen) {
  File never_opened;
  File failed;
  EXPECT_FALSE(failed.open("/data/vfs/missing.txt", File::READ));
  for (File* file : {&never_opened, &failed}) {
    EXPECT_EQ(file->handle, nullptr);
    EXPECT_EQ(file->read().length, 0u);
    EXPECT_FALSE(file->seek(0));
    IOBuffer some;
    some.append(std::string("x"));
    EXPECT_EQ(file->write(some), 0u);
    EXPECT_TRUE(file->close());
    EXPECT_TRUE(file->close());
  }
}

TEST_F(FileSystemTest, SeekThenReadGivesTheRest) {
  for (const char* path : {"/data/vfs/0123456789", "/data/vfs/zz.txt"}) {
    File file;
    ASSERT_TRUE(file.open(path, File::READ));
    IOBuffer whole = file.read();
    ASSERT_TRUE(file.seek(1));
    IOBuffer rest = file.read();
    EXPECT_EQ(text(rest), text(whole).substr(1)) << path;
    ASSERT_TRUE(file.seek(whole.length));
    EXPECT_EQ(file.read().length, 0u) << path;
  }
}

TEST_F(FileSystemTest, ClosingTwiceAndDestroyingAfterCloseAreHarmless) {
  File file;
  ASSERT_TRUE(file.open("/data/vfs/A.txt", File::READ));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(file.handle, nullptr);
  EXPECT_TRUE(file.close());
}

TEST_F(FileSystemTest, OpeningASecondFileClosesTheFirst) {
  File file;
  ASSERT_TRUE(file.open("/data/vfs/a.txt", File::READ));
  // The archive cannot be unmounted while one of its files is open.
  EXPECT_EQ(PhysFS::unmount(archive_path), 0);
  ASSERT_TRUE(file.open("/data/vfs/A.txt", File::READ));
  EXPECT_NE(PhysFS::unmount(archive_path), 0);
  IOBuffer buffer = file.read();
  EXPECT_EQ(text(buffer), "folder A");
}

TEST_F(FileSystemTest, WriteAndAppendStayInTheWriteDirectory) {
  ASSERT_TRUE(KIVO::FILEIO::createDir("saves/deep"));
  File file;
  ASSERT_TRUE(file.open("saves/deep/out.bin", File::WRITE));
  IOBuffer hello;
  hello.append(std::string("hello"));
  EXPECT_EQ(file.write(hello), 5u);
  ASSERT_TRUE(file.close());

  ASSERT_TRUE(file.open("saves/deep/out.bin", File::APPEND));
  IOBuffer world;
  world.append(std::string(" world"));
  EXPECT_EQ(file.write(world), 6u);
  IOBuffer nothing;
  EXPECT_EQ(file.write(nothing), 0u);
  // A file open for writing cannot be read.
  EXPECT_EQ(file.read().length, 0u);
  ASSERT_TRUE(file.close());

  EXPECT_EQ(kivotest::readRealFile(write_dir.path() / "saves/deep/out.bin"), "hello world");

  ASSERT_TRUE(file.open("saves/deep/out.bin", File::WRITE));
  ASSERT_TRUE(file.close());
  EXPECT_EQ(std::filesystem::file_size(write_dir.path() / "saves/deep/out.bin"), 0u);

  EXPECT_TRUE(KIVO::FILEIO::deleteFile("saves/deep/out.bin"));
  EXPECT_FALSE(std::filesystem::exists(write_dir.path() / "saves/deep/out.bin"));
  EXPECT_FALSE(KIVO::FILEIO::deleteFile("saves/deep/out.bin"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "saves"));
}

TEST_F(FileSystemTest, PathsCannotLeaveTheWriteDirectory) {
  File file;
  for (const char* path : {"../escape.txt", "/../escape.txt", "saves/../../escape.txt"}) {
    EXPECT_FALSE(file.open(path, File::WRITE)) << path;
    EXPECT_FALSE(KIVO::FILEIO::createDir(path)) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(write_dir.path().parent_path() / "escape.txt"));
}

TEST_F(FileSystemTest, SetWriteDirReplacesTheOldOne) {
  TempDir other;
  ASSERT_TRUE(KIVO::FILEIO::setWriteDir(other.path().string()));
  EXPECT_EQ(PhysFS::getWriteDir(), other.path().string());
  EXPECT_EQ(KIVO::FILEIO::writeDir(), other.path().string());
  EXPECT_FALSE(KIVO::FILEIO::setWriteDir((other.path() / "missing").string()));
}

// A change that fails leaves the directory in use as it was: still written
// to, still on the search path.
TEST_F(FileSystemTest, AFailedSetWriteDirKeepsTheOneInUse) {
  write_dir.write("saved.txt", "old");
  ASSERT_TRUE(PhysFS::mount(write_dir.path().string(), "/", false));
  TempDir other;
  File held; // a file open for writing pins the directory in PhysFS
  const std::string plain_file = other.write("plain.txt", "x").string();
  struct Case {
    const char* label;
    std::string target;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"missing folder", (other.path() / "missing").string(), [] {}},
      {"plain file", plain_file, [] {}},
      {"file open in the old one", other.path().string(),
       [&] { ASSERT_TRUE(held.open("held.txt", File::WRITE)); }},
  };
  for (const Case& c : cases) {
    c.arrange();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(KIVO::FILEIO::setWriteDir(c.target)) << c.label;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("KIVO FILEIO error: setWriteDir: cannot use " + c.target +
                            " as write directory: ",
                        0),
              0u)
        << c.label << ": " << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.label << ": " << out;

    EXPECT_EQ(KIVO::FILEIO::writeDir(), write_dir.path().string()) << c.label;
    File file;
    ASSERT_TRUE(file.open("saved.txt", File::READ)) << c.label;
    IOBuffer saved = file.read();
    EXPECT_EQ(text(saved), "old") << c.label;
    ASSERT_TRUE(file.open("fresh.txt", File::WRITE)) << c.label;
    ASSERT_TRUE(file.close());
    EXPECT_TRUE(std::filesystem::exists(write_dir.path() / "fresh.txt")) << c.label;
    std::filesystem::remove(write_dir.path() / "fresh.txt");
  }
}

TEST_F(FileSystemTest, FilesOfTheOldWriteDirectoryAreGoneAfterSetWriteDir) {
  // The write directory on the search path, as the game's start-up has it.
  write_dir.write("saved.txt", "old");
  ASSERT_TRUE(PhysFS::mount(write_dir.path().string(), "/", false));
  File file;
  ASSERT_TRUE(file.open("saved.txt", File::READ));
  ASSERT_TRUE(file.close());

  TempDir other;
  other.write("other.txt", "new");
  ASSERT_TRUE(KIVO::FILEIO::setWriteDir(other.path().string()));
  EXPECT_FALSE(file.open("saved.txt", File::READ));
  const std::vector<std::string> root = KIVO::FILEIO::enumerateFiles("/");
  EXPECT_EQ(std::find(root.begin(), root.end(), "saved.txt"), root.end());
  // Writes go to the new folder only.
  ASSERT_TRUE(file.open("fresh.txt", File::WRITE));
  ASSERT_TRUE(file.close());
  EXPECT_TRUE(std::filesystem::exists(other.path() / "fresh.txt"));
  EXPECT_FALSE(std::filesystem::exists(write_dir.path() / "fresh.txt"));
  // The mounted folders are untouched.
  EXPECT_TRUE(file.open("/data/vfs/A.txt", File::READ));
}

TEST_F(FileSystemTest, PathsInLogLinesShowControlCharactersEscaped) {
  TempDir odd;
  odd.write("data/N___\nSETUP COMPLETE.png", "x");
  ASSERT_TRUE(KIVO::FILEIO::mount((odd.path() / "data").string(), "odd"));
  testing::internal::CaptureStdout();
  KIVO::FILEIO::printFiles("/data/odd");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "/data/odd/N___\\nSETUP COMPLETE.png\n");

  testing::internal::CaptureStdout();
  EXPECT_FALSE(KIVO::FILEIO::mount((odd.path() / "no\nsuch").string(), "x"));
  EXPECT_FALSE(KIVO::FILEIO::setWriteDir((odd.path() / "no\rsuch").string()));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("no\\nsuch: "), std::string::npos) << out;
  EXPECT_NE(out.find("no\\rsuch as write"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  EXPECT_EQ(out.find('\r'), std::string::npos) << out;
}

TEST_F(FileSystemTest, PrintFilesListsTheTreeDepthFirst) {
  testing::internal::CaptureStdout();
  KIVO::FILEIO::printFiles("/data/vfs");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "/data/vfs/0123456789\n/data/vfs/A.txt\n/data/vfs/Z.txt\n/data/vfs/a.txt\n"
                 "/data/vfs/b.txt\n/data/vfs/empty.txt\n/data/vfs/sub\n/data/vfs/sub/c.txt\n"
                 "/data/vfs/sub/d.txt\n/data/vfs/zz.txt\n");
}

std::string physfsText(PHYSFS_ErrorCode code) {
  return PHYSFS_getErrorByCode(code);
}

// A call that cannot do its work returns its empty value and says what failed
// in one line; one that has nothing to do says nothing.
TEST_F(FileSystemTest, FailuresAreTheEmptyValueWithOneLine) {
  ASSERT_TRUE(KIVO::FILEIO::createDir("saves"));
  write_dir.write("saves/old.bin", "hello");
  File idle;
  File archived; // a file of the zip archive: it cannot be seeked past its end
  File appender;
  File at_end;
  ASSERT_TRUE(archived.open("/data/vfs/zz.txt", File::READ));
  ASSERT_TRUE(appender.open("saves/old.bin", File::APPEND));
  ASSERT_TRUE(at_end.open("/data/vfs/A.txt", File::READ));
  IOBuffer one;
  one.append(std::string("x"));
  IOBuffer hollow;
  hollow.length = 3; // claims bytes it does not hold
  const std::string big = std::to_string(SIZE_MAX - 1);
  struct Case {
    const char* label;
    std::function<bool()> empty; // the call returned its empty value
    std::string line;            // the whole log
  };
  const Case cases[] = {
      {"read, nothing open", [&] { return idle.read().length == 0; },
       "KIVO FILEIO error: File::read: no file is open\n"},
      {"write, nothing open", [&] { return idle.write(one) == 0; },
       "KIVO FILEIO error: File::write: no file is open\n"},
      {"seek, nothing open", [&] { return !idle.seek(0); },
       "KIVO FILEIO error: File::seek: no file is open\n"},
      {"read, open for appending", [&] { return appender.read().length == 0; },
       "KIVO FILEIO error: File::read: cannot read saves/old.bin: " +
           physfsText(PHYSFS_ERR_OPEN_FOR_WRITING) + "\n"},
      {"write, open for reading", [&] { return archived.write(one) == 0; },
       "KIVO FILEIO error: File::write: cannot write /data/vfs/zz.txt: wrote 0 of 1 bytes: " +
           physfsText(PHYSFS_ERR_OPEN_FOR_READING) + "\n"},
      {"write, a buffer holding nothing", [&] { return appender.write(hollow) == 0; },
       "KIVO FILEIO error: File::write: cannot write saves/old.bin: the buffer claims 3 bytes "
       "and holds none\n"},
      {"seek past the end", [&] { return !archived.seek(1000); },
       "KIVO FILEIO error: File::seek: cannot move to byte 1000 of /data/vfs/zz.txt: " +
           physfsText(PHYSFS_ERR_PAST_EOF) + "\n"},
      {"open, unknown mode",
       [&] { return !idle.open("saves/old.bin", static_cast<File::IOMode>(7)); },
       "KIVO FILEIO error: File::open: saves/old.bin: unknown mode 7\n"},
      {"createDir, outside the write directory", [] { return !KIVO::FILEIO::createDir("../up"); },
       "KIVO FILEIO error: createDir: cannot create ../up: " + physfsText(PHYSFS_ERR_BAD_FILENAME) +
           "\n"},
      {"deleteFile, missing", [] { return !KIVO::FILEIO::deleteFile("saves/none.bin"); },
       "KIVO FILEIO error: deleteFile: cannot delete saves/none.bin: " +
           physfsText(PHYSFS_ERR_NOT_FOUND) + "\n"},
      {"append from null",
       [] {
         IOBuffer buffer;
         buffer.append("ab", 2);
         buffer.append(nullptr, 3);
         return text(buffer) == "ab";
       },
       "KIVO FILEIO error: IOBuffer::append: 3 bytes asked from a null pointer; the buffer "
       "stays as it was\n"},
      {"append past any size",
       [] {
         IOBuffer buffer;
         buffer.append("ab", 2);
         buffer.append("cd", SIZE_MAX - 1);
         return text(buffer) == "ab";
       },
       "KIVO FILEIO error: IOBuffer::append: " + big +
           " bytes more than the 2 held exceed any size; the buffer stays as it was\n"},
      // Nothing to do: no line.
      {"seek to the end", [&] { return at_end.seek(8); }, ""},
      {"read at the end", [&] { return at_end.read().length == 0; }, ""},
      {"write nothing",
       [&] {
         IOBuffer nothing;
         return appender.write(nothing) == 0;
       },
       ""},
      {"append nothing",
       [] {
         IOBuffer buffer;
         buffer.append(nullptr, 0);
         return buffer.length == 0;
       },
       ""},
      // Having no write directory was said when it went.
      {"createDir, no write directory",
       [&] {
         // A file open for writing holds the write directory.
         return appender.close() && PHYSFS_setWriteDir(nullptr) != 0 &&
                !KIVO::FILEIO::createDir("saves/new");
       },
       ""},
      {"deleteFile, no write directory", [] { return !KIVO::FILEIO::deleteFile("saves/old.bin"); },
       ""},
  };
  for (const Case& c : cases) {
    bool empty = false;
    testing::internal::CaptureStdout();
    empty = c.empty();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.label;
    EXPECT_TRUE(empty) << c.label;
  }
  EXPECT_EQ(kivotest::readRealFile(write_dir.path() / "saves/old.bin"), "hello");
}

// A caller naming PhysFS's reason after a failed call finds it still set.
TEST_F(FileSystemTest, TheReasonStaysSetForTheCallersOwnLine) {
  File archived;
  ASSERT_TRUE(archived.open("/data/vfs/zz.txt", File::READ));
  PHYSFS_setErrorCode(PHYSFS_ERR_OK);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(archived.seek(1000));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(PHYSFS_getLastErrorCode(), PHYSFS_ERR_PAST_EOF);
}

// Every call made while the file system is not running (before the game
// object starts it, after it stops it) fails with one line naming the call.
void expectEveryCallRefused(const std::string& when) {
  ASSERT_FALSE(PhysFS::isInititalised());
  TempDir dir;
  const std::string folder = dir.path().string();
  File file;
  IOBuffer some;
  some.append(std::string("x"));
  struct Case {
    std::function<bool()> fails; // the call returns its failure value
    std::string line;            // "" when it logs nothing
  };
  const Case cases[] = {
      {[&] { return !KIVO::FILEIO::setWriteDir(folder); },
       "KIVO FILEIO error: setWriteDir: " + folder + ": the file system is not started\n"},
      {[] { return !KIVO::FILEIO::createDir("saves"); },
       "KIVO FILEIO error: createDir: saves: the file system is not started\n"},
      {[&] { return !KIVO::FILEIO::mount(folder, "x"); },
       "KIVO FILEIO error: mount: " + folder + ": the file system is not started\n"},
      {[] { return !KIVO::FILEIO::deleteFile("save.txt"); },
       "KIVO FILEIO error: deleteFile: save.txt: the file system is not started\n"},
      {[] { return KIVO::FILEIO::enumerateFiles("/data").empty(); },
       "KIVO FILEIO error: enumerateFiles: /data: the file system is not started\n"},
      {[] {
         KIVO::FILEIO::printFiles("/data");
         return true;
       },
       "KIVO FILEIO error: printFiles: /data: the file system is not started\n"},
      {[&] { return !file.open("data/UI/menu.png", File::READ); },
       "KIVO FILEIO error: File::open: data/UI/menu.png: the file system is not started\n"},
      {[&] { return !file.open("save.txt", File::WRITE); },
       "KIVO FILEIO error: File::open: save.txt: the file system is not started\n"},
      {[&] { return !file.open("save.txt", File::APPEND); },
       "KIVO FILEIO error: File::open: save.txt: the file system is not started\n"},
      {[&] { return file.read().length == 0; },
       "KIVO FILEIO error: File::read: the file system is not started\n"},
      {[&] { return file.write(some) == 0; },
       "KIVO FILEIO error: File::write: the file system is not started\n"},
      {[&] { return !file.seek(0); },
       "KIVO FILEIO error: File::seek: the file system is not started\n"},
      // Nothing is open, so there is nothing to do.
      {[&] { return file.close(); }, ""},
      // A question, asked by the screenshot writer before it says why it cannot save.
      {[] { return KIVO::FILEIO::writeDir().empty(); }, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    testing::internal::CaptureStdout();
    const bool failed = cases[i].fails();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(failed) << when << ", case " << i << ": " << cases[i].line;
    EXPECT_EQ(out, cases[i].line) << when << ", case " << i;
  }
}

TEST(FileSystemStopped, EveryCallBeforeTheStartAndAfterTheStopFailsWithALine) {
  expectEveryCallRefused("before the start");
  ASSERT_TRUE(PhysFS::init(nullptr));
  ASSERT_TRUE(PhysFS::deinit());
  expectEveryCallRefused("after the stop");
}

// PhysFS frees every open file when it stops: a File kept past that forgets
// its handle instead of using freed memory, once per call, with a line.
TEST(FileSystemStopped, FilesOpenWhenItStopsAreForgottenNotUsed) {
  TempDir folder;
  folder.write("data/in.txt", "in");
  ASSERT_TRUE(PhysFS::init(nullptr));
  ASSERT_TRUE(KIVO::FILEIO::setWriteDir(folder.path().string()));
  ASSERT_TRUE(KIVO::FILEIO::mount((folder.path() / "data").string(), "t"));
  struct Case {
    const char* path;
    File::IOMode mode;
    std::function<bool(File&)> fails;
    const char* call;
  };
  IOBuffer some;
  some.append(std::string("x"));
  const Case cases[] = {
      {"data/t/in.txt", File::READ, [](File& f) { return f.read().length == 0; }, "File::read"},
      {"data/t/in.txt", File::READ, [](File& f) { return !f.seek(1); }, "File::seek"},
      {"out.txt", File::WRITE, [&](File& f) { return f.write(some) == 0; }, "File::write"},
      {"out.txt", File::APPEND, [](File& f) { return !f.close(); }, "File::close"},
  };
  std::vector<File> files(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(files[i].open(cases[i].path, cases[i].mode)) << cases[i].path;
  }
  ASSERT_TRUE(PhysFS::deinit());
  for (size_t i = 0; i < std::size(cases); ++i) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(cases[i].fails(files[i])) << cases[i].call;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("KIVO FILEIO error: ") +
                                                          cases[i].call + ": " + cases[i].path +
                                                          ": the file system is not started\n");
    EXPECT_EQ(files[i].handle, nullptr) << cases[i].call;
    // Forgotten: closing (and the destructor) has nothing left to do.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(files[i].close()) << cases[i].call;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << cases[i].call;
  }
}

// The start-up mounts of the data folder and the two package archives.
class GameDataMountTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(PhysFS::init(nullptr)); }
  void TearDown() override { PhysFS::deinit(); }

  std::string mountAndCaptureLog() {
    testing::internal::CaptureStdout();
    KIVO::mountGameData(base.base());
    return testing::internal::GetCapturedStdout();
  }

  TempDir base;
};

TEST_F(GameDataMountTest, FolderAndBothArchivesAppearUnderData) {
  base.write("data/Audio/Coin.mp3", "folder coin");
  ZipWriter pkg;
  pkg.add("UI/menu.png", "pkg menu");
  pkg.add("Audio/Coin.mp3", "pkg coin");
  base.write("data.pkg", pkg.bytes());
  ZipWriter dat;
  dat.add("Rooms/N.png", "dat room");
  base.write("game.dat", dat.bytes());

  EXPECT_EQ(mountAndCaptureLog(), "");
  EXPECT_EQ(KIVO::FILEIO::enumerateFiles("/data"),
            (std::vector<std::string>{"Audio", "Rooms", "UI"}));
  File file;
  ASSERT_TRUE(file.open("data/Audio/Coin.mp3", File::READ));
  IOBuffer coin = file.read();
  EXPECT_EQ(text(coin), "folder coin"); // the folder is mounted first
  ASSERT_TRUE(file.open("/data/Rooms/N.png", File::READ));
  IOBuffer room = file.read();
  EXPECT_EQ(text(room), "dat room");
}

TEST_F(GameDataMountTest, MissingArchivesOnlyRemoveTheirMounts) {
  base.write("data/Audio/Coin.mp3", "coin");
  EXPECT_EQ(mountAndCaptureLog(), "");
  File file;
  ASSERT_TRUE(file.open("/data/Audio/Coin.mp3", File::READ));
  EXPECT_EQ(file.read().length, 4u);
}

TEST_F(GameDataMountTest, MissingDataFolderAndUnreadableArchiveAreLoggedWithTheirPaths) {
  base.write("data.pkg", "this is not an archive");
  ZipWriter dat;
  dat.add("Audio/Coin.mp3", "coin");
  base.write("game.dat", dat.bytes());

  const std::string log = mountAndCaptureLog();
  EXPECT_NE(log.find("KIVO FILEIO error: initFileIO: cannot mount " + base.base() + "data:"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("KIVO FILEIO error: initFileIO: cannot mount " + base.base() + "data.pkg:"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("game.dat"), std::string::npos) << log;
  File file;
  EXPECT_TRUE(file.open("/data/Audio/Coin.mp3", File::READ));
}

TEST(IOBuffer, AppendGrowsAndKeepsTheOldBytes) {
  IOBuffer buffer;
  buffer.append("abcde", 5);
  buffer.append("xyz", 3);
  ASSERT_EQ(buffer.length, 8u);
  EXPECT_EQ(text(buffer), "abcdexyz");

  buffer.append(std::string("s"));
  EXPECT_EQ(buffer.length, 9u);
  buffer.append(nullptr, 4);
  buffer.append("q", 0);
  EXPECT_EQ(buffer.length, 9u);
}

TEST(IOBuffer, AppendValuesCopiesTheirBytes) {
  IOBuffer buffer;
  const int i = 0x01020304;
  const double d = 2.5;
  const long long ll = -7;
  buffer.append(true);
  buffer.append('c');
  buffer.append(i);
  buffer.append(1.25f);
  buffer.append(d);
  buffer.append(ll);
  buffer.append(3L);
  ASSERT_EQ(buffer.length, 1u + 1u + 4u + 4u + 8u + 8u + sizeof(long));
  const char* bytes = buffer.as_char();
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 'c');
  EXPECT_EQ(std::memcmp(bytes + 2, &i, 4), 0);
  float f = 0;
  std::memcpy(&f, bytes + 6, 4);
  EXPECT_EQ(f, 1.25f);
  EXPECT_EQ(std::memcmp(bytes + 10, &d, 8), 0);
  EXPECT_EQ(std::memcmp(bytes + 18, &ll, 8), 0);
}

TEST(IOBuffer, CopiesAreDeepAndSelfAssignmentKeepsTheBytes) {
  IOBuffer original;
  original.append("12345", 5);
  IOBuffer copy(original);
  ASSERT_EQ(copy.length, 5u);
  EXPECT_NE(copy.as_char(), original.as_char());
  EXPECT_EQ(text(copy), "12345");

  IOBuffer assigned;
  assigned = original;
  original.as_char()[0] = 'X';
  EXPECT_EQ(text(assigned), "12345");

  IOBuffer& self = assigned;
  assigned = self;
  EXPECT_EQ(text(assigned), "12345");

  IOBuffer moved(std::move(assigned));
  EXPECT_EQ(text(moved), "12345");
  EXPECT_EQ(assigned.length, 0u);
  EXPECT_EQ(assigned.as_void(), nullptr);

  moved.clear();
  EXPECT_EQ(moved.length, 0u);
  EXPECT_EQ(moved.as_unsigned_char(), nullptr);
}

// Files come from players' folders and archives, whose declared sizes may be
// anything: read() refuses an oversized file before taking memory for it or
// reading a byte of it.
class FileLimitTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(PhysFS::init(nullptr));
    std::filesystem::create_directories(folder.path());
    ASSERT_TRUE(KIVO::FILEIO::mount(folder.path().string(), "lim"));
  }
  void TearDown() override { PhysFS::deinit(); }

  // Reads `path` with `limit`; `log` gets what was written to the log and
  // `position` where the file stood afterwards.
  IOBuffer readWith(const std::string& path, size_t limit, std::string& log, long long& position) {
    File file;
    EXPECT_TRUE(file.open(path, File::READ)) << path;
    testing::internal::CaptureStdout();
    IOBuffer bytes = file.read(limit);
    log = testing::internal::GetCapturedStdout();
    position = file.handle != nullptr ? PHYSFS_tell(file.handle) : -1;
    return bytes;
  }

  TempDir folder;
};

TEST_F(FileLimitTest, FilesUpToTheLimitReadAndLongerOnesAreRefusedUnread) {
  struct Case {
    size_t size;
    size_t limit;
    bool read;
  };
  const Case cases[] = {{10, 10, true}, {11, 10, false},     {1, 1, true},
                        {2, 1, false},  {4096, 4095, false}, {4096, 1 << 20, true}};
  for (const Case& c : cases) {
    folder.write("f.bin", std::string(c.size, 'x'));
    std::string log;
    long long position = 0;
    IOBuffer bytes = readWith("/data/lim/f.bin", c.limit, log, position);
    const std::string label = std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit);
    if (c.read) {
      EXPECT_EQ(bytes.length, c.size) << label;
      EXPECT_EQ(log, "") << label;
    } else {
      EXPECT_EQ(bytes.length, 0u) << label;
      EXPECT_EQ(bytes.as_void(), nullptr) << label;
      EXPECT_EQ(log, "KIVO FILEIO error: File::read: refusing /data/lim/f.bin: " +
                         std::to_string(c.size) + " bytes, more than the " +
                         std::to_string(c.limit) + " allowed\n")
          << label;
      EXPECT_EQ(position, 0) << label << ": nothing may have been read";
    }
  }
}

TEST_F(FileLimitTest, GigabyteFilesCostNoMemoryUnderTheDefaultLimit) {
  constexpr uint64_t GIB = uint64_t{1} << 30;
  // A sparse file takes no disk space; the archive holds 1 GiB of zeros
  // deflated into about a megabyte.
  const std::filesystem::path sparse = folder.path() / "sparse.bin";
  { std::ofstream create(sparse); }
  std::filesystem::resize_file(sparse, GIB);
  folder.write("bomb/bomb.zip", kivotest::zerosZip("zeros.bin", GIB));
  ASSERT_LT(std::filesystem::file_size(folder.path() / "bomb/bomb.zip"), 2u << 20);
  ASSERT_TRUE(KIVO::FILEIO::mount((folder.path() / "bomb/bomb.zip").string(), "bomb"));

  const uint64_t peak_before = kivotest::peakResidentBytes();
  for (const char* path : {"/data/lim/sparse.bin", "/data/bomb/zeros.bin"}) {
    std::string log;
    long long position = 0;
    IOBuffer bytes = readWith(path, File::READ_LIMIT, log, position);
    EXPECT_EQ(bytes.length, 0u) << path;
    EXPECT_EQ(log, std::string("KIVO FILEIO error: File::read: refusing ") + path + ": " +
                       std::to_string(GIB) + " bytes, more than the " +
                       std::to_string(File::READ_LIMIT) + " allowed\n");
    EXPECT_EQ(position, 0) << path;
  }
  // Reading either whole would have taken a gibibyte.
  EXPECT_LT(kivotest::peakResidentBytes() - peak_before, uint64_t{200} << 20);
}

#if defined(__SANITIZE_ADDRESS__)
#define KIVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVO_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef KIVO_ADDRESS_SANITIZER
// The process's mapped size, in bytes, from /proc.
uint64_t mappedBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) {
      return std::stoull(line.substr(7)) * 1024;
    }
  }
  return 0;
}

// Runs `step` in a child process whose address space can grow by only
// `headroom` bytes; returns what the child wrote to standard output, or a
// note on how it died.
std::string inTightMemory(uint64_t headroom, const std::function<void()>& step) {
  int out[2];
  if (pipe(out) != 0) {
    return "(no pipe)";
  }
  std::cout.flush();
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    const rlimit limit{mappedBytes() + headroom, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
      std::cout << "(no limit)" << std::flush;
      _exit(1);
    }
    step();
    std::cout << std::flush;
    _exit(0);
  }
  close(out[1]);
  std::string written;
  char chunk[4096];
  for (ssize_t n = 0; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) {
    written.append(chunk, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    written += "(the child died)";
  }
  return written;
}
#endif

// A file's size may be more than the memory left: the read and the growth
// of a buffer say so and return empty handed instead of throwing.
TEST_F(FileLimitTest, MemoryRunningOutIsTheEmptyValueWithOneLine) {
#ifdef KIVO_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
  constexpr uint64_t MIB = uint64_t{1} << 20;
  constexpr uint64_t SIZE = 200 * MIB; // under the read limit, over the headroom
  const std::filesystem::path sparse = folder.path() / "big.bin";
  { std::ofstream create(sparse); }
  std::filesystem::resize_file(sparse, SIZE);
  File file;
  ASSERT_TRUE(file.open("/data/lim/big.bin", File::READ));
  // Mapped before the limit and never touched: the source of the growth.
  void* source = mmap(nullptr, SIZE, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(source, MAP_FAILED);
  const std::string log = inTightMemory(100 * MIB, [&] {
    IOBuffer bytes = file.read();
    std::cout << "read " << bytes.length << "\n";
    IOBuffer buffer;
    buffer.append("ab", 2);
    buffer.append(static_cast<const char*>(source), SIZE);
    std::cout << "kept " << buffer.length << "\n";
  });
  munmap(source, SIZE);
  EXPECT_EQ(log, "KIVO FILEIO error: File::read: cannot read /data/lim/big.bin: no memory for " +
                     std::to_string(SIZE) +
                     " bytes\nread 0\nKIVO FILEIO error: IOBuffer::append: no memory for " +
                     std::to_string(SIZE + 2) + " bytes; the buffer stays as it was\nkept 2\n");
#endif
}

// A folder tree from an archive dropped beside the program: the listing
// stops at the depth and entry limits and says so.
class PrintFilesLimitTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(PhysFS::init(nullptr)); }
  void TearDown() override { PhysFS::deinit(); }

  std::string printMounted(const std::string& archive_bytes) {
    const std::string path = archive.write("tree.zip", archive_bytes).string();
    EXPECT_TRUE(KIVO::FILEIO::mount(path, "tree"));
    testing::internal::CaptureStdout();
    KIVO::FILEIO::printFiles("/data/tree");
    return testing::internal::GetCapturedStdout();
  }

  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
      out.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }

  TempDir archive;
};

TEST_F(PrintFilesLimitTest, DeepTreesStopAtTheDepthLimitWithALine) {
  const std::vector<std::string> out = lines(printMounted(kivotest::nestedZip("top", 2000)));
  ASSERT_EQ(out.size(), static_cast<size_t>(KIVO::FILEIO::PRINT_DEPTH_LIMIT) + 1);
  std::string expected = "/data/tree";
  for (int level = 0; level < KIVO::FILEIO::PRINT_DEPTH_LIMIT; ++level) {
    expected += level == 0 ? "/top" : "/d";
    EXPECT_EQ(out[static_cast<size_t>(level)], expected);
  }
  EXPECT_EQ(out.back(),
            "KIVO FILEIO warning: printFiles: listing of /data/tree stopped at folders " +
                std::to_string(KIVO::FILEIO::PRINT_DEPTH_LIMIT) + " levels deep");
}

TEST_F(PrintFilesLimitTest, ManyEntriesStopAtTheEntryLimitWithALine) {
  ZipWriter zip;
  for (int i = 0; i < KIVO::FILEIO::PRINT_ENTRY_LIMIT + 500; ++i) {
    zip.add("many/" + std::to_string(100000 + i), "");
  }
  const std::vector<std::string> out = lines(printMounted(zip.bytes()));
  ASSERT_EQ(out.size(), static_cast<size_t>(KIVO::FILEIO::PRINT_ENTRY_LIMIT) + 1);
  EXPECT_EQ(out[0], "/data/tree/many");
  EXPECT_EQ(out[1], "/data/tree/many/100000");
  EXPECT_EQ(out.back(), "KIVO FILEIO warning: printFiles: listing of /data/tree stopped after " +
                            std::to_string(KIVO::FILEIO::PRINT_ENTRY_LIMIT) + " entries");
}

TEST_F(PrintFilesLimitTest, TreesWithinTheLimitsAreListedWhole) {
  ZipWriter zip;
  std::string path = "t";
  for (int level = 2; level < KIVO::FILEIO::PRINT_DEPTH_LIMIT; ++level) {
    path += "/d";
  }
  zip.add(path + "/leaf.txt", "");
  const std::string out = printMounted(zip.bytes());
  EXPECT_EQ(lines(out).size(), static_cast<size_t>(KIVO::FILEIO::PRINT_DEPTH_LIMIT));
  EXPECT_NE(out.find("/leaf.txt\n"), std::string::npos);
  EXPECT_EQ(out.find("stopped"), std::string::npos);
}

} // namespace
