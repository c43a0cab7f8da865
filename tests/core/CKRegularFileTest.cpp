#include "core/CKRegularFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/core/ChildProcessSupport.h"
#include "tests/core/FileGrowerSupport.h"

namespace fs = std::filesystem;

namespace {

class CKRegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ckregularfile_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    fs::path m_dir;
};

// Each kind of file, opened in a child process: an open that waits for a FIFO's writer fails the test at
// its deadline instead of hanging it.
TEST_F(CKRegularFileTest, OnlyRegularFilesOpenAndNothingWaits) {
    const fs::path text = m_dir / "five.txt";
    std::ofstream(text, std::ios::binary) << "12345";
    const fs::path empty = m_dir / "empty.txt";
    std::ofstream(empty, std::ios::binary).flush();
    const fs::path fifo = m_dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = m_dir / "folder";
    fs::create_directory(folder);
    struct Case {
        const char* name;
        std::string path;
        bool opens;           // FileOpensForReading
        int64_t regularSize;  // -1: OpenRegularFileForReading refuses it
    } cases[] = {
        {"regular file", text.string(), true, 5},
        {"empty regular file", empty.string(), true, 0},
        {"FIFO without a writer", fifo.string(), true, -1},
        {"directory", folder.string(), true, -1},
        {"endless device", "/dev/zero", true, -1},
        {"empty device", "/dev/null", true, -1},
        {"missing file", (m_dir / "missing").string(), false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::RunInChild([&]() -> std::string {
                      return FileOpensForReading(c.path.c_str()) == c.opens ? ""
                                                                            : "FileOpensForReading differs";
                  }),
                  "");
        EXPECT_EQ(test::RunInChild([&]() -> std::string {
                      int64_t size = -7;
                      FILE* f = OpenRegularFileForReading(c.path.c_str(), &size);
                      if (!f)
                          return c.regularSize < 0 && size == -7 ? "" : "refused";
                      std::string bytes;
                      for (int ch; (ch = std::getc(f)) != EOF && bytes.size() < 16;)
                          bytes += static_cast<char>(ch);
                      std::fclose(f);
                      if (c.regularSize < 0)
                          return "opened";
                      if (size != c.regularSize || static_cast<int64_t>(bytes.size()) != size)
                          return "size " + std::to_string(size) + ", read " + std::to_string(bytes.size());
                      return "";
                  }),
                  "");
    }
    EXPECT_EQ(OpenRegularFileForReading(nullptr), nullptr);
    EXPECT_FALSE(FileOpensForReading(nullptr));
}

// Files that the kernel makes up as they are read are regular to stat but refused, before a byte is read:
// one whose size says 0 but holds text, one that reads on for hours, one whose read waits for the kernel's
// next message, and the read end of a pipe reached through /proc (its writer still open, so a read would
// wait). Each runs in a child process, where an open that reads or waits fails at the deadline.
TEST_F(CKRegularFileTest, FilesMadeUpByTheKernelAreRefused) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::vector<std::string> paths = {"/proc/self/status", "/proc/self/pagemap",
                                      "/proc/self/fd/" + std::to_string(pipeEnds[0])};
    if (fs::exists("/proc/kmsg"))
        paths.push_back("/proc/kmsg");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(test::RunInChild([&]() -> std::string {
                      int64_t size = -7;
                      FILE* f = OpenRegularFileForReading(path.c_str(), &size);
                      if (!f)
                          return size == -7 ? "" : "size given for a refused file";
                      const int first = std::getc(f);
                      std::fclose(f);
                      return "opened, first byte " + std::to_string(first);
                  }),
                  "");
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// A file that grows while it is read ends where it was opened: the stream gives exactly the bytes of the
// size reported at the open, its text unchanged, and seeks from the end count from there. Every read of the
// file first lengthens it by more than a block, so a reader that read to the file's current end would read
// bytes the file did not hold at the open.
TEST_F(CKRegularFileTest, AGrowingFileEndsWhereItWasOpened) {
    const fs::path path = m_dir / "growing.bin";
    std::string text;
    for (int i = 0; i < (1 << 20); ++i)
        text += static_cast<char>('a' + i % 26);
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(test::RunInChild([&]() -> std::string {
                  test::FileGrower grower(path.string(), std::string(size_t{1} << 17, '#'));
                  if (!grower.IsGrowing())
                      return "cannot make the file grow";
                  int64_t size = 0;
                  FILE* f = OpenRegularFileForReading(path.c_str(), &size);
                  if (!f)
                      return "refused";
                  std::string wrong;
                  if (size != static_cast<int64_t>(text.size()))
                      wrong += "size " + std::to_string(size) + " at the open; ";
                  std::string head(text.size(), '\0');
                  if (std::fread(head.data(), 1, head.size(), f) != head.size() || head != text)
                      wrong += "the text differs; ";
                  // Nothing after the text: the growth came after the open.
                  int64_t total = static_cast<int64_t>(text.size());
                  std::vector<char> block(1 << 16);
                  for (size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;) {
                      total += static_cast<int64_t>(n);
                      if (total > 2 * size)
                          break;
                  }
                  if (total != size)
                      wrong += "read " + std::to_string(total) + " of " + std::to_string(size) + " bytes; ";
                  if (fseeko(f, -3, SEEK_END) != 0 || ftello(f) != size - 3)
                      wrong += "the end is not where the file was opened; ";
                  char last[4];
                  if (std::fread(last, 1, 4, f) != 3 || std::string(last, 3) != text.substr(text.size() - 3))
                      wrong += "the last bytes are not the last; ";
                  if (fseeko(f, 5, SEEK_SET) != 0 || std::getc(f) != 'f' || ftello(f) != 6)
                      wrong += "a seek into the text misses it; ";
                  std::fclose(f);
                  if (grower.Growths() == 0)
                      wrong += "the file never grew; ";
                  else if (static_cast<int64_t>(fs::file_size(path)) <= size)
                      wrong += "the file is no longer than at the open; ";
                  return wrong;
              }),
              "");
}

