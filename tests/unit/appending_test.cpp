// Appending to the history (files/appending.cpp): this run's lines start a
// line of their own, a cut last line gives way to them, and a run that
// gives up leaves the file byte for byte as it was, its cut line included.
#include "files/files.h"
#include "folder_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace files = tabfunc::files;
using testing_support::Folder;
using testing_support::put;

struct Row {
    const char *why;
    bool exists;
    std::string before, block, after;
};

const std::string long_line(5000, 'x');

const Row rows[] = {
    {"absent: made", false, "", "0 1 \n", "0 1 \n"},
    {"whole lines: after them", true, "0 7 \n", "0 1 \n1 2 \n", "0 7 \n0 1 \n1 2 \n"},
    {"empty", true, "", "0 1 \n", "0 1 \n"},
    {"a cut line: written over", true, "0 0 \n1 0.36", "0 1 \n", "0 0 \n0 1 \n"},
    {"one byte, cut", true, "7", "0 1 \n", "0 1 \n"},
    {"a cut line longer than the block: all of it gone", true, "0 0 \n1 0.3628373737373737373737",
     "0 1 \n", "0 0 \n0 1 \n"},
    {"a last line longer than any value: ended, kept", true, "0 0 \n" + long_line, "0 1 \n",
     "0 0 \n" + long_line + "\n0 1 \n"},
};

class Appending : public testing::TestWithParam<Row> {};

TEST_P(Appending, KeptWholeOrTakenBackByteForByte) {
    const Row &row = GetParam();
    for (const bool finished : {true, false}) {
        Folder dir;
        if (row.exists)
            dir.write("h.txt", row.before);
        files::Appending a;
        ASSERT_EQ(a.begin(dir.opened(), "h.txt"), 0);
        put(a.handle(), row.block);
        if (finished) {
            ASSERT_EQ(a.finish(), 0);
            EXPECT_EQ(dir.read("h.txt"), row.after);
        } else {
            a.abandon();
            EXPECT_EQ(dir.read("h.txt"), row.before);
        }
        EXPECT_EQ(dir.names().size(), 1u); // nothing beside it
    }
}

INSTANTIATE_TEST_SUITE_P(Histories, Appending, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row> &info) {
                             return "Row" + std::to_string(info.index);
                         });

// Where this run's lines begin: the first line of its block.
TEST(AppendingStart, IsWhereThisRunsLinesBegin) {
    Folder dir;
    dir.write("h.txt", "0 0 \n1 0.36");
    files::Appending a;
    ASSERT_EQ(a.begin(dir.opened(), "h.txt"), 0);
    EXPECT_EQ(a.start(), 5u);
    a.abandon();
}

} // namespace
