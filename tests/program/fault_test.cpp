// Faults of the surroundings and answers that are refused, run end to end:
// a file name taken by a directory, a name linked to /dev/full, standard
// output closed, full or without a reader, a file size limit, too little
// address space for a table, a close or a single write that fails,
// standard input that cannot be read. Each works as root, where permissions
// would stop nothing. The dialogue must go on as usual, every failed file
// gets exactly one line on standard error, the run ends with status 1, and
// no file of an earlier run is lost.

#include "io/textout.h"
#include "lock_holder.h"
#include "run_program.h"
#include "test_support.h"
#include "typical_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::StdoutKind;
using testing_support::TempDir;
namespace fs = std::filesystem;

using testing_support::sanitized;

namespace {

// The faults below that need Linux itself (/dev/full, address-space and
// file-size limits, a preloaded library, a pipe) reach the program only
// when it runs directly on Linux, not through a runner such as wine or qemu
// (wine hands a Windows build some of them as Windows errors: see
// reaches_program) nor on another system (macOS has no /dev/full and
// preloads otherwise).
// Empty when they do; else why not.
std::string why_faults_cannot_reach_the_program() {
    if (!testing_support::runs_directly())
        return std::string("needs the program to run directly on Linux; it runs through ") +
               std::getenv("TABFUNC_RUNNER");
    struct utsname system;
    if (::uname(&system) != 0)
        return "needs Linux; this system does not say what it is";
    if (std::strcmp(system.sysname, "Linux") != 0)
        return "needs Linux; this system is " + std::string(system.sysname);
    return "";
}

#define SKIP_UNLESS_DIRECT()                                                                       \
    if (const std::string why = why_faults_cannot_reach_the_program(); !why.empty())               \
    GTEST_SKIP() << why

// The typical run (typical_run.h) and the pieces of its standard output
// that the cases here are built from, checked against it whole below.
const std::string &typical_input = typical_run::input;
const std::string &typical_out = typical_run::out;
const std::map<std::string, std::string> &typical_files = typical_run::files;

const std::string prompt_begin = " enter the beginning of the  function ";
const std::string prompt_end = "\n enter the end of the  function ";
const std::string prompt_step = "\n enter the step of the 1st function ";
const std::string prompts = prompt_begin + prompt_end + prompt_step;
const std::string tables = "y=x^3 \ny(0) = 0\ny(1) = 0.125\ny(2) = 1\n\n "
                           "y=sin(x) \ny(0) = 0\ny(1) = 0.479426\ny(2) = 0.841471\n\n \n";
const std::string menu = " \n \n choose 1 - sum , 2 - subtract, 3 - division, 4 - multiply \n";
const std::string sum = "y(0) = 0\ny(1) = 0.604426\ny(2) = 1.84147\nenter new step";
const std::string resampled = "interpolation: y(0) = 0\n\ny(1) = 0.362655\n\ny(2) = 0.851835\n\n"
                              "y(3) = 1.59406\n\nend of interpol";
const std::string fitted = " approximation: approximation 1.75712*x-0.0885668\n"
                           "y(0) = -0.0885668\ny(1) = 0.43857\ny(2) = 0.965706\ny(3) = 1.49284\n"
                           "end of appox";

TEST(TypicalRun, ThePiecesMakeTheWholeRun) {
    EXPECT_EQ(prompts + tables + menu + sum + resampled + fitted, typical_out);
}

const std::vector<std::string> all_names = {"f1.txt", "f2.txt", "f3.txt", "Interpol.txt",
                                            "approximation.txt"};

// What an earlier run left in a file: lines the program never writes, so a
// file rewritten in any way is told apart.
std::string earlier(const std::string &name) {
    return "0 earlier-" + name + " \n";
}

// What a fault plants in the working directory before the run.
enum class Put {
    directory,    // a directory under the file's name
    dev_full,     // a symlink to a full device: every write fails with ENOSPC
    missing_dir,  // a symlink into a directory that does not exist: ENOENT
    earlier_file, // a regular file as an earlier run left it
    cut_line,     // Interpol.txt as a run stopped within a line leaves it
    one_byte,     // a file of one byte, "7", without a line end
    fifo,         // a FIFO that nothing reads: opening it to write would wait
    loop,         // a symbolic link that leads round to itself
};

struct Planted {
    std::string name;
    Put what;
};

// Where a symbolic link to a full device points: a device node of the
// test's own in its directory, the same device as /dev/full, so that a
// regression that renames a file over the link's target replaces that node
// and never the machine's /dev/full. Where no node can be made or used (not
// root, or a file system mounted nodev), /dev/full itself, which a user
// other than root cannot replace.
std::string full_device(const TempDir &dir) {
    const fs::path own = dir.path() / "devices" / "full";
    if (fs::exists(own))
        return own.string();
    fs::create_directories(own.parent_path());
    if (::mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        const int fd = ::open(own.c_str(), O_WRONLY);
        const bool full = fd >= 0 && ::write(fd, "x", 1) < 0 && errno == ENOSPC;
        if (fd >= 0)
            ::close(fd);
        if (full)
            return own.string();
        fs::remove(own);
    }
    return "/dev/full";
}

void plant(const TempDir &dir, const std::vector<Planted> &planted) {
    for (const auto &p : planted) {
        const fs::path at = dir.path() / p.name;
        switch (p.what) {
        case Put::directory:
            fs::create_directory(at);
            break;
        case Put::dev_full:
            fs::create_symlink(full_device(dir), at);
            break;
        case Put::missing_dir:
            fs::create_symlink("no-such-directory/" + p.name, at);
            break;
        case Put::earlier_file:
            dir.plant(p.name, earlier(p.name));
            break;
        case Put::cut_line:
            dir.plant(p.name, "0 0 \n1 0.36");
            break;
        case Put::one_byte:
            dir.write(p.name, "7");
            break;
        case Put::fifo:
            ::mkfifo(at.c_str(), 0644);
            break;
        case Put::loop:
            fs::create_symlink(p.name + ".loop", at);
            fs::create_symlink(p.name, dir.path() / (p.name + ".loop"));
            break;
        }
    }
}

std::vector<Planted> earlier_files() {
    std::vector<Planted> all;
    for (const auto &name : all_names)
        all.push_back({name, Put::earlier_file});
    return all;
}

std::map<std::string, std::string> earlier_contents() {
    std::map<std::string, std::string> all;
    for (const auto &name : all_names)
        all[name] = earlier(name);
    return all;
}

// The typical run's files, without those a fault keeps from being regular
// files.
std::map<std::string, std::string> typical_without(const std::vector<std::string> &gone) {
    auto files = typical_files;
    for (const auto &name : gone)
        files.erase(name);
    return files;
}

// Files left from an earlier run, with the names in `fresh` as the typical
// run writes them.
std::map<std::string, std::string> earlier_with_fresh(const std::vector<std::string> &fresh) {
    auto files = earlier_contents();
    for (const auto &name : fresh)
        files[name] = typical_files.at(name);
    return files;
}

// Why a name taken by a directory cannot be opened for writing, on both
// systems (the Windows build looks before it opens, where Windows itself
// would say only that access is denied); the runtimes of both word it
// alike.
int directory_error() {
    return EISDIR;
}

std::string cannot_write(const std::string &name, int error) {
    return "tabfunc: cannot write " + name + ": " + std::strerror(error);
}

// Standard error, line by line. An expected line ending in "..." only
// fixes how the line begins (refusals are worded by the dialogue; here it
// matters which answer was refused and that it was one line).
void expect_err_lines(const std::string &err, const std::vector<std::string> &expected) {
    EXPECT_TRUE(err.empty() || err.back() == '\n') << err;
    const auto got = testing_support::bare_lines_of(err);
    ASSERT_EQ(got.size(), expected.size()) << err;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::string &want = expected[i];
        if (want.size() >= 3 && want.compare(want.size() - 3, 3, "...") == 0) {
            EXPECT_EQ(got[i].substr(0, want.size() - 3), want.substr(0, want.size() - 3))
                << "line " << i;
        } else {
            EXPECT_EQ(got[i], want) << "line " << i;
        }
    }
}

