// The page console's counts of the program's output: UTF-16 code units and
// line ends, eight bytes at a time, against the count byte by byte.
#include "platform/console_counts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

namespace {

tabfunc::platform::ConsoleCounts count(const std::string &text) {
    return tabfunc::platform::count_console_text(
        reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

// Rows whose bytes fall at every place of a word: a character's bytes
// split across two words, a line end at a word's first and last byte, a
// tail shorter than a word.
TEST(ConsoleCounts, UnitsAndLineEndsOfUtf8) {
    struct Row {
        const char *text;
        std::size_t units, lines;
        const char *why;
    };
    const Row rows[] = {
        {"", 0, 0, "nothing"},
        {"\n", 1, 1, "a line end alone, in the tail"},
        {"y(0) = 0\n", 9, 1, "a listing's line: a word and a tail"},
        {"\n1234567\n1234567", 16, 2, "line ends first in each word"},
        {"1234567\n1234567\n", 16, 2, "line ends last in each word"},
        {"\x0b\x09\x8a\x0a", 3, 1,
         "bytes one bit from a line end, and a line end with the top bit (a continuation)"},
        {"1234567\xc3\xa9", 8, 0, "e acute split across words: one unit"},
        {"123456\xe2\x80\xa6xx", 9, 0, "an ellipsis split across words: one unit"},
        {"\xf0\x9f\x98\x80", 2, 0, "a 4-byte character: a surrogate pair"},
        {"1234\xf0\x9f\x98\x80\xf0\x9f\x98\x80\n", 9, 1, "two of them across a word's end"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 4, 0, "a word of 2-byte characters alone"},
        {"\xef\xbf\xbd", 1, 0, "the largest 3-byte lead, not a 4-byte one"},
    };
    for (const Row &row : rows) {
        const auto counts = count(row.text);
        EXPECT_EQ(counts.units, row.units) << row.why;
        EXPECT_EQ(counts.lines, row.lines) << row.why;
    }
}

// Random text of every kind of byte, at every length and offset of a word:
// the same counts as the definition, byte by byte.
TEST(ConsoleCounts, WordsCountAsBytesDo) {
    std::mt19937 random(20270101);
    const unsigned char kinds[] = {'a',  '\n', 0x0b, 0x8a, 0xc3, 0xa9,
                                   0xe2, 0xf0, 0xff, 0x7f, 0x80, 0xbf};
    for (int trial = 0; trial < 2000; ++trial) {
        std::string text(random() % 40, ' ');
        for (char &c : text)
            c = static_cast<char>(kinds[random() % sizeof kinds]);
        std::size_t units = 0, lines = 0;
        for (const char c : text) {
            const unsigned b = static_cast<unsigned char>(c);
            units += ((b & 0xc0) != 0x80) + (b >= 0xf0);
            lines += b == '\n';
        }
        const auto counts = count(text);
        ASSERT_EQ(counts.units, units) << "trial " << trial;
        ASSERT_EQ(counts.lines, lines) << "trial " << trial;
    }
}

} // namespace
