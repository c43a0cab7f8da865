// Replays the committed seed corpus of every fuzz harness: each file must be read or refused with a
// CKError (which the harness swallows), never crash or throw anything else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/iqfiles/fuzz/FuzzTarget.h"

TEST(IQFuzzCorpus, EveryHarnessReadsItsWholeCorpus) {
    ASSERT_FALSE(iqfuzz::Targets().empty());
    for (const iqfuzz::Target& target : iqfuzz::Targets()) {
        std::filesystem::path folder = std::filesystem::path(VEXO_FUZZ_CORPUS_DIR) / target.name;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(target.function(bytes.data(), bytes.size()), 0);
            ++files;
        }
        EXPECT_GT(files, 0) << target.name;
    }
}
