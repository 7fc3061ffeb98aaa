// A run stopped by a signal at any moment, as a user stops a long listing
// with Ctrl-C or a system stops a program: every table is the earlier
// run's or the new one, whole; Interpol.txt keeps its earlier lines byte
// for byte; a signal that can be caught leaves no temporary file, SIGKILL
// at most one table's and the history's record; and the next run leaves
// none, rolls back a block the stopped run did not finish, and appends its
// own.
#include "run_program.h"
#include "test_support.h"
#include "typical_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
namespace fs = std::filesystem;

const std::vector<std::string> tables = {"f1.txt", "f2.txt", "f3.txt", "approximation.txt"};
const std::vector<std::string> all_names = {"f1.txt", "f2.txt", "f3.txt", "Interpol.txt",
                                            "approximation.txt"};

// A million points resampled onto two million: long enough to be stopped
// while any of its files is being written.
const std::string long_run = "0 1 1e-6 1 5e-7";

std::string earlier(const std::string &name) {
    return "0 earlier-" + name + " \n";
}

// The files of the long run left undisturbed, after the earlier ones.
const std::map<std::string, std::string> &finished_files() {
    static const std::map<std::string, std::string> files = [] {
        TempDir dir;
        for (const auto &name : all_names)
            dir.plant(name, earlier(name));
        RunOptions options;
        options.timeout_seconds = 120;
        const RunResult r = testing_support::run_program(dir, long_run, options);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.files;
    }();
    return files;
}

// Names in the directory that are none of the five files.
std::vector<std::string> strays(const TempDir &dir) {
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        bool known = false;
        for (const auto &n : all_names)
            known = known || n == name;
        if (!known)
            found.push_back(name);
    }
    return found;
}

struct Interruption {
    int signal;
    double after; // seconds from the start
};

std::string name_of(const testing::TestParamInfo<Interruption> &info) {
    const char *signal = info.param.signal == SIGINT    ? "Sigint"
                         : info.param.signal == SIGTERM ? "Sigterm"
                         : info.param.signal == SIGHUP  ? "Sighup"
                                                        : "Sigkill";
    return std::string(signal) + "After" +
           std::to_string(static_cast<int>(info.param.after * 1000)) + "ms";
}

void PrintTo(const Interruption &c, std::ostream *os) {
    *os << "signal " << c.signal << " after " << c.after << " s";
}

class Interrupted : public testing::TestWithParam<Interruption> {};

TEST_P(Interrupted, NoFileLostAndTheNextRunWellFormed) {
    if (!testing_support::runs_directly())
        GTEST_SKIP() << "signals are sent to the program itself, not to a runner";
    const Interruption &c = GetParam();
    const auto &finished = finished_files();
    ASSERT_EQ(finished.size(), 5u);

    TempDir dir;
    for (const auto &name : all_names)
        dir.plant(name, earlier(name));
    RunOptions options;
    options.timeout_seconds = 120;
    options.interrupt_signal = c.signal;
    options.interrupt_after_seconds = c.after;
    const RunResult r = testing_support::run_program(dir, long_run, options);
    ASSERT_FALSE(r.timed_out);
    if (r.signal == 0) {
        // Done before the signal came: the whole run.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.files, finished);
    } else {
        EXPECT_EQ(r.signal, c.signal);
    }

    // Each table whole, the earlier or the new one.
    for (const auto &name : tables) {
        ASSERT_EQ(r.files.count(name), 1u) << name << " is gone";
        const std::string &text = r.files.at(name);
        EXPECT_TRUE(text == earlier(name) || text == finished.at(name))
            << name << " is neither the earlier table nor the new one (" << text.size()
            << " bytes)";
    }
    // The history kept, and after it a start of this run's lines.
    const std::string &interpol = r.files.at("Interpol.txt");
    const std::string &finished_interpol = finished.at("Interpol.txt");
    ASSERT_TRUE(interpol.starts_with(earlier("Interpol.txt")));
    EXPECT_TRUE(finished_interpol.starts_with(interpol))
        << "Interpol.txt holds what the run never wrote";

    // What SIGKILL may leave: a temporary table, the history's record of
    // where this run's block began.
    const std::vector<std::string> left = strays(dir);
    bool record = false;
    if (c.signal == SIGKILL) {
        EXPECT_LE(left.size(), 2u) << "more files than a table and the history being written";
        for (const auto &name : left) {
            record = record || name.starts_with(".Interpol.txt.");
            EXPECT_TRUE(name.starts_with(".") && (name.ends_with(".tmp") || name.ends_with(".bak")))
                << name;
        }
    } else {
        EXPECT_TRUE(left.empty()) << "left behind: " << left.front();
    }

    // The next run tidies up; a block the stopped run did not finish is
    // rolled back (its record says where it began), and the next run's
    // block follows the history whole.
    const RunResult next = testing_support::run_program(dir, typical_run::input);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(strays(dir).empty());
    const bool kept = interpol == finished_interpol && !record;
    EXPECT_EQ(next.files.at("Interpol.txt"),
              (kept ? interpol : earlier("Interpol.txt")) + typical_run::files.at("Interpol.txt"));
    for (const auto &name : tables)
        EXPECT_EQ(next.files.at(name), typical_run::files.at(name)) << name;
}

