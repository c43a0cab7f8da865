// Shared test entry point.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/support/StartUpEffects.h"
#include "tests/support/WaitSupport.h"

namespace {

// Gives every test the whole-test deadline: a wait that escaped a bound of its own ends the process long
// before the runner's limit, naming the test.
class TestDeadlines : public ::testing::EmptyTestEventListener {
public:
    explicit TestDeadlines(int seconds) : m_seconds(seconds) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        m_deadline = std::make_unique<test::Deadline>("the test to end (no wait of its own ran out first)",
                                                      m_seconds * 1000);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_deadline.reset(); }

private:
    int m_seconds;
    std::unique_ptr<test::Deadline> m_deadline;
};

}  // namespace

int main(int argc, char** argv) {
    // Before anything of main's own changes the process.
    const std::string effects = test::StartUpEffects();
    if (!effects.empty()) {
        std::fprintf(
            stderr,
            "%sThese changes would hold for the tests of every file of this executable: make them "
            "in a GoogleTest environment of the file's own, which gives it an executable of its own.\n",
            effects.c_str());
        return 1;
    }
    std::setlocale(LC_ALL, "C");
    testing::InitGoogleTest(&argc, argv);
    int seconds = test::kTestDeadlineSeconds;
    if (const char* text = std::getenv("VEXO_TEST_DEADLINE_SECONDS"))
        seconds = std::atoi(text);
    if (seconds > 0)
        testing::UnitTest::GetInstance()->listeners().Append(new TestDeadlines(seconds));
    return RUN_ALL_TESTS();
}