void expect_ended_by_itself(const RunResult &r) {
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
}

// A fault and what the run must do despite it. Most faults meet the typical
// run with its output captured, and are each reported once with status 1.
struct FaultCase {
    const char *name;
    std::vector<Planted> planted = {};
    std::vector<std::string> err = {};
    std::map<std::string, std::string> files = {}; // every regular file afterwards
    std::string input = typical_input;
    std::string out = typical_out; // when standard output is captured
    int status = 1;
    StdoutKind stdout_kind = StdoutKind::captured;
    std::optional<unsigned long long> address_space = {};
};

constexpr unsigned long long small_address_space = 512ull << 20;

// The message for a name that is a FIFO, a device or a socket.
std::string not_regular(const std::string &name) {
    return "tabfunc: cannot write " + name +
           (testing_support::windows_program()
                ? ": it is not a regular file (a device or a pipe)"
                : ": it is not a regular file (a FIFO, a device or a socket)");
}

// The typical run's files with an earlier run's Interpol.txt before its lines.
std::map<std::string, std::string> typical_after_earlier_interpol() {
    auto f = typical_files;
    f["Interpol.txt"] = earlier("Interpol.txt") + f["Interpol.txt"];
    return f;
}

std::vector<FaultCase> fault_cases() {
    const auto closed = StdoutKind::closed;
    const auto full = StdoutKind::dev_full;
    const auto dir = Put::directory;
    const auto device = Put::dev_full;
    const auto missing = Put::missing_dir;
    const std::string refused_grid = prompts;
    return {
        // One file that cannot be written; the others and the dialogue as usual.
        {"F1IsADirectory",
         {{"f1.txt", dir}},
         {cannot_write("f1.txt", directory_error())},
         typical_without({"f1.txt"})},
        {"F2IsADevice", {{"f2.txt", device}}, {not_regular("f2.txt")}, typical_without({"f2.txt"})},
        {"F3IsADirectory",
         {{"f3.txt", dir}},
         {cannot_write("f3.txt", directory_error())},
         typical_without({"f3.txt"})},
        {"F1LinksIntoAMissingDirectory",
         {{"f1.txt", missing}},
         {cannot_write("f1.txt", ENOENT)},
         typical_without({"f1.txt"})},
        // Four points, one message.
        {"InterpolIsADirectory",
         {{"Interpol.txt", dir}},
         {cannot_write("Interpol.txt", directory_error())},
         typical_without({"Interpol.txt"})},
        {"InterpolIsADevice",
         {{"Interpol.txt", device}},
         {not_regular("Interpol.txt")},
         typical_without({"Interpol.txt"})},
        {"F2IsAFifo",
         {{"f2.txt", Put::fifo}},
         {not_regular("f2.txt")},
         typical_without({"f2.txt"})},
        {"InterpolIsAFifo",
         {{"Interpol.txt", Put::fifo}},
         {not_regular("Interpol.txt")},
         typical_without({"Interpol.txt"})},
        // A loop of links is refused, and stays a loop: not replaced by a
        // file that would break it.
        {"F1IsALoopOfLinks",
         {{"f1.txt", Put::loop}},
         {cannot_write("f1.txt", ELOOP)},
         typical_without({"f1.txt"})},
        {"InterpolIsALoopOfLinks",
         {{"Interpol.txt", Put::loop}},
         {cannot_write("Interpol.txt", ELOOP)},
         typical_without({"Interpol.txt"})},
        {"ApproximationIsADevice",
         {{"approximation.txt", device}},
         {not_regular("approximation.txt")},
         typical_without({"approximation.txt"})},
        {"EveryFileFails",
         {{"f1.txt", dir},
          {"f2.txt", device},
          {"f3.txt", missing},
          {"Interpol.txt", dir},
          {"approximation.txt", dir}},
         {cannot_write("f1.txt", directory_error()), not_regular("f2.txt"),
          cannot_write("f3.txt", ENOENT), cannot_write("Interpol.txt", directory_error()),
          cannot_write("approximation.txt", directory_error())}},

        // Standard output that cannot be written: said once, files as usual.
        {.name = "StdoutOnAFullDisk",
         .err = {cannot_write("standard output", ENOSPC)},
         .files = typical_files,
         .out = "",
         .stdout_kind = full},
        // Descriptor 1 free: no table file may take its number; the files
        // hold exactly their tables and nothing of the dialogue.
        {.name = "StdoutClosed",
         .err = {cannot_write("standard output", EBADF)},
         .files = typical_files,
         .out = "",
         .stdout_kind = closed},
        {"StdoutClosedAndF2IsADirectory",
         {{"f2.txt", dir}},
         {cannot_write("standard output", EBADF), cannot_write("f2.txt", directory_error())},
         typical_without({"f2.txt"}),
         typical_input,
         "",
         1,
         closed},
        {"StdoutFullAndTheStepRefused",
         earlier_files(),
         {cannot_write("standard output", ENOSPC), "tabfunc: the step of the function is 0..."},
         earlier_contents(),
         "0 1 0",
         "",
         1,
         full},
        {"StdoutFullAppendsToInterpol",
         {{"Interpol.txt", Put::earlier_file}},
         {cannot_write("standard output", ENOSPC)},
         typical_after_earlier_interpol(),
         typical_input,
         "",
         1,
         full},

        // Refused answers: nothing an earlier run left is touched beyond
        // what the dialogue had already written.
        {"NoAnswersAtAll",
         earlier_files(),
         {"tabfunc: the beginning of the function is missing..."},
         earlier_contents(),
         "",
         prompt_begin},
        {"EndBeyondTheDoubleRange",
         earlier_files(),
         {"tabfunc: the end of the function is beyond the range of double..."},
         earlier_contents(),
         "0 1e999 0.5",
         prompt_begin + prompt_end},
        {"StepWithoutDigits",
         earlier_files(),
         {"tabfunc: the step of the function is not a number..."},
         earlier_contents(),
         "0 1 x",
         prompts},
        {"NegativeStep",
         earlier_files(),
         {"tabfunc: the step of the function is -0.5..."},
         earlier_contents(),
         "0 1 -0.5 1 0.3",
         prompts},
        {"GridBeyondTheIntRange",
         earlier_files(),
         {"tabfunc: the grid from 0 to 1 by ..."},
         earlier_contents(),
         "0 1 1e-12 1 0.3",
         prompts},
        {"InputEndsBeforeTheMenu",
         earlier_files(),
         {"tabfunc: the menu choice is missing..."},
         earlier_with_fresh({"f1.txt", "f2.txt"}),
         "0 1 0.5",
         prompts + tables + menu},
        {"ChoiceOutsideTheMenu",
         earlier_files(),
         {},
         earlier_with_fresh({"f1.txt", "f2.txt"}),
         "0 1 0.5 7 0.3",
         prompts + tables + menu + "NOOOOO",
         0},
        {"NewStepMissing",
         earlier_files(),
         {"tabfunc: the new step is missing..."},
         earlier_with_fresh({"f1.txt", "f2.txt", "f3.txt"}),
         "0 1 0.5 1",
         prompts + tables + menu + sum},
        {"NewStepNegative",
         earlier_files(),
         {"tabfunc: the new step is -1..."},
         earlier_with_fresh({"f1.txt", "f2.txt", "f3.txt"}),
         "0 1 0.5 1 -1",
         prompts + tables + menu + sum},
        {.name = "TypicalRunAppendsToInterpol",
         .planted = {{"Interpol.txt", Put::earlier_file}},
         .files = typical_after_earlier_interpol(),
         .status = 0},
        // An earlier run stopped in the middle of an Interpol.txt line: the
        // cut line is taken away, so that its cut value never reads as a
        // whole one, and this run's lines follow the whole lines.
        {.name = "InterpolCutInALineByAnEarlierRun",
         .planted = {{"Interpol.txt", Put::cut_line}},
         .files =
             [] {
                 auto f = typical_files;
                 f["Interpol.txt"] = "0 0 \n" + f["Interpol.txt"];
                 return f;
             }(),
         .status = 0},

        // A one-byte Interpol.txt without a line end: no line of this
        // program's, taken away as a cut one.
        {.name = "InterpolOfOneByteWithoutALineEnd",
         .planted = {{"Interpol.txt", Put::one_byte}},
         .files = typical_files,
         .status = 0},

        // Too little memory for a table of 1000000000 points (8 GB); the
        // count is 1/1e-9 + 1 rounded to double just below 1000000001.
        {"NoMemoryForTheGrid",
         earlier_files(),
         {"tabfunc: not enough memory for the tables of 1000000000 points..."},
         earlier_contents(),
         "0 1 1e-9 1 0.3",
         prompts,
         1,
         StdoutKind::captured,
         small_address_space},
        {"NoMemoryForTheNewGrid",
         earlier_files(),
         {"tabfunc: not enough memory for the tables of 1000000000 points..."},
         earlier_with_fresh({"f1.txt", "f2.txt", "f3.txt"}),
         "0 1 0.5 1 1e-9",
         prompts + tables + menu + sum + "interpolation: ",
         1,
         StdoutKind::captured,
         small_address_space},
    };
}