std::vector<Interruption> interruptions() {
    std::vector<Interruption> all;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL})
        for (const double after : {0.02, 0.08, 0.15, 0.25, 0.4})
            all.push_back({signal, after});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, testing::ValuesIn(interruptions()), name_of);

// A table with another hard link is rewritten in place: stopped as it
// begins to rewrite it, by a signal it can catch, the run puts the earlier
// text back; by SIGKILL, it leaves the table cut with a whole kept copy of
// the earlier text beside it, which tabfunc-plot does not draw over and
// the next run of tabfunc puts back before it writes the table anew.
TEST(InPlace, StoppedWhileItRewritesATable) {
    if (!testing_support::runs_directly() || testing_support::sanitized)
        GTEST_SKIP() << "needs the program's own process, with a shim preloaded";
    for (const char *signal : {"TERM", "KILL"}) {
        TempDir dir;
        for (const auto &name : all_names)
            dir.plant(name, earlier(name));
        fs::create_hard_link(dir.path() / "f1.txt", dir.path() / "f1-link.txt");
        // SIGTERM as the table is cut, on the program's own thread, which
        // takes the way back then (at a write, the writer's thread would
        // finish the table first); SIGKILL at its first write.
        RunOptions options;
        options.environment = {{"LD_PRELOAD", RACE_SHIM},
                               {"TABFUNC_TEST_RACE_CALL", signal[0] == 'T' ? "ftruncate" : "write"},
                               {"TABFUNC_TEST_RACE_FILE", "f1.txt"},
                               {"TABFUNC_TEST_RACE_DO", std::string("kill -") + signal + " $PPID"}};
        const RunResult r = testing_support::run_program(dir, typical_run::input, options);
        EXPECT_EQ(r.signal, signal[0] == 'T' ? SIGTERM : SIGKILL);
        const std::vector<std::string> left = strays(dir);
        if (signal[0] == 'T') {
            EXPECT_EQ(r.files.at("f1-link.txt"), earlier("f1.txt"));
            EXPECT_EQ(left, std::vector<std::string>{"f1-link.txt"});
            continue;
        }
        // The cut table and its whole kept copy (and the temporary files
        // of the later tables and the history's record, which the program
        // may have begun meanwhile: it goes on while the writer writes).
        EXPECT_EQ(r.files.at("f1-link.txt"), "");
        std::vector<std::string> kept;
        for (const std::string &name : left) {
            if (name.starts_with(".f1.txt.") && name.ends_with(".bak"))
                kept.push_back(name);
            else
                EXPECT_TRUE(name == "f1-link.txt" ||
                            ((name.starts_with(".f2.txt.") || name.starts_with(".f3.txt.") ||
                              name.starts_with(".approximation.txt.")) &&
                             name.ends_with(".tmp")) ||
                            (name.starts_with(".Interpol.txt.") && name.ends_with(".bak")))
                    << name;
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(dir.read(kept[0]).ends_with("\n" + earlier("f1.txt")));
        RunOptions plot;
        plot.program = TABFUNC_PLOT_BINARY;
        plot.arguments = {"0", "1", "0.5", "1", "0.3", "-o", "run.json"};
        const RunResult drawn = testing_support::run_program(dir, "", plot);
        EXPECT_EQ(drawn.status, 1);
        EXPECT_TRUE(drawn.err.starts_with("tabfunc-plot: f1.txt ")) << drawn.err;
        const RunResult next = testing_support::run_program(dir, typical_run::input);
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(next.files.at("f1-link.txt"), typical_run::files.at("f1.txt"));
        EXPECT_EQ(strays(dir), std::vector<std::string>{"f1-link.txt"});
    }
}

// SIGTERM the moment a temporary file or the history's record exists,
// before the run has done anything else with it: it is removed all the
// same, and every file stays as it was.
TEST(Interrupted, RightAfterAFileOfItsOwnIsMade) {
    if (!testing_support::runs_directly() || testing_support::sanitized)
        GTEST_SKIP() << "needs the program's own process, with a shim preloaded";
    for (const char *made : {".f1.txt.*.tmp", ".Interpol.txt.*.bak"}) {
        TempDir dir;
        for (const auto &name : all_names)
            dir.plant(name, earlier(name));
        RunOptions options;
        options.environment = {{"LD_PRELOAD", RACE_SHIM},
                               {"TABFUNC_TEST_RACE_CALL", "flock"},
                               {"TABFUNC_TEST_RACE_FILE", made},
                               {"TABFUNC_TEST_RACE_DO", "kill -TERM $PPID"}};
        const RunResult r = testing_support::run_program(dir, typical_run::input, options);
        EXPECT_EQ(r.signal, SIGTERM) << made;
        EXPECT_EQ(strays(dir), std::vector<std::string>{}) << made;
        EXPECT_EQ(r.files.at("Interpol.txt"), earlier("Interpol.txt")) << made;
        if (made[1] == 'f') {
            EXPECT_EQ(r.files.at("f1.txt"), earlier("f1.txt"));
        }
    }
}

} // namespace
