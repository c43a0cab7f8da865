// Replays the committed seed corpus of every reader's fuzz harness: each file must be read or refused with
// a CKError (which the harness swallows), never crash or throw anything else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "iqfiles/CKIQReader.h"
#include "tests/iqfiles/fuzz/FuzzIQFile.h"

TEST(IQFuzzCorpus, EveryHarnessReadsItsWholeCorpus) {
    ASSERT_GT(kReaderCount, 0);
    for (int kind = 0; kind < kReaderCount; ++kind) {
        const char* name = CKIQReader::Name(kind);
        std::filesystem::path folder = std::filesystem::path(VEXO_FUZZ_CORPUS_DIR) / name;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(iqfuzz::FuzzReader(kind, bytes.data(), bytes.size()), 0);
            ++files;
        }
        EXPECT_GT(files, 0) << name;
    }
}
