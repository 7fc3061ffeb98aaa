// The one error policy: every message is one line on standard error that
// starts with the program's name; a complaint sets the exit status, a
// notice does not.
#include "io/errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The program's name and the exit status outlive a single test, so the fixture puts both back;
// otherwise one test's complaint or renaming would show in the next.
class ErrorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef __EMSCRIPTEN__
        // The skip returns from here and the test's body never runs, though TearDown still does.
        GTEST_SKIP() << "GoogleTest cannot capture standard error in WebAssembly (no dup2); the "
                        "tests that run the program read its messages there";
#endif
        tabfunc::reset_exit_status();
    }
    void TearDown() override {
        tabfunc::set_program_name("tabfunc");
        tabfunc::reset_exit_status();
    }
};

TEST_F(ErrorsTest, ComplaintIsOneLineAndEndsTheRunWithStatusOne) {
    ::testing::internal::CaptureStderr();
    tabfunc::complain("the step must be positive");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tabfunc: the step must be positive\n");
    EXPECT_EQ(tabfunc::exit_status(), 1);
}

TEST_F(ErrorsTest, NoticeLeavesTheStatusAlone) {
    ::testing::internal::CaptureStderr();
    tabfunc::tell("waiting");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tabfunc: waiting\n");
    // Zero shows that the notice left the status alone only because SetUp has just reset it.
    EXPECT_EQ(tabfunc::exit_status(), 0);
}

TEST_F(ErrorsTest, AnotherProgramNamesItself) {
    tabfunc::set_program_name("tabfunc-plot");
    ::testing::internal::CaptureStderr();
    // One capture spans both complaints, so each must bring its own prefix and newline, and the
    // status stays 1 rather than counting them.
    tabfunc::complain("no run here");
    tabfunc::complain("still none");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tabfunc-plot: no run here\ntabfunc-plot: still none\n");
    EXPECT_EQ(tabfunc::exit_status(), 1);
    tabfunc::reset_exit_status();
    EXPECT_EQ(tabfunc::exit_status(), 0);
}

} // namespace
