// The reader table: every kind makes a reader of its own name, and what is not a kind makes nothing.
#include "iqfiles/CKIQReader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(CKIQReader, EveryKindMakesAReaderOfItsOwnName) {
    std::set<std::string> names;
    for (int kind = 0; kind < kReaderCount; ++kind) {
        SCOPED_TRACE(kind);
        const char* name = CKIQReader::Name(kind);
        ASSERT_NE(name, nullptr);
        EXPECT_NE(std::string(name), "");
        names.insert(name);
        EXPECT_NE(CKIQReader::Make(kind), nullptr);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kReaderCount));
    for (int none : {-1, static_cast<int>(kReaderCount), 1000}) {
        EXPECT_EQ(CKIQReader::Make(none), nullptr) << none;
        EXPECT_EQ(CKIQReader::Name(none), nullptr) << none;
    }
}
