// What the tests of the demonstration's screen fit share: the template they fit, a folder of the test's
// own, and a file's whole text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace demoscreentest {

inline const std::filesystem::path kTemplate = VEXO_DEMO_TEMPLATE;

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of the test's own, made before and removed after each test.
struct FolderFixture : ::testing::Test {
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("demoscreen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

}  // namespace demoscreentest