void PrintTo(const FaultCase &c, std::ostream *os) {
    *os << c.name << " with input \"" << c.input << "\"";
}

// Whether what a fault plants reaches the program under test as the test
// means it without Linux's own facilities: a directory in a file's place,
// an earlier run's files and standard output closed or on a full disk
// reach any program. A FIFO, a device or a symbolic link is a Unix kind of
// file that wine hands a Windows build as one Windows error or another
// (access denied, a full disk, or a link replaced by the file), none of
// which a Windows user meets: those are for SKIP_UNLESS_DIRECT to tell,
// which knows whether Linux runs the program.
bool reaches_program(const std::vector<Planted> &planted, StdoutKind kind) {
    const bool plain = std::all_of(planted.begin(), planted.end(), [](const Planted &p) {
        return p.what == Put::directory || p.what == Put::earlier_file || p.what == Put::cut_line ||
               p.what == Put::one_byte;
    });
    if (testing_support::windows_program())
        return plain;
    return kind == StdoutKind::captured && plain;
}

class Fault : public testing::TestWithParam<FaultCase> {};

TEST_P(Fault, DialogueGoesOnAndTheFailureIsReportedOnce) {
    const FaultCase &c = GetParam();
    if (!reaches_program(c.planted, c.stdout_kind) || c.address_space) {
        SKIP_UNLESS_DIRECT();
    }
    if (c.address_space && sanitized) {
        GTEST_SKIP() << "AddressSanitizer cannot start under a small address-space limit";
    }
    TempDir dir;
    plant(dir, c.planted);
    RunOptions options;
    options.stdout_kind = c.stdout_kind;
    options.address_space_bytes = c.address_space;
    const RunResult r = run_program(dir, c.input, options);

    expect_ended_by_itself(r);
    EXPECT_EQ(r.status, c.status);
    expect_err_lines(r.err, c.err);
    EXPECT_EQ(r.files, c.files);
    if (c.stdout_kind == StdoutKind::captured) {
        EXPECT_EQ(r.out, c.out);
    }
    // What was planted in place of a file is still there as it was.
    for (const auto &p : c.planted) {
        if (p.what == Put::directory) {
            EXPECT_TRUE(fs::is_directory(dir.path() / p.name)) << p.name;
        } else if (p.what == Put::fifo) {
            EXPECT_TRUE(fs::is_fifo(dir.path() / p.name)) << p.name;
        } else if (p.what != Put::earlier_file && p.what != Put::cut_line &&
                   p.what != Put::one_byte) {
            EXPECT_TRUE(fs::is_symlink(dir.path() / p.name)) << p.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, Fault, testing::ValuesIn(fault_cases()),
                         [](const testing::TestParamInfo<FaultCase> &info) {
                             return std::string(info.param.name);
                         });

// Some file systems report a write they could not complete only when the
// file is closed, and a disk may fail to keep the data when it is synced.
// The file is reported, once, and the run ends with status 1: a table
// replaced whole is then not replaced, the earlier one staying;
// Interpol.txt is as it was before the run, without its lines.
TEST(CloseFault, ReportedOnceAndTheDialogueGoesOn) {
    SKIP_UNLESS_DIRECT();
    if (sanitized) {
        GTEST_SKIP() << "the sanitizer runtime must come first among preloaded libraries";
    }
    for (const char *call : {"close", "fdatasync"}) {
        for (const std::string name : {"f3.txt", "Interpol.txt"}) {
            TempDir dir;
            plant(dir, earlier_files());
            RunOptions options;
            options.environment = {{"LD_PRELOAD", CLOSE_FAULT_SHIM},
                                   {"TABFUNC_TEST_CLOSE_FAILS", name},
                                   {"TABFUNC_TEST_FAILING_CALL", call}};
            const RunResult r = run_program(dir, typical_input, options);

            expect_ended_by_itself(r);
            EXPECT_EQ(r.status, 1) << name << " " << call;
            expect_err_lines(r.err, {cannot_write(name, EIO)});
            auto expected = typical_after_earlier_interpol();
            expected[name] = earlier(name);
            EXPECT_EQ(r.files, expected) << name << " " << call;
            EXPECT_EQ(r.out, typical_out) << name << " " << call;
        }
    }
}

// Grids large enough that a table passes through the output buffer many
// times (tens of thousands of lines): the first failed write is reported,
// the rest of that file is dropped without more messages, and standard
// output and the other files are exactly those of the same run without the
// fault.
struct LargeCase {
    const char *name;
    std::vector<Planted> planted;
    std::string input;
    StdoutKind stdout_kind;
    std::vector<std::string> err;
    std::vector<std::string> failed; // files that are not regular files afterwards
};

void PrintTo(const LargeCase &c, std::ostream *os) {
    *os << c.name << " with input \"" << c.input << "\"";
}

class LargeFault : public testing::TestWithParam<LargeCase> {};

TEST_P(LargeFault, OneMessageAndEverythingElseAsWithoutTheFault) {
    const LargeCase &c = GetParam();
    if (!reaches_program(c.planted, c.stdout_kind)) {
        SKIP_UNLESS_DIRECT();
    }
    const RunResult clean = testing_support::run_program(c.input);
    ASSERT_EQ(clean.status, 0) << clean.err;
    ASSERT_EQ(clean.files.size(), 5u);

    TempDir dir;
    plant(dir, c.planted);
    RunOptions options;
    options.stdout_kind = c.stdout_kind;
    const RunResult r = run_program(dir, c.input, options);

    expect_ended_by_itself(r);
    EXPECT_EQ(r.status, 1);
    expect_err_lines(r.err, c.err);
    auto expected_files = clean.files;
    for (const auto &name : c.failed)
        expected_files.erase(name);
    EXPECT_EQ(r.files, expected_files);
    if (c.stdout_kind == StdoutKind::captured) {
        EXPECT_EQ(r.out, clean.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, LargeFault,
                         testing::Values(
                             // 10001 grid points, about 190 kB in f1.txt.
                             LargeCase{"F1IsADevice",
                                       {{"f1.txt", Put::dev_full}},
                                       "0 10000 1 2 1",
                                       StdoutKind::captured,
                                       {not_regular("f1.txt")},
                                       {"f1.txt"}},
                             // 10001 new points appended one after the other.
                             LargeCase{"InterpolIsADevice",
                                       {{"Interpol.txt", Put::dev_full}},
                                       "0 1 0.5 4 0.0001",
                                       StdoutKind::captured,
                                       {not_regular("Interpol.txt")},
                                       {"Interpol.txt"}},
                             LargeCase{"StdoutOnAFullDisk",
                                       {},
                                       "0 10000 1 3 1",
                                       StdoutKind::dev_full,
                                       {cannot_write("standard output", ENOSPC)},
                                       {}},
                             LargeCase{"StdoutClosed",
                                       {},
                                       "-5000 5000 1 1 0.5",
                                       StdoutKind::closed,
                                       {cannot_write("standard output", EBADF)},
                                       {}}),
                         [](const testing::TestParamInfo<LargeCase> &info) {
                             return std::string(info.param.name);
                         });

// A disk that is full for a moment: one write to f1.txt fails and every
// later one would succeed. The failure is reported once and the program
// writes nothing more to the file, whose new text is given up: f1.txt
// stays the earlier run's, never a table with a part missing, and no
// temporary file is left; standard output and the other files are those
// of the same run without the fault. The table of 100001 points passes
// through the output buffer several times.
struct PassingWriteCase {
    const char *name;
    int failing_write; // which write to f1.txt fails, counting from 1
};

void PrintTo(const PassingWriteCase &c, std::ostream *os) {
    *os << c.name;
}

// Two long texts compared, with where they first differ on failure:
// GoogleTest's own comparison of strings this long would work out a full
// diff of them.
void expect_same_text(const std::string &got, const std::string &want, const std::string &what) {
    const auto at = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    if (at.first == got.end() && at.second == want.end())
        return;
    const auto offset = static_cast<std::size_t>(at.first - got.begin());
    ADD_FAILURE() << what << ": " << got.size() << " bytes against " << want.size()
                  << " expected, first differing at byte " << offset << ": \""
                  << got.substr(offset, 40) << "\" for \"" << want.substr(offset, 40) << "\"";
}

class PassingWriteFault : public testing::TestWithParam<PassingWriteCase> {};

TEST_P(PassingWriteFault, NothingWrittenAfterTheFailure) {
    SKIP_UNLESS_DIRECT();
    if (sanitized) {
        GTEST_SKIP() << "the sanitizer runtime must come first among preloaded libraries";
    }
    const PassingWriteCase &c = GetParam();
    const std::string input = "0 100000 1 2 1";
    const RunResult clean = testing_support::run_program(input);
    ASSERT_EQ(clean.status, 0) << clean.err;
    const std::string &table = clean.files.at("f1.txt");
    ASSERT_GT(table.size(), 3 * tabfunc::TextOut::capacity);

    TempDir dir;
    plant(dir, {{"f1.txt", Put::earlier_file}});
    RunOptions options;
    options.environment = {{"LD_PRELOAD", WRITE_FAULT_SHIM},
                           {"TABFUNC_TEST_WRITE_FAILS", "f1.txt"},
                           {"TABFUNC_TEST_FAILING_WRITE", std::to_string(c.failing_write)}};
    const RunResult r = run_program(dir, input, options);

    expect_ended_by_itself(r);
    EXPECT_EQ(r.status, 1);
    expect_err_lines(r.err, {cannot_write("f1.txt", ENOSPC)});
    expect_same_text(r.out, clean.out, "standard output");
    ASSERT_EQ(r.files.size(), clean.files.size());
    for (const auto &[name, bytes] : clean.files) {
        if (name != "f1.txt") {
            expect_same_text(r.files.at(name), bytes, name);
        }
    }
    EXPECT_EQ(r.files.at("f1.txt"), earlier("f1.txt"));
}

INSTANTIATE_TEST_SUITE_P(Faults, PassingWriteFault,
                         testing::Values(PassingWriteCase{"FirstWriteToF1Fails", 1},
                                         PassingWriteCase{"SecondWriteToF1Fails", 2}),
                         [](const testing::TestParamInfo<PassingWriteCase> &info) {
                             return std::string(info.param.name);
                         });

// Memory the system can still give (available memory and free swap), in
// bytes, as /proc/meminfo tells it; 0 when it cannot be read.
unsigned long long system_memory() {
    std::ifstream info("/proc/meminfo");
    std::string key;
    unsigned long long kb = 0, total = 0;
    std::string unit;
    while (info >> key >> kb >> unit) {
        if (key == "MemAvailable:" || key == "SwapFree:")
            total += kb;
    }
    return total * 1024;
}

// With memory overcommitted, the largest grid would be allocated and the
// program killed while filling its tables. It must be refused at once,
// before any file is touched, on any machine that lacks the memory for
// its three tables (48 GiB).
TEST(Memory, GridBeyondTheSystemsMemoryIsRefusedAtOnce) {
    // A Windows build asks Windows for the memory, and wine tells it this
    // machine's.
    if (!testing_support::windows_program()) {
        SKIP_UNLESS_DIRECT();
    }
    const unsigned long long needed = 3ull * 2147483647ull * 8ull;
    const unsigned long long available = system_memory();
    if (available == 0 || available >= needed) {
        GTEST_SKIP() << "this machine has the memory for the largest grid";
    }
    TempDir dir;
    plant(dir, earlier_files());
    RunOptions options;
    options.timeout_seconds = 10;
    const RunResult r = run_program(dir, "0 2147483646 1 1 1", options);

    expect_ended_by_itself(r);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tabfunc: not enough memory for the tables of 2147483647 points; expected a "
                     "larger step or a shorter interval\n");
    EXPECT_EQ(r.out, prompts);
    EXPECT_EQ(r.files, earlier_contents());
}

// Room for the two test tables (24 MB each) but not for the copy of the
// second that the operator takes: the run is refused before the first
// table is made, naming the count, so no file is rewritten only to find
// later that the run cannot finish. The three tables come to 69 MiB, above
// the 64 MiB from which the system is asked at all.
TEST(Memory, NoRoomForTheOperatorsCopy) {
    SKIP_UNLESS_DIRECT();
    if (sanitized) {
        GTEST_SKIP() << "AddressSanitizer cannot start under a small address-space limit";
    }
    TempDir dir;
    plant(dir, earlier_files());
    RunOptions options;
    // About 8 MB for the program itself, 48 MB for the two tables; the copy
    // would need 24 MB more.
    options.address_space_bytes = 60ull << 20;
    const RunResult r = run_program(dir, "0 3000000 1 1 1", options);

    expect_ended_by_itself(r);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tabfunc: not enough memory for the tables of 3000001 points; expected a "
                     "larger step or a shorter interval\n");
    EXPECT_EQ(r.out, prompts);
    EXPECT_EQ(r.files, earlier_contents());
}

// Standard input that cannot be read is reported as such, not taken for
// the end of the input: at the answer that meets the failure, also inside
// a token (the characters not read might have belonged to it, so 0.3 is
// not taken for the new step), with nothing after it written.
struct InputFaultCase {
    const char *name;
    // Reads fail with EIO after this many bytes of the input; none: the
    // program's standard input is its working directory (EISDIR).
    std::optional<int> fails_after;
    std::string out;
    std::vector<std::string> fresh; // files written before the failure
    int error;
};

void PrintTo(const InputFaultCase &c, std::ostream *os) {
    *os << c.name;
}

class InputFault : public testing::TestWithParam<InputFaultCase> {};

TEST_P(InputFault, ReportedAsAReadErrorAndNothingAfterItWritten) {
    SKIP_UNLESS_DIRECT();
    const InputFaultCase &c = GetParam();
    TempDir dir;
    plant(dir, earlier_files());
    RunOptions options;
    if (c.fails_after) {
        if (sanitized) {
            GTEST_SKIP() << "the sanitizer runtime must come first among preloaded libraries";
        }
        options.environment = {{"LD_PRELOAD", INPUT_FAULT_SHIM},
                               {"TABFUNC_TEST_READ_FAILS_AFTER", std::to_string(*c.fails_after)}};
    } else {
        options.program = "/bin/sh";
        options.arguments = {"-c", "exec \"$0\" < .", testing_support::program_under_test()};
    }
    const RunResult r = run_program(dir, typical_input, options);

    expect_ended_by_itself(r);
    EXPECT_EQ(r.status, 1);
    expect_err_lines(
        r.err, {std::string("tabfunc: cannot read standard input: ") + std::strerror(c.error)});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.files, earlier_with_fresh(c.fresh));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InputFault,
    testing::Values(
        InputFaultCase{"StandardInputIsADirectory", {}, prompt_begin, {}, EISDIR},
        InputFaultCase{"FailsAtOnce", 0, prompt_begin, {}, EIO},
        // "0 1 0.5 " is read; the menu choice is not.
        InputFaultCase{
            "FailsBeforeTheMenuChoice", 8, prompts + tables + menu, {"f1.txt", "f2.txt"}, EIO},
        // "0 1 0.5 1" is read; the choice might have gone on (12, say),
        // so it is not taken.
        InputFaultCase{
            "FailsInsideTheMenuChoice", 9, prompts + tables + menu, {"f1.txt", "f2.txt"}, EIO},
        // The whole input, 13 bytes, is read; the read that
        // would find its end fails, so the new step 0.3 might
        // have gone on and is not taken.
        InputFaultCase{"FailsRightAfterTheLastDigit",
                       13,
                       prompts + tables + menu + sum,
                       {"f1.txt", "f2.txt", "f3.txt"},
                       EIO}),
    [](const testing::TestParamInfo<InputFaultCase> &info) {
        return std::string(info.param.name);
    });

// A table is replaced where its name points and as it was kept: a
// symbolic link stays a link, and the file it leads to is rewritten in
// place through it, its kept copy in the run's folder and gone once the
// table is whole; the permission bits of a file replaced stay. A
// temporary file that a killed run left for a table is removed, one that a
// live run holds locked kept, whatever its name says (the random names of
// today, the process ids of older versions), and only in the run's folder:
// a link's target folder is not the run's to tidy.
TEST(Replacement, KeepsLinksPermissionsAndRemovesWhatAKilledRunLeft) {
    SKIP_UNLESS_DIRECT();
    TempDir dir;
    fs::create_directory(dir.path() / "kept");
    dir.plant("kept/cubes.txt", earlier("f1.txt"));
    fs::create_symlink("kept/cubes.txt", dir.path() / "f1.txt");
    dir.plant("f2.txt", earlier("f2.txt"));
    fs::permissions(dir.path() / "f2.txt", fs::perms::owner_read | fs::perms::owner_write);
    dir.plant("f3.txt", earlier("f3.txt"));
    fs::permissions(dir.path() / "f3.txt", fs::perms::owner_all | fs::perms::group_read);
    // Process 1 is alive, and a pid above the kernel's largest never is:
    // only the locks tell.
    dir.write(".f3.txt.1.tmp", "in use");
    dir.write(".f3.txt.99999999.0.tmp", "left by a killed run of an older version");
    dir.write(".approximation.txt.99999998.tmp", "left by a killed run of an older version");
    dir.write(".f2.txt.0123456789abcdef.tmp", "left by a killed run");
    dir.write(".f2.txt.0123456789abcdef.tmp.note", "not a temporary file's name");
    dir.write("kept/.cubes.txt.99999997.tmp", "in another folder");
    dir.write(".cubes.txt.99999996.tmp", "beside no file the run writes");
    testing_support::LockHolder live((dir.path() / ".f3.txt.1.tmp").string(), false);
    ASSERT_TRUE(live.held());

    const RunResult r = run_program(dir, typical_input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, typical_out);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "f1.txt"));
    EXPECT_EQ(dir.read("kept/cubes.txt"), typical_files.at("f1.txt"));
    EXPECT_EQ(fs::status(dir.path() / "f2.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir.path() / "f3.txt").permissions(),
              fs::perms::owner_all | fs::perms::group_read);
    EXPECT_EQ(dir.read("f2.txt"), typical_files.at("f2.txt"));
    EXPECT_TRUE(fs::exists(dir.path() / ".f3.txt.1.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / ".f3.txt.99999999.0.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / ".approximation.txt.99999998.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / ".f2.txt.0123456789abcdef.tmp"));
    EXPECT_TRUE(fs::exists(dir.path() / ".f2.txt.0123456789abcdef.tmp.note"));
    EXPECT_TRUE(fs::exists(dir.path() / "kept/.cubes.txt.99999997.tmp"));
    EXPECT_TRUE(fs::exists(dir.path() / ".cubes.txt.99999996.tmp"));
    for (const auto &entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".bak")) << entry.path();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "kept"), fs::directory_iterator()),
              2);
}

