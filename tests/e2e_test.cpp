/*
 * Runs one whole dialogue and checks how it ends.
 */
#include "run_program.h"

#include <gtest/gtest.h>

using testing_support::run_program;

TEST(Dialogue, TypicalRunEndsWithStatusZero) {
    auto r = run_program("0 1 0.5 1 0.3");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Choice 1 leaves f1.txt, f2.txt, f3.txt, Interpol.txt and approximation.txt.
    EXPECT_EQ(r.files.size(), 5u);
}
