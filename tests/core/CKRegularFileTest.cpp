#include "core/CKRegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/core/ChildProcessSupport.h"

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

}  // namespace