// Under a file size limit the kernel sends SIGXFSZ, which would end the run
// at the first file. The program must instead report each file and go on:
// each table replaced whole stays the earlier run's, and so does
// Interpol.txt, whose lines that fitted below the limit are taken back.
TEST(FileSizeLimit, EachFileReportedAndEveryFileLeftAsItWas) {
    SKIP_UNLESS_DIRECT();
    const std::string input = "0 1000 1 1 1"; // about 17 kB in each of the five files
    RunResult clean;
    {
        TempDir dir;
        plant(dir, {{"Interpol.txt", Put::earlier_file}});
        clean = run_program(dir, input);
    }
    ASSERT_EQ(clean.status, 0) << clean.err;

    constexpr rlim_t limit = 4096;
    TempDir dir;
    plant(dir, earlier_files());
    // Set in this process and inherited by the program; standard output is
    // closed, so only the five files meet the limit. This process writes
    // nothing that large meanwhile.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit lowered = saved;
    lowered.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    RunOptions options;
    options.stdout_kind = StdoutKind::closed;
    const RunResult r = run_program(dir, input, options);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

    expect_ended_by_itself(r);
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> err = {cannot_write("standard output", EBADF)};
    for (const auto &name : all_names)
        err.push_back(cannot_write(name, EFBIG));
    expect_err_lines(r.err, err);
    ASSERT_EQ(r.files.size(), 5u);
    for (const auto &[name, bytes] : clean.files) {
        ASSERT_GT(bytes.size(), limit) << name;
        EXPECT_EQ(r.files.at(name), earlier(name)) << name;
    }
}

