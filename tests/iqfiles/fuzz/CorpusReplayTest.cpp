// Replays the committed seed corpus of every reader's fuzz harness: each file must be read or refused with
// a CKError (which the harness swallows), never crash or throw anything else. Each input goes through at
// least one row of the format table, a seed named "valid..." is described and read, and every reader's
// corpus holds a seed that the reader reads, so that the fuzzer starts from files the reader takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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
        int readSeeds = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            const iqfuzz::FuzzOutcome outcome = iqfuzz::FuzzReader(kind, bytes.data(), bytes.size());
            EXPECT_GT(outcome.rows, 0) << "no row of the format table feeds the reader";
            if (entry.path().filename().string().rfind("valid", 0) == 0) {
                EXPECT_GT(outcome.described, 0) << "a valid seed that the reader refuses";
                EXPECT_GT(outcome.reads, 0) << "a valid seed that the reader delivers no samples of";
            }
            readSeeds += outcome.reads > 0;
            ++files;
        }
        EXPECT_GT(files, 0) << name;
        EXPECT_GT(readSeeds, 0) << name << ": no seed that the reader reads";
    }
}