// What an open file's identity tells of its bytes: a rewrite in place moves a time, even when the writer
// puts the modification time back (the status-change time moves then); a rename over the file's name, or
// its removal, moves its status-change time too, but leaves every byte the open file holds as it was.
TEST_F(CKRegularFileTest, AnOpenFileHoldsItsBytesUntilItIsRewritten) {
    const std::string text = "0123456789";
    struct Case {
        const char* name;
        void (*change)(const fs::path& path, const std::string& text);
        bool holds;
    } cases[] = {
        {"left alone", [](const fs::path&, const std::string&) {}, true},
        {"rewritten in place",
         [](const fs::path& path, const std::string& text) {
             std::ofstream(path, std::ios::binary) << std::string(text.rbegin(), text.rend());
             const timespec later[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
             ::utimensat(AT_FDCWD, path.c_str(), later, 0);
         },
         false},
        {"rewritten in place, times put back",
         [](const fs::path& path, const std::string& text) {
             struct stat before;
             ::stat(path.c_str(), &before);
             // Again until the status-change time has moved on: the file system's clock ticks coarser.
             for (struct stat after = before; after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
                                              after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
                  ::stat(path.c_str(), &after)) {
                 std::ofstream(path, std::ios::binary) << std::string(text.rbegin(), text.rend());
                 const timespec times[2] = {before.st_atim, before.st_mtim};
                 ::utimensat(AT_FDCWD, path.c_str(), times, 0);
             }
         },
         false},
        {"grown", [](const fs::path& path, const std::string&) { std::ofstream(path, std::ios::app) << "+"; },
         false},
        {"renamed over",
         [](const fs::path& path, const std::string& text) {
             const fs::path next = path.string() + ".new";
             std::ofstream(next, std::ios::binary) << text;
             fs::rename(next, path);
         },
         true},
        {"removed", [](const fs::path& path, const std::string&) { fs::remove(path); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = m_dir / "open.txt";
        std::ofstream(path, std::ios::binary) << text;
        CKFileIdentity atOpen;
        int fd = -1;
        FILE* f = OpenRegularFileForReading(path.c_str(), nullptr, &atOpen, &fd);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(atOpen.IsSet());
        EXPECT_EQ(IdentifyOpenFile(fd), atOpen);
        EXPECT_EQ(IdentifyFile(path.c_str()), atOpen);
        c.change(path, text);
        EXPECT_EQ(atOpen.HoldsTheSameBytesIn(IdentifyOpenFile(fd)), c.holds);
        std::fclose(f);
    }
    EXPECT_FALSE(IdentifyOpenFile(-1).IsSet());
    EXPECT_FALSE(CKFileIdentity().HoldsTheSameBytesIn(CKFileIdentity()));
}

}  // namespace