// A history that already runs past a file size limit, or up to it, ends
// in a cut line: the append that the limit stops is taken back and leaves
// every byte as it was, the cut line included, however much of it this
// run had written over.
TEST(FileSizeLimit, AFailingAppendKeepsTheCutLineItWroteOver) {
    SKIP_UNLESS_DIRECT();
    constexpr rlim_t limit = 4096;
    for (const std::size_t whole : {std::size_t{10000}, std::size_t{limit - 3}}) {
        TempDir dir;
        std::string history(whole, ' ');
        for (std::size_t at = 4; at < whole; at += 5)
            history[at] = '\n';
        history.replace(0, 4, "0 7 ");
        history += "1 0.36";
        dir.write("Interpol.txt", history);
        struct rlimit saved;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit lowered = saved;
        lowered.rlim_cur = limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        const RunResult r = run_program(dir, typical_input);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        expect_ended_by_itself(r);
        EXPECT_EQ(r.status, 1);
        expect_err_lines(r.err, {cannot_write("Interpol.txt", EFBIG)});
        EXPECT_TRUE(dir.read("Interpol.txt") == history) << whole;
        EXPECT_EQ(r.files.at("approximation.txt"), typical_files.at("approximation.txt"));
    }
}

// A reader that has gone away before the first write: SIGPIPE must not end
// the run; the broken pipe is reported and every file is written.
TEST(StandardOutput, ReaderGoneIsReportedAndTheFilesAreWritten) {
    SKIP_UNLESS_DIRECT();
    TempDir dir;
    TempDir io;
    io.write("stdin", typical_input);
    const std::string in_path = (io.path() / "stdin").string();
    const std::string err_path = (io.path() / "stderr").string();

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    ::close(pipe_fds[0]);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int in = ::open(in_path.c_str(), O_RDONLY);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || err < 0 || ::chdir(dir.path().c_str()) != 0)
            ::_exit(127);
        ::dup2(in, 0);
        ::dup2(pipe_fds[1], 1);
        ::dup2(err, 2);
        ::close(in);
        ::close(err);
        ::close(pipe_fds[1]);
        const std::string program = testing_support::program_under_test();
        ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }

    ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
    EXPECT_EQ(WEXITSTATUS(wstatus), 1);
    expect_err_lines(io.read("stderr"), {cannot_write("standard output", EPIPE)});
    EXPECT_EQ(dir.files(), typical_files);
}

} // namespace
