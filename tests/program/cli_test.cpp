// The command line, run as a user runs it. The dialogue takes no
// arguments; --help and --version answer a person who asks what the
// program is, the first argument deciding, and any other argument is
// refused with status 2. None of them reads an answer or touches a file:
// each run below has a whole dialogue's answers on standard input and the
// files of an earlier run in its directory, and must leave both alone.
// (Every dialogue of the other end-to-end tests runs without arguments.)

#include "run_program.h"
#include "test_support.h"
#include "version.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

const std::string dialogue_answers = "0 1 0.5 1 0.3";
const std::map<std::string, std::string> earlier_files = {
    {"f1.txt", "0 5 \n"},
    {"f2.txt", "0 6 \n"},
    {"f3.txt", "0 7 \n"},
    {"Interpol.txt", "0 8 \n"},
    {"approximation.txt", "0 9 \n"},
};

RunResult
run_with(const std::vector<std::string> &arguments,
         testing_support::StdoutKind stdout_kind = testing_support::StdoutKind::captured) {
    TempDir dir;
    for (const auto &[name, text] : earlier_files)
        dir.plant(name, text);
    RunOptions options;
    options.arguments = arguments;
    options.stdout_kind = stdout_kind;
    return testing_support::run_program(dir, dialogue_answers, options);
}

const std::string version = "tabfunc " TABFUNC_VERSION "\n";
const std::string help_start = "Usage: tabfunc\n";

std::string unknown(const std::string &shown) {
    return "tabfunc: unknown argument '" + shown +
           "'; run without arguments for the dialogue, or see tabfunc --help\n";
}

enum class Stream { out, err };

struct Row {
    std::string name;
    std::vector<std::string> arguments;
    int status;
    Stream stream; // where the text goes; the other stream stays empty
    std::string text;
    bool whole; // the stream is exactly `text`; otherwise it begins with it
    // Windows hands a program its arguments in the system's code page,
    // not as the bytes given: such a row holds only where the program runs
    // directly.
    bool bytes_as_given = false;
};

void PrintTo(const Row &row, std::ostream *os) {
    *os << row.name;
}

class Arguments : public ::testing::TestWithParam<Row> {};

TEST_P(Arguments, AnsweredWithoutTheDialogue) {
    const Row &row = GetParam();
    if (row.bytes_as_given && !testing_support::runs_directly())
        GTEST_SKIP() << "the arguments reach the program through " << std::getenv("TABFUNC_RUNNER")
                     << ", not as the bytes given";
    const RunResult r = run_with(row.arguments);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, row.status);
    const std::string &got = row.stream == Stream::out ? r.out : r.err;
    const std::string &other = row.stream == Stream::out ? r.err : r.out;
    if (row.whole)
        EXPECT_EQ(got, row.text);
    else
        EXPECT_EQ(got.substr(0, row.text.size()), row.text) << got;
    EXPECT_EQ(other, "");
    EXPECT_EQ(r.files, earlier_files);
}

const Row rows[] = {
    {"Help", {"--help"}, 0, Stream::out, help_start, false},
    {"Version", {"--version"}, 0, Stream::out, version, true},
    // The first argument decides: each option is answered when it is met,
    // and the program ends there.
    {"HelpBeforeAnUnknownArgument", {"--help", "--bogus"}, 0, Stream::out, help_start, false},
    {"HelpBeforeVersion", {"--help", "--version"}, 0, Stream::out, help_start, false},
    {"VersionBeforeHelp", {"--version", "--help"}, 0, Stream::out, version, true},
    {"UnknownArgumentBeforeHelp", {"--bogus", "--help"}, 2, Stream::err, unknown("--bogus"), true},
    // Only the two options, spelled in full.
    {"ShortOption", {"-h"}, 2, Stream::err, unknown("-h"), true},
    {"AbbreviatedOption", {"--hel"}, 2, Stream::err, unknown("--hel"), true},
    {"OptionWithAValue", {"--help=all"}, 2, Stream::err, unknown("--help=all"), true},
    {"OptionInCapitals", {"--VERSION"}, 2, Stream::err, unknown("--VERSION"), true},
    {"WordWithoutDashes", {"help"}, 2, Stream::err, unknown("help"), true},
    {"EndOfOptions", {"--"}, 2, Stream::err, unknown("--"), true},
    {"SingleDash", {"-"}, 2, Stream::err, unknown("-"), true},
    {"EmptyArgument", {""}, 2, Stream::err, unknown(""), true},
    // The answers are read from standard input only.
    {"AnswersAsArguments", {"0", "1", "0.5", "1", "0.3"}, 2, Stream::err, unknown("0"), true},
    // Control characters are shown escaped, so that the message stays one
    // line; other bytes are shown as they are.
    {"ControlCharacters", {"a\nb\x1b"}, 2, Stream::err, unknown("a\\x0ab\\x1b"), true},
    {"NonAsciiLetters",
     {"\xc3\xa9t\xc3\xa9"},
     2,
     Stream::err,
     unknown("\xc3\xa9t\xc3\xa9"),
     true,
     true},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, Arguments, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) { return info.param.name; });

// What a person needs before the first run: what the program does, the
// answers it asks for, the five files (Interpol.txt only appended to), the
// number format and the exit statuses, readable on an 80-column terminal.
TEST(Help, SaysWhatTheProgramAsksWritesAndReturns) {
    const RunResult r = run_with({"--help"});
    ASSERT_EQ(r.status, 0);
    const std::string &help = r.out;
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), '\n');
    for (const std::string &line : testing_support::bare_lines_of(help))
        EXPECT_LE(line.size(), 79u) << line;

    for (const char *answer : {"beginning", "end", "step", "1 sum", "2 difference", "3 quotient",
                               "4 product", "new step"})
        EXPECT_NE(help.find(answer), std::string::npos) << answer;

    const std::vector<std::string> files = {"f1.txt", "f2.txt", "f3.txt", "Interpol.txt",
                                            "approximation.txt"};
    for (const auto &name : files)
        EXPECT_NE(help.find(name), std::string::npos) << name;
    // Interpol.txt's own entry, up to the next file's, says it is appended to.
    const auto interpol = help.find("Interpol.txt");
    const auto next = help.find("approximation.txt", interpol);
    ASSERT_NE(interpol, std::string::npos);
    EXPECT_NE(help.substr(interpol, next - interpol).find("appended"), std::string::npos);

    EXPECT_NE(help.find("%g"), std::string::npos);
    EXPECT_NE(help.find("1e+006"), std::string::npos);

    // An "Exit status" section with an entry for 0, 1 and 2.
    const auto lines = testing_support::bare_lines_of(help);
    auto line = lines.begin();
    while (line != lines.end() && line->rfind("Exit status", 0) != 0)
        ++line;
    ASSERT_NE(line, lines.end()) << "no exit status section";
    std::string statuses;
    for (++line; line != lines.end() && !line->empty(); ++line)
        if (line->size() > 3 && line->compare(0, 2, "  ") == 0 && (*line)[2] != ' ')
            statuses += (*line)[2];
    EXPECT_EQ(statuses, "012");

    for (const char *option : {"--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Help that cannot be written is not a success: the write error is
// reported like any other and the status is 1.
TEST(Help, ToAFullStandardOutputIsAFailure) {
    if (!testing_support::runs_directly())
        GTEST_SKIP() << "needs the program to run directly on Linux; it runs through "
                     << std::getenv("TABFUNC_RUNNER");
    const RunResult r = run_with({"--help"}, testing_support::StdoutKind::dev_full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("tabfunc: cannot write standard output: ") +
                         std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(r.files, earlier_files);
}

} // namespace
