// Every IQ file reader, given a file that the kernel makes up as it is read, reports at once that it cannot
// open it: such a file's size says nothing of what it gives (/proc/self/pagemap would read on for hours,
// /proc/kmsg waits for the kernel's next message). Each description runs in a child process, so that a
// reader that reads or waits fails at the deadline instead of hanging the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKIQFormatTable.h"
#include "iqfiles/CKIQReader.h"
#include "platform/Text.h"
#include "tests/core/ChildProcessSupport.h"

namespace {

TEST(CKIQReaderKernelFileTest, EveryReaderReportsThatItCannotOpenTheFile) {
    std::vector<std::string> paths = {"/proc/self/status", "/proc/self/pagemap"};
    if (std::filesystem::exists("/proc/kmsg"))
        paths.push_back("/proc/kmsg");
    for (const CKIQFormat& format : CKIQFormatTable::Rows()) {
        for (const std::string& path : paths) {
            SCOPED_TRACE(std::string(CKIQReader::Name(format.reader)) + ", type " +
                         std::to_string(format.type) + ", " + path);
            const std::string raised = test::RunInChild([&]() -> std::string {
                std::unique_ptr<CKIQReader> reader = CKIQReader::Make(format.reader);
                CKFileInfo info;
                try {
                    reader->SetFileName(plat::ToWide(path).c_str());
                    reader->SetUp(format, 1e6, 0.0);
                    reader->GetFileInfo(&info);
                    return "described";
                } catch (CKError* e) {
                    return plat::ToUtf8(e->GetMessage());
                }
            });
            EXPECT_EQ(raised.rfind("Error opening ", 0), 0u) << raised;
        }
    }
}

}  // namespace
