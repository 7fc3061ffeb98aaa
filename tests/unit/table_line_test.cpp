// The table lines' running index, stepped in place of a fresh conversion
// for every point.
#include "table/table_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string index_text(const tabfunc::IndexText &index) {
    char buf[16];
    return std::string(buf, index.put(buf));
}

// The running index from a start, stepped across each place where the
// number of digits grows or a carry runs through every digit.
TEST(TableLine, IndexTextSteps) {
    struct IndexRow {
        std::uint32_t first;
        int steps;
        const char *text;
        const char *why;
    };
    const IndexRow rows[] = {
        {0, 0, "0", "the first line of every listing"},
        {0, 9, "9", "the last one-digit index"},
        {0, 10, "10", "a carry that adds a digit"},
        {0, 11, "11", "stepping on after the carry"},
        {99, 1, "100", "a carry through two digits"},
        {1000000, 1, "1000001", "the last index of a million-point grid"},
        {9999999, 1, "10000000", "eight digits, all in the lower word"},
        {99999999, 1, "100000000", "nine digits: one before the lower eight"},
        {100000009, 1, "100000010", "a carry within the lower eight of nine"},
        {999999999, 1, "1000000000", "ten digits"},
        {2147483645, 1, "2147483646", "the last index of the largest grid"},
    };
    for (const IndexRow &row : rows) {
        tabfunc::IndexText index(row.first);
        for (int i = 0; i < row.steps; ++i)
            index.next();
        EXPECT_EQ(index_text(index), row.text) << row.why;
    }
}

// Every index below 10^7, and runs across 10^8 and up to the largest int,
// against the plain decimal text.
TEST(TableLine, IndexTextAgreesWithToString) {
    const std::uint32_t starts[] = {0, 99999000, 999999000, 2147482000};
    const std::uint32_t lengths[] = {10000000, 2000, 2000, 1647};
    for (int r = 0; r < 4; ++r) {
        tabfunc::IndexText index(starts[r]);
        for (std::uint32_t i = starts[r]; i < starts[r] + lengths[r]; ++i, index.next()) {
            if (index_text(index) != std::to_string(i)) {
                ADD_FAILURE() << "index " << i << " written as " << index_text(index);
                break;
            }
        }
    }
}

} // namespace
