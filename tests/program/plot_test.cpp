// tabfunc-plot, run as a user runs it: the dialogue first makes a run's
// files in a fresh directory, then tabfunc-plot draws them with the real
// gnuplot. Also its parts that a wrong picture or report would not show
// at once: the second derivatives and their largest value, the decimation,
// and running a program with its input and errors passed at once.

#include "arith/extended.h"
#include "child_process.h"
#include "decimate.h"
#include "figures.h"
#include "run_program.h"
#include "table/grid.h"
#include "test_support.h"
#include "version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using namespace tabfunc::plot;
using tabfunc::Operation;

const std::string plot_program = TABFUNC_PLOT_BINARY;

const std::set<std::string> run_files = {"f1.txt", "f2.txt", "f3.txt", "Interpol.txt",
                                         "approximation.txt"};

// Runs the dialogue in `dir` with `answers` on its standard input.
RunResult dialogue(const TempDir &dir, const std::string &answers) {
    return testing_support::run_program(dir, answers);
}

void make_run(const TempDir &dir, const std::string &answers) {
    const RunResult r = dialogue(dir, answers);
    ASSERT_EQ(r.status, 0) << "the dialogue failed on " << answers << ": " << r.err;
}

std::vector<std::string> words(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

RunResult plot(const TempDir &dir, const std::vector<std::string> &arguments,
               std::vector<std::pair<std::string, std::string>> environment = {}) {
    RunOptions options;
    options.program = plot_program;
    options.arguments = arguments;
    options.environment = std::move(environment);
    options.timeout_seconds = 60;
    return testing_support::run_program(dir, "", options);
}

std::set<std::string> names(const RunResult &r) {
    std::set<std::string> n;
    for (const auto &[name, bytes] : r.files)
        n.insert(name);
    return n;
}

std::string command_text(const std::string &command) {
    std::string out;
    if (std::FILE *p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

bool gnuplot_on_path() {
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/gnuplot").c_str(), X_OK) == 0)
            return true;
    return false;
}

// The tests run tabfunc-plot, a Linux program of this build, next to the
// dialogue: not through a runner, and with the real gnuplot.
#define NEEDS_PLOTTING()                                                                           \
    do {                                                                                           \
        if (!testing_support::runs_directly())                                                     \
            GTEST_SKIP() << "tabfunc-plot is tested where it runs directly, not through a "        \
                            "runner";                                                              \
        if (!gnuplot_on_path())                                                                    \
            FAIL() << "gnuplot is not on PATH: install it (Debian: gnuplot-nox)";                  \
    } while (0)

// The number after `label` in the report, NaN when the label is missing.
double figure_after(const std::string &report, const std::string &label) {
    const std::size_t at = report.find(label);
    if (at == std::string::npos)
        return std::nan("");
    return std::strtod(report.c_str() + at + label.size(), nullptr);
}

std::uint32_t big_endian(const std::string &bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// ---- The typical run ------------------------------------------------

// Worked out by hand for the answers 0 1 0.5 1 0.3 (sum):
// - old grid 0, 0.5, 1 (h = 0.5), f3.txt: 0, 0.604426, 1.84147;
// - new grid 0, 0.3, 0.6, 0.9; Interpol.txt, the lines through the old
//   points: 0.3 * 0.604426 / 0.5 = 0.362655, 0.604426 + 0.2 * 1.237044 =
//   0.851835, 0.604426 + 0.8 * 1.237044 = 1.59406;
// - exact x³ + sin x there: 0, 0.027 + 0.29552021 = 0.32252021,
//   0.216 + 0.56464247 = 0.78064247, 0.729 + 0.78332691 = 1.51232691;
//   the differences 0, 0.0401348, 0.0711925, 0.0817331: the largest is
//   0.0817331 at x = 0.9;
// - f'' = 6x - sin x grows on [0, 1] (f''' = 6 - cos x > 0): max |f''| =
//   6 - sin 1 = 5.15852902 at x = 1, and the bound 0.5² / 8 * 5.15852902 =
//   0.03125 * 5.15852902 = 0.161204;
// - least squares over the resampled table: n = 4, Σx = 1.8, Σx² = 1.26,
//   Σy = 2.80855, Σxy = 0.1087965 + 0.511101 + 1.434654 = 2.0545515;
//   slope (4 * 2.0545515 - 1.8 * 2.80855) / (4 * 1.26 - 1.8²) = 3.162816 /
//   1.8 = 1.75712, intercept (2.80855 - 1.75712 * 1.8) / 4 = -0.0885665;
// - residuals y - (1.75712 x - 0.0885665): 0.0885665, -0.0759145,
//   -0.1138705, 0.1012185; squares 0.00784402, 0.00576301, 0.01296649,
//   0.01024518, sum 0.0368187; RMS sqrt(0.0368187 / 4) = 0.0959410;
// - mean y 0.7021375, Σ(y - mean)² = 0.49299707 + 0.11524837 + 0.02240934
//   + 0.79552575 = 1.4261805; R² = 1 - 0.0368187 / 1.4261805 = 0.974184.
// The report's resampling figures work from the files' six digits, its fit
// figures from the run's own values, so that all agree with these to about
// a millionth; its slope and intercept are the dialogue's, digit for digit
// as the dialogue printed them (-0.0885668, where six-digit values give
// -0.0885665).
TEST(TypicalRun, PngAndTheReportsFigures) {
    NEEDS_PLOTTING();
    TempDir dir;
    const RunResult run = dialogue(dir, "0 1 0.5 1 0.3");
    ASSERT_EQ(run.status, 0);
    const RunResult r = plot(dir, words("0 1 0.5 1 0.3"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    std::set<std::string> expected_names = run_files;
    expected_names.insert("tabfunc.png");
    EXPECT_EQ(names(r), expected_names) << "only the image is added, no temporary file is left";
    const std::string png = r.files.at("tabfunc.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(big_endian(png, 16), 1200u) << "width";
    EXPECT_EQ(big_endian(png, 20), 1200u) << "height: three panels";
    EXPECT_GT(png.size(), 10000u) << "a picture with something drawn in it";

    struct Figure {
        const char *label;
        double expected;
    };
    const Figure figures[] = {
        {"largest error:", 0.0817331}, {" at x = ", 0.9},   {"bound:", 0.161204},
        {"max|f''| = ", 5.15853},      {"slope:", 1.75712}, {"intercept:", -0.0885665},
        {"RMS residual:", 0.0959410},  {"R^2:", 0.974184},
    };
    for (const Figure &f : figures) {
        const double v = figure_after(r.out, f.label);
        EXPECT_NEAR(v, f.expected, 1e-5 * std::fabs(f.expected)) << f.label << "\n" << r.out;
    }
    // The line is the dialogue's own: its equation as the dialogue printed
    // it.
    EXPECT_NE(run.out.find("approximation 1.75712*x-0.0885668\n"), std::string::npos) << run.out;
    EXPECT_NE(r.out.find("  slope:          1.75712\n  intercept:      -0.0885668\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Left out of the picture (NaN or infinite): none\n"), std::string::npos);
    EXPECT_NE(r.out.find("Picture: tabfunc.png\n"), std::string::npos);
}

TEST(TypicalRun, SvgHoldsTheTitleAndEverySeriesTitle) {
    NEEDS_PLOTTING();
    TempDir dir;
    make_run(dir, "0 1 0.5 1 0.3");
    const RunResult r = plot(dir, {"0", "1", "0.5", "1", "0.3", "-o", "run.svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> expected_names = run_files;
    expected_names.insert("run.svg");
    EXPECT_EQ(names(r), expected_names);
    const std::string svg = r.files.at("run.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    for (const char *title :
         {"tabfunc 0 1 0.5 1 0.3: x³ + sin x (sum) from 0 to 1", "x³ (f1.txt)", "sin x (f2.txt)",
          "x³ + sin x (f3.txt)", "resampled by 0.3 (Interpol.txt)",
          "least-squares line (approximation.txt)", "exact x³ + sin x",
          "residuals: the resampled table minus the least-squares line (4 points)",
          "resampled − line (Interpol.txt − approximation.txt)"})
        EXPECT_NE(svg.find(std::string(">") + title + "<"), std::string::npos) << title;
}

// The same picture as data, for the web page: no gnuplot needed (none is on
// PATH here), the series as the SVG's, and the residuals the hand-worked
// ones above: the resampled values minus the line 1.75712 x - 0.0885668.
TEST(TypicalRun, JsonHoldsEverySeriesWithoutGnuplot) {
    if (!testing_support::runs_directly())
        GTEST_SKIP() << "tabfunc-plot is tested where it runs directly, not through a runner";
    TempDir dir;
    make_run(dir, "0 1 0.5 1 0.3");
    const RunResult r =
        plot(dir, {"0", "1", "0.5", "1", "0.3", "-o", "run.json"}, {{"PATH", "/nonexistent"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::set<std::string> expected_names = run_files;
    expected_names.insert("run.json");
    EXPECT_EQ(names(r), expected_names);
    EXPECT_NE(r.out.find("Picture: run.json\n"), std::string::npos);
    const std::string json = r.files.at("run.json");
    for (const char *piece :
         {"{\"title\": \"tabfunc 0 1 0.5 1 0.3: x³ + sin x (sum) from 0 to 1\",\n \"x\": [0, 1],",
          "\"sines_on_right_axis\": false",
          "\"cubes\": {\"title\": \"x³ (f1.txt)\", \"left_out\": 0, \"points\": [[0, 0], [0.5, "
          "0.125], [1, 1]]}",
          "\"title\": \"resampled by 0.3 (Interpol.txt)\"", "\"title\": \"exact x³ + sin x\"",
          "\"residuals\": {\"title\": \"residuals: the resampled table minus the least-squares "
          "line (4 points)\",\n  \"residuals\": {\"title\": \"resampled − line (Interpol.txt − "
          "approximation.txt)\", \"left_out\": 0, \"points\": [[0, "})
        EXPECT_NE(json.find(piece), std::string::npos) << piece << "\n" << json.substr(0, 2000);
    // The residuals' values, point by point after their title: [x, y].
    std::size_t at = json.find("[[", json.find("\"residuals\": {\"title\": \"resampled"));
    ASSERT_NE(at, std::string::npos);
    const double expected[] = {0.0885668, -0.0759145, -0.1138716, 0.1012192};
    for (const double e : expected) {
        at = json.find(", ", json.find('[', at + 1));
        ASSERT_NE(at, std::string::npos);
        EXPECT_NEAR(std::strtod(json.c_str() + at + 2, nullptr), e, 2e-7);
    }
    EXPECT_EQ(json.back(), '\n');
}

// Interpol.txt is appended to: an earlier run's lines before the last
// run's change nothing. The earlier run is long enough for the program to
// read only the end of the file.
TEST(TypicalRun, EarlierRunsInInterpolGiveTheSameReport) {
    NEEDS_PLOTTING();
    TempDir alone;
    make_run(alone, "0 1 0.5 1 0.3");
    const RunResult first = plot(alone, words("0 1 0.5 1 0.3"));
    ASSERT_EQ(first.status, 0) << first.err;

    TempDir after;
    make_run(after, "0 1 0.25 4 0.001");
    make_run(after, "0 1 0.5 1 0.3");
    const RunResult second = plot(after, words("0 1 0.5 1 0.3"));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_GT(second.files.at("Interpol.txt").size(), 10000u);
}

// A run stopped within a line of Interpol.txt leaves it cut; the next
// run starts its lines on a line of their own, and is drawn.
TEST(TypicalRun, DrawnAfterAnEarlierRunWasStoppedWithinALine) {
    NEEDS_PLOTTING();
    TempDir dir;
    make_run(dir, "0 1 0.25 4 0.001");
    dir.write("Interpol.txt", dir.read("Interpol.txt") + "1000 0.0012");
    make_run(dir, "0 1 0.5 1 0.3");
    const RunResult r = plot(dir, words("0 1 0.5 1 0.3"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.files.count("tabfunc.png"), 1u);
}

// ---- Other runs that are drawn ----------------------------------------

struct Drawing {
    const char *name;
    const char *answers;
    std::vector<std::string> in_report; // pieces the report must hold
};

void PrintTo(const Drawing &d, std::ostream *os) {
    *os << d.name;
}

class DrawnRun : public ::testing::TestWithParam<Drawing> {};

TEST_P(DrawnRun, ImageAndReport) {
    NEEDS_PLOTTING();
    const Drawing &d = GetParam();
    TempDir dir;
    make_run(dir, d.answers);
    const RunResult r = plot(dir, words(d.answers));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.files.at("tabfunc.png").substr(1, 3), "PNG");
    for (const std::string &piece : d.in_report)
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
}

// Bounds by hand (h = 0.5, h²/8 = 0.03125):
// - difference: f'' = 6x + sin x grows, max at 1: 6.84147098, bound
//   0.213796;
// - product on [-1, 1]: f'' = 6x sin x + 6x² cos x - x³ sin x is even and
//   grows on [0, 1] (0 at 0, 2.6947 at 0.5), max at +-1: 5.04882591 +
//   3.24181384 - 0.84147098 = 7.44916877, bound 0.232787;
// - quotient from 0 to 4: x³ / sin x has a pole at pi; 0/0 at x = 0 is NaN
//   in f3.txt, which makes two resampled values and the whole line NaN.
INSTANTIATE_TEST_SUITE_P(
    Runs, DrawnRun,
    testing::Values(
        Drawing{"Difference",
                "0 1 0.5 2 0.3",
                {"bound:          0.213796 = h^2/8 * max|f''| with h = 0.5, max|f''| = "
                 "6.84147 at x = 1\n"}},
        Drawing{"ProductFromNegativeBegin",
                "-1 1 0.5 4 0.3",
                {"bound:          0.232787 ", "max|f''| = 7.44917"}},
        Drawing{"QuotientAcrossAPole",
                "0 4 0.5 3 0.3",
                {"bound:          infinite: x^3 / sin x has a pole at x = 3.14159265",
                 "over 12 of the 14 new points: the others are NaN or infinite\n",
                 "Left out of the picture (NaN or infinite): f3.txt 1, Interpol.txt 2, "
                 "approximation.txt 14\n",
                 "slope:          nan\n"}},
        Drawing{"PointsPastTheOldGrid",
                "0 1 0.3 1 0.25",
                {"1 new point lies past the old grid's last point x = 0.9"}},
        Drawing{"OnePoint", "2 2 1 1 1", {"bound:          none: the table has one point"}},
        // One old point resampled onto six: six equal values, a flat line
        // through them, and no variance for R^2 to compare with.
        Drawing{"OnePointResampledOntoSix",
                "0 0.5 1 1 0.1",
                {"R^2:            undefined: the resampled values are all equal\n"}},
        // The new points are the old ones: the resampled values are the
        // old values, and what differs from the exact function is only the
        // files' rounding.
        Drawing{"NewPointsOnTheOldOnes",
                "0 1 0.5 1 0.5",
                {"the largest error is no larger than the rounding of the files' six digits"}},
        // x³ beyond the doubles: every series of the lower panel, and x³
        // above, has no finite value; they are named and the rest drawn.
        Drawing{"CubesAllInfinite",
                "1e103 1e103 1 1 1",
                {"Left out of the picture (NaN or infinite): f1.txt 1, f3.txt 1, Interpol.txt 1, "
                 "approximation.txt 1\n"}},
        Drawing{"EverySumInfinite",
                "1e200 2e200 1e200 1 1e200",
                {"Left out of the picture (NaN or infinite): f1.txt 2, f3.txt 2, Interpol.txt 2, "
                 "approximation.txt 2\n"}},
        // Values the files write in exponent notation ("2e-005"), read back
        // as 2e-05: against the exact 2e-5 + 8e-15 - 8e-15/6 at x = 2e-5 the
        // largest error is 6.66667e-15 there.
        Drawing{"SmallValuesInExponentNotation",
                "0 2e-5 1e-5 1 1e-5",
                {"largest error:  6.66667e-15 at x = 2e-05 (resampled 2e-05, "}}),
    [](const testing::TestParamInfo<Drawing> &info) { return std::string(info.param.name); });

// A run of 10^8 + 1 points a table, whose tables tabfunc-plot could not
// make in a small address space: its files are looked at first, and those
// missing or of a size the run's text cannot have are refused before any
// table is made; files of fitting sizes (sparse here) reach the memory
// check, which refuses the tables with the dialogue's own words.
TEST(LargeRun, FilesAndMemoryRefusedBeforeAnyTableIsMade) {
    if (!testing_support::runs_directly() || testing_support::sanitized)
        GTEST_SKIP() << "address-space limits need the program run directly, without a sanitizer";
    const std::vector<std::string> answers = words("0 1 1e-8 1 1e-8");
    RunOptions options;
    options.program = plot_program;
    options.arguments = answers;
    options.address_space_bytes = 256ull << 20;
    options.read_files = false;
    TempDir dir;
    RunResult r = testing_support::run_program(dir, "", options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tabfunc-plot: cannot read f1.txt: No such file or directory; expected the "
                     "files of a run of tabfunc in the working directory\n");
    // 100000001 lines take 1.19 GB at the least and 2.39 GB at the most.
    for (const char *name : {"f1.txt", "f2.txt", "f3.txt", "Interpol.txt", "approximation.txt"}) {
        dir.write(name, "");
        ASSERT_EQ(::truncate((dir.path() / name).c_str(), 1'500'000'000), 0);
    }
    ::truncate((dir.path() / "f2.txt").c_str(), 12);
    r = testing_support::run_program(dir, "", options);
    EXPECT_EQ(r.err, "tabfunc-plot: f2.txt holds 12 bytes, fewer than the 1.19 GB at least of the "
                     "100000001 points that the run of these answers writes; were the files made "
                     "with other answers?\n");
    ::truncate((dir.path() / "f2.txt").c_str(), 1'500'000'000);
    // A table larger than its text can be is refused; the history, which
    // every run appends to, may be larger, but not smaller than the run's
    // own block.
    ::truncate((dir.path() / "f3.txt").c_str(), 3'000'000'000);
    r = testing_support::run_program(dir, "", options);
    EXPECT_EQ(r.err, "tabfunc-plot: f3.txt holds 3 GB, more than the 2.39 GB at most of the "
                     "100000001 points that the run of these answers writes; were the files made "
                     "with other answers?\n");
    ::truncate((dir.path() / "f3.txt").c_str(), 1'500'000'000);
    ::truncate((dir.path() / "Interpol.txt").c_str(), 12);
    r = testing_support::run_program(dir, "", options);
    EXPECT_EQ(r.err, "tabfunc-plot: Interpol.txt holds 12 bytes, fewer than the 1.19 GB at least "
                     "of the 100000001 points that the run of these answers appends; were the "
                     "files made with other answers?\n");
    ::truncate((dir.path() / "Interpol.txt").c_str(), 3'000'000'000);
    r = testing_support::run_program(dir, "", options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tabfunc-plot: not enough memory for the tables of 100000001 points; expected "
                     "a larger step or a shorter interval\n");
}

// A directory with only a stand-in for gnuplot in it, whose shell script
// is `body`; it writes its process id to gnuplot.pid first.
std::function<void(const TempDir &)> stand_in_gnuplot(std::string body) {
    return [body](const TempDir &dir) {
        std::filesystem::create_directory(dir.path() / "bin");
        dir.write("bin/gnuplot", "#!/bin/sh\necho $$ > \"" + dir.path().string() +
                                     "/bin/gnuplot.pid\"\n" + body + "\n");
        ::chmod((dir.path() / "bin/gnuplot").c_str(), 0755);
    };
}

// True when the stand-in that wrote dir/bin/gnuplot.pid has ended.
bool stand_in_ended(const TempDir &dir) {
    const pid_t pid = static_cast<pid_t>(std::stol(dir.read("bin/gnuplot.pid")));
    for (int i = 0; i < 200; ++i) {
        if (::kill(pid, 0) != 0)
            return true;
        ::usleep(10000);
    }
    return false;
}

// ---- Refusals -----------------------------------------------------------

struct Refused {
    const char *name;
    const char *run; // the dialogue's answers that made the files
    // Changes to the files before tabfunc-plot runs.
    std::function<void(const TempDir &)> change;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string err; // the whole of standard error
};

void PrintTo(const Refused &c, std::ostream *os) {
    *os << c.name;
}

class RefusedRun : public ::testing::TestWithParam<Refused> {};

// One line, exit status 1, and no image, not even a partial one under a
// temporary name: the directory holds the run's files and nothing else.
TEST_P(RefusedRun, OneLineAndNoImage) {
    NEEDS_PLOTTING();
    const Refused &c = GetParam();
    TempDir dir;
    make_run(dir, c.run);
    if (c.change)
        c.change(dir);
    std::set<std::string> before;
    for (const auto &[name, bytes] : dir.files())
        before.insert(name);
    std::vector<std::pair<std::string, std::string>> environment = c.environment;
    // "DIR" starting a value stands for the run's directory.
    for (auto &[name, value] : environment)
        if (value.rfind("DIR", 0) == 0)
            value = dir.path().string() + value.substr(3);
    const RunResult r = plot(dir, c.arguments, environment);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(names(r), before);
    if (std::filesystem::exists(dir.path() / "bin/gnuplot.pid")) {
        EXPECT_TRUE(stand_in_ended(dir)) << "gnuplot is still running";
    }
}

// What gnuplot writes is kept when it begins as the format's images do: a
// whole PNG signature; an SVG's <?xml or <svg, after a byte-order mark
// and blanks too.
TEST(StandInGnuplot, ImagesThatBeginAsTheirFormatIsKept) {
    NEEDS_PLOTTING();
    const struct {
        const char *output;
        const char *printed; // printf's format
        std::string image;
    } rows[] = {
        {"run.png", "\\211PNG\\r\\n\\032\\n", "\x89PNG\r\n\x1a\n"},
        {"run.svg", "<svg width=\\\"1\\\"/>", "<svg width=\"1\"/>"},
        {"run.svg", "\\357\\273\\277 \\n<?xml version=\\\"1.0\\\"?>",
         "\xef\xbb\xbf \n<?xml version=\"1.0\"?>"},
    };
    for (const auto &row : rows) {
        TempDir dir;
        make_run(dir, "0 1 0.5 1 0.3");
        stand_in_gnuplot(std::string("/bin/cat > /dev/null; printf \"") + row.printed +
                         "\"; exit 0")(dir);
        const RunResult r = plot(dir, {"0", "1", "0.5", "1", "0.3", "-o", row.output},
                                 {{"PATH", (dir.path() / "bin").string()}});
        EXPECT_EQ(r.status, 0) << row.output << ": " << r.err;
        EXPECT_EQ(r.err, "") << row.output;
        EXPECT_EQ(dir.read(row.output), row.image) << row.output;
    }
}

// Stopped while gnuplot draws, tabfunc-plot stops it, removes the
// unfinished image and ends by the signal it got.
TEST(Interrupted, StopsGnuplotAndLeavesNoImage) {
    NEEDS_PLOTTING();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        make_run(dir, "0 1 0.5 1 0.3");
        stand_in_gnuplot("/bin/cat > /dev/null; printf '\\211PNG'; exec /bin/sleep 100")(dir);
        RunOptions options;
        options.program = TABFUNC_PLOT_BINARY;
        options.arguments = words("0 1 0.5 1 0.3");
        options.environment = {{"PATH", (dir.path() / "bin").string()}};
        options.interrupt_signal = signal;
        options.interrupt_after_seconds = 0.5;
        const RunResult r = testing_support::run_program(dir, "", options);
        EXPECT_EQ(r.signal, signal);
        EXPECT_EQ(r.files.count("tabfunc.png"), 0u);
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp"))
                << entry.path() << " left behind";
        EXPECT_TRUE(stand_in_ended(dir)) << "gnuplot is still running after signal " << signal;
    }
}

// A file system that reports a lost write only at close, or a disk that
// cannot keep the image when it is synced: the failure is told, the run
// ends with status 1, the earlier image stays as it was and no part of the
// new one is left beside it.
TEST(ImageOutput, AFailingCloseOrSyncKeepsTheEarlierImage) {
    if (!testing_support::runs_directly() || testing_support::sanitized)
        GTEST_SKIP() << "the fault shim is preloaded where the program runs directly, unsanitized";
    for (const char *call : {"close", "fdatasync"}) {
        TempDir dir;
        make_run(dir, "0 1 0.5 1 0.3");
        dir.write("run.json", "an earlier picture");
        const RunResult r = plot(dir, words("0 1 0.5 1 0.3 -o run.json"),
                                 {{"PATH", "/nonexistent"},
                                  {"LD_PRELOAD", CLOSE_FAULT_SHIM},
                                  {"TABFUNC_TEST_CLOSE_FAILS", "run.json"},
                                  {"TABFUNC_TEST_FAILING_CALL", call}});
        EXPECT_EQ(r.status, 1) << call;
        EXPECT_EQ(r.err, std::string("tabfunc-plot: cannot write the picture run.json: ") +
                             std::strerror(EIO) +
                             "; expected a directory where files can be made\n")
            << call;
        EXPECT_EQ(r.files.at("run.json"), "an earlier picture") << call;
        std::set<std::string> expected = run_files;
        expected.insert("run.json");
        EXPECT_EQ(names(r), expected) << call;
    }
}

// The image is replaced as a table is: through a link as the kernel
// follows it (the link stays, the file it leads to gets the image); with
// the mode and ACL of the image it replaces; a FIFO or a device is
// refused at once, and stays; and a temporary image a killed run left is
// removed by the next run, when it is the runner's and no run holds it,
// but never another user's.
TEST(ImageOutput, ReplacedAsATableIs) {
    NEEDS_PLOTTING();
    {
        TempDir dir;
        make_run(dir, "0 1 0.5 1 0.3");
        std::filesystem::create_directory(dir.path() / "pictures");
        dir.write("pictures/run.png", "an earlier image");
        std::filesystem::create_symlink("pictures/run.png", dir.path() / "run.png");
        const RunResult r = plot(dir, words("0 1 0.5 1 0.3 -o run.png"));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "run.png"));
        EXPECT_TRUE(dir.read("pictures/run.png").starts_with("\x89PNG\r\n\x1a\n"));
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".run.png.")) << entry.path();
    }
    {
        TempDir dir;
        make_run(dir, "0 1 0.5 1 0.3");
        dir.write("tabfunc.png", "an earlier image");
        const std::string image = (dir.path() / "tabfunc.png").string();
        ::chmod(image.c_str(), 0640);
        const bool acl =
            std::system(("setfacl -m u:61235:r " + image + " 2>/dev/null").c_str()) == 0;
        const std::string before = acl ? command_text("getfacl -cp " + image) : "";
        const RunResult r = plot(dir, words("0 1 0.5 1 0.3"));
        EXPECT_EQ(r.status, 0) << r.err;
        struct stat info = {};
        ::stat(image.c_str(), &info);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        if (acl) {
            EXPECT_EQ(command_text("getfacl -cp " + image), before);
        }
    }
    {
        TempDir dir;
        make_run(dir, "0 1 0.5 1 0.3");
        ASSERT_EQ(::mkfifo((dir.path() / "pipe.png").c_str(), 0644), 0);
        std::filesystem::create_symlink("/dev/null", dir.path() / "null.png");
        for (const char *name : {"pipe.png", "null.png"}) {
            const RunResult r = plot(dir, words(std::string("0 1 0.5 1 0.3 -o ") + name));
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, std::string("tabfunc-plot: cannot write the image ") + name +
                                 ": it is not a regular file (a FIFO, a device or a socket); "
                                 "expected the name of a regular file, or of none yet\n");
        }
        EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "pipe.png"));
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "null.png"));
    }
    {
        TempDir dir;
        make_run(dir, "0 1 0.5 1 0.3");
        dir.write(".tabfunc.png.0123456789abcdef.tmp", "left by a killed run");
        dir.write(".tabfunc.png.fedcba9876543210.tmp", "another user's");
        if (::geteuid() == 0)
            ::chown((dir.path() / ".tabfunc.png.fedcba9876543210.tmp").c_str(), 61235, 61235);
        const RunResult r = plot(dir, words("0 1 0.5 1 0.3"));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(r.files.count(".tabfunc.png.0123456789abcdef.tmp"));
        EXPECT_EQ(r.files.count(".tabfunc.png.fedcba9876543210.tmp"), ::geteuid() == 0 ? 1u : 0u);
    }
}

// A directory with only a program named gnuplot in it that writes part of
// an image, tells an error as gnuplot does and fails.
void failing_gnuplot(const TempDir &dir) {
    std::filesystem::create_directory(dir.path() / "bin");
    dir.write("bin/gnuplot", "#!/bin/sh\n"
                             "printf 'half an image'\n"
                             "echo '         plot $x' >&2\n"
                             "echo '              ^' >&2\n"
                             "echo '\"/dev/stdin\" line 3: undefined variable: x' >&2\n"
                             "exit 1\n");
    ::chmod((dir.path() / "bin/gnuplot").c_str(), 0755);
}

void replace(const TempDir &dir, const std::string &name, const std::string &from,
             const std::string &to) {
    std::string text = dir.read(name);
    text.replace(text.find(from), from.size(), to);
    dir.write(name, text);
}

const std::vector<std::string> typical = words("0 1 0.5 1 0.3");

INSTANTIATE_TEST_SUITE_P(
    Plot, RefusedRun,
    testing::Values(
        // Files of other answers, with the same point counts or not: each is
        // held against the run of the answers given.
        Refused{"OtherStep",
                "0 1 0.5 1 0.3",
                nullptr,
                words("0 1 0.25 1 0.3"),
                {},
                "tabfunc-plot: f1.txt, line 2: \"1 0.125 \" where the run of these answers writes "
                "\"1 0.015625 \"; were the files made with other answers?\n"},
        Refused{"OtherNewStep",
                "0 1 0.5 1 0.3",
                nullptr,
                words("0 1 0.5 1 0.2"),
                {},
                "tabfunc-plot: Interpol.txt holds 4 lines, fewer than the 6 points that the run of "
                "these answers appends; were the files made with other answers?\n"},
        Refused{"OtherChoiceWithTheSameCounts",
                "0 1 0.5 1 0.3",
                nullptr,
                words("0 1 0.5 2 0.3"),
                {},
                "tabfunc-plot: f3.txt, line 2: \"1 0.604426 \" where the run of these answers "
                "writes \"1 -0.354426 \"; were the files made with other answers?\n"},
        Refused{"OtherIntervalWithTheSameCounts",
                "0 1 0.5 1 0.3",
                nullptr,
                words("5 6 0.5 1 0.3"),
                {},
                "tabfunc-plot: f1.txt, line 1: \"0 0 \" where the run of these answers writes \"0 "
                "125 \"; were the files made with other answers?\n"},
        // The last run had 5 new points: the file's last 4 lines are not the
        // 4 that this run appends, and the first of them is not its first.
        Refused{"LastRunOfAnotherNewStep",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) { make_run(dir, "0 1 0.5 1 0.25"); },
                typical,
                {},
                "tabfunc-plot: Interpol.txt, line 1 of the last run's 4 points at the file's end: "
                "\"1 0.302213 \" where the run of these answers writes \"0 0 \"; were the files "
                "made with other answers?\n"},
        Refused{"HandEditedValue",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) { replace(dir, "f3.txt", "1 0.604426 ", "1 0.604427 "); },
                typical,
                {},
                "tabfunc-plot: f3.txt, line 2: \"1 0.604427 \" where the run of these answers "
                "writes \"1 0.604426 \"; were the files made with other answers?\n"},
        Refused{"IndexOutOfOrder",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) { replace(dir, "f2.txt", "\n1 ", "\n7 "); },
                typical,
                {},
                "tabfunc-plot: f2.txt, line 2: \"7 0.479426 \" where the run of these answers "
                "writes \"1 0.479426 \"; were the files made with other answers?\n"},
        Refused{"MissingFile",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) { std::filesystem::remove(dir.path() / "f2.txt"); },
                typical,
                {},
                "tabfunc-plot: cannot read f2.txt: No such file or directory; expected the files "
                "of a run of tabfunc in the working directory\n"},
        Refused{"MalformedLine",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) { replace(dir, "f3.txt", "1 0.604426 ", "1 a\tb\x01 "); },
                typical,
                {},
                "tabfunc-plot: f3.txt, line 2: \"1 a\\x09b\\x01 \" where the run of these answers "
                "writes \"1 0.604426 \"; were the files made with other answers?\n"},
        // Differences that do not show: a carriage return, a byte-order
        // mark; both are made visible.
        Refused{
            "CarriageReturnBeforeALineEnd",
            "0 1 0.5 1 0.3",
            [](const TempDir &dir) { replace(dir, "f2.txt", "1 0.479426 \n", "1 0.479426 \r\n"); },
            typical,
            {},
            "tabfunc-plot: f2.txt, line 2: \"1 0.479426 \\x0d\" where the run of these answers "
            "writes \"1 0.479426 \"; were the files made with other answers?\n"},
        Refused{
            "ByteOrderMark",
            "0 1 0.5 1 0.3",
            [](const TempDir &dir) { dir.write("f1.txt", "\xef\xbb\xbf" + dir.read("f1.txt")); },
            typical,
            {},
            "tabfunc-plot: f1.txt, line 1: \"\\xef\\xbb\\xbf0 0 \" where the run of these answers "
            "writes \"0 0 \"; were the files made with other answers?\n"},
        Refused{"MenuChoiceFive",
                "0 1 0.5 1 0.3",
                nullptr,
                words("0 1 0.5 5 0.3"),
                {},
                "tabfunc-plot: the menu choice is 5: the dialogue answers it with NOOOOO and makes "
                "no combined table; expected 1, 2, 3 or 4\n"},
        Refused{"LastLineCutShort",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) { replace(dir, "approximation.txt", "1.49284 \n", "1.49"); },
                typical,
                {},
                "tabfunc-plot: approximation.txt, line 4: \"3 1.49\" (no line end) where the run "
                "of these answers writes \"3 1.49284 \"; were the files made with other "
                "answers?\n"},
        // A line longer than a message shows, which does end: shown in
        // part, as going on, not as a line without its end.
        Refused{
            "LongLineThatEnds",
            "0 1 0.5 1 0.3",
            [](const TempDir &dir) {
                replace(dir, "approximation.txt", "3 1.49284 \n",
                        "3 " + std::string(1000, 'x') + " \n");
            },
            typical,
            {},
            "tabfunc-plot: approximation.txt, line 4: \"3 " + std::string(30, 'x') +
                "...\" (the line goes on) where the run of these answers writes \"3 1.49284 \"; "
                "were the files made with other answers?\n"},
        Refused{"LinesMissing",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) { replace(dir, "approximation.txt", "3 1.49284 \n", ""); },
                typical,
                {},
                "tabfunc-plot: approximation.txt ends after line 3, where the run of these answers "
                "writes 4 points; were the files made with other answers?\n"},
        // Not read beyond what the run's text can take.
        Refused{"LargerThanTheRun",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) {
                    dir.write("f1.txt", dir.read("f1.txt") + std::string(1 << 20, 'x'));
                },
                typical,
                {},
                "tabfunc-plot: f1.txt goes on after line 3, where the run of these answers writes "
                "3 points; were the files made with other answers?\n"},
        Refused{"F1IsDevZero",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) {
                    std::filesystem::remove(dir.path() / "f1.txt");
                    std::filesystem::create_symlink("/dev/zero", dir.path() / "f1.txt");
                },
                typical,
                {},
                "tabfunc-plot: cannot read f1.txt: it is not a regular file (a FIFO, a device or a "
                "socket); expected the files of a run of tabfunc in the working directory\n"},
        Refused{
            "InterpolIsAFifo",
            "0 1 0.5 1 0.3",
            [](const TempDir &dir) {
                std::filesystem::remove(dir.path() / "Interpol.txt");
                ::mkfifo((dir.path() / "Interpol.txt").c_str(), 0644);
            },
            typical,
            {},
            "tabfunc-plot: cannot read Interpol.txt: it is not a regular file (a FIFO, a device "
            "or a socket); expected the files of a run of tabfunc in the working directory\n"},
        Refused{"F3IsADirectory",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) {
                    std::filesystem::remove(dir.path() / "f3.txt");
                    std::filesystem::create_directory(dir.path() / "f3.txt");
                },
                typical,
                {},
                "tabfunc-plot: cannot read f3.txt: Is a directory; expected the files of a run of "
                "tabfunc in the working directory\n"},
        Refused{"NoGnuplotOnPath",
                "0 1 0.5 1 0.3",
                [](const TempDir &dir) { std::filesystem::create_directory(dir.path() / "bin"); },
                typical,
                {{"PATH", "DIR/bin"}},
                "tabfunc-plot: gnuplot was not found; install it (Debian: gnuplot-nox)\n"},
        Refused{"GnuplotFails",
                "0 1 0.5 1 0.3",
                failing_gnuplot,
                typical,
                {{"PATH", "DIR/bin"}},
                "tabfunc-plot: gnuplot failed (exit status 1): line 3: undefined variable: x; no "
                "image was written\n"},
        // gnuplot supervised: what it wrote must begin as an image does.
        Refused{"GnuplotWritesNothing",
                "0 1 0.5 1 0.3",
                stand_in_gnuplot("/bin/cat > /dev/null; exit 0"),
                typical,
                {{"PATH", "DIR/bin"}},
                "tabfunc-plot: gnuplot ended without writing the image; no image was written\n"},
        Refused{
            "GnuplotWritesZeros",
            "0 1 0.5 1 0.3",
            stand_in_gnuplot("/bin/cat > /dev/null; /usr/bin/head -c 100000000 /dev/zero; exit 0"),
            typical,
            {{"PATH", "DIR/bin"}},
            "tabfunc-plot: gnuplot wrote no PNG image (its output begins "
            "\"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
            "\"); no "
            "image was written\n"},
        Refused{
            "GnuplotWritesNoSvg",
            "0 1 0.5 1 0.3",
            stand_in_gnuplot("/bin/cat > /dev/null; printf '\\211PNG\\r\\n'; exit 0"),
            {"0", "1", "0.5", "1", "0.3", "-o", "run.svg"},
            {{"PATH", "DIR/bin"}},
            "tabfunc-plot: gnuplot wrote no SVG image (its output begins \"\x89PNG\\x0d\\x0a\"); "
            "no image was written\n"},
        // The PNG signature is eight bytes: six of them are not an image.
        Refused{"GnuplotWritesACutPngSignature",
                "0 1 0.5 1 0.3",
                stand_in_gnuplot("/bin/cat > /dev/null; printf '\\211PNG\\r\\n'; exit 0"),
                typical,
                {{"PATH", "DIR/bin"}},
                "tabfunc-plot: gnuplot wrote no PNG image (its output begins "
                "\"\x89PNG\\x0d\\x0a\"); no image was written\n"},
        // Its message on one line, escaped, its end kept.
        Refused{"GnuplotMessageWithControlCharacters",
                "0 1 0.5 1 0.3",
                stand_in_gnuplot("/bin/cat > /dev/null; printf 'line 3: a\\000b\\033[31m and on "
                                 "and on and on to the very end\\n' >&2; exit 1"),
                typical,
                {{"PATH", "DIR/bin"}},
                "tabfunc-plot: gnuplot failed (exit status 1): line 3: a\\x00b\\x1b[31m and on and "
                "on and on to the very end; no image was written\n"},
        Refused{"GnuplotRunsPastTheTimeLimit",
                "0 1 0.5 1 0.3",
                stand_in_gnuplot("exec /bin/sleep 100"),
                {"0", "1", "0.5", "1", "0.3", "--time-limit", "0.3"},
                {{"PATH", "DIR/bin"}},
                "tabfunc-plot: gnuplot was still drawing after 0.3 s and was stopped; no image was "
                "written; expected a larger --time-limit on a very slow machine\n"},
        // Its pipes closed, it is still stopped at the limit.
        Refused{"GnuplotPastTheTimeLimitWithItsPipesClosed",
                "0 1 0.5 1 0.3",
                stand_in_gnuplot("exec <&- >&- 2>&-; exec /bin/sleep 100"),
                {"0", "1", "0.5", "1", "0.3", "--time-limit", "0.3"},
                {{"PATH", "DIR/bin"}},
                "tabfunc-plot: gnuplot was still drawing after 0.3 s and was stopped; no image was "
                "written; expected a larger --time-limit on a very slow machine\n"},
        Refused{"NoDirectoryForTheImage",
                "0 1 0.5 1 0.3",
                nullptr,
                {"0", "1", "0.5", "1", "0.3", "-o", "pictures/run.png"},
                {},
                "tabfunc-plot: cannot write the image pictures/run.png: No such file or directory; "
                "expected a directory where files can be made\n"},
        Refused{"MenuChoiceTheDialogueRefuses",
                "0 1 0.5 1 0.3",
                nullptr,
                words("0 1 0.5 7 0.3"),
                {},
                "tabfunc-plot: the menu choice is 7: the dialogue answers it with NOOOOO and "
                "makes no combined table; expected 1, 2, 3 or 4\n"},
        Refused{"EmptyGrid",
                "0 1 0.5 1 0.3",
                nullptr,
                words("1 0 0.5 1 0.3"),
                {},
                "tabfunc-plot: the grid from 1 to 0 by 0.5 has no points, so the run's tables are "
                "empty; expected an end at or above the beginning\n"}),
    [](const testing::TestParamInfo<Refused> &info) { return std::string(info.param.name); });

// The five answers as the lines a user typed them in, several to a line.
TEST(Answers, SeveralToAnArgument) {
    NEEDS_PLOTTING();
    TempDir dir;
    make_run(dir, "0 1 0.5 1 0.3");
    const RunResult r = plot(dir, {"0 1", "\t0.5\n1 ", "0.3", "-o", "run.json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Picture: run.json\n"), std::string::npos);
}

// An answer the dialogue cannot use is refused by tabfunc-plot with the
// same words: the same readers read the same text.
TEST(Answers, RefusedWithTheDialoguesWords) {
    if (!testing_support::runs_directly())
        GTEST_SKIP() << "tabfunc-plot is tested where it runs directly";
    for (const char *answers :
         {"y 1 0.5 1 0.3", "0 1e400 0.5 1 0.3", "0 1 x 1 0.3", "0 1 -0.5 1 0.3", "0 1 0 1 0.3",
          "0 1e10 1e-10 1 0.3", "0 1 0.5 1 z", "0 1 0.5 1 -1", "0 1 0.5 1 1e-12"}) {
        TempDir dir;
        const RunResult told = dialogue(dir, answers);
        ASSERT_EQ(told.status, 1) << answers;
        ASSERT_EQ(told.err.rfind("tabfunc: ", 0), 0u) << answers;
        const RunResult r = plot(dir, words(answers));
        EXPECT_EQ(r.status, 1) << answers;
        EXPECT_EQ(r.err, "tabfunc-plot: " + told.err.substr(9)) << answers;
    }
}

// ---- The command line ---------------------------------------------------

TEST(CommandLine, HelpVersionAndWhatIsNotUnderstood) {
    if (!testing_support::runs_directly())
        GTEST_SKIP() << "tabfunc-plot is tested where it runs directly";
    struct Line {
        std::vector<std::string> arguments;
        int status;
        std::string out_start; // what standard output starts with
        std::string err;
    };
    const Line lines[] = {
        {{"--help"},
         0,
         "Usage: tabfunc-plot BEGIN END STEP CHOICE NEWSTEP [-o FILE] [--time-limit SECONDS]\n",
         ""},
        {{"0", "1", "--help"}, 0, "Usage: tabfunc-plot", ""},
        {{"--version"}, 0, "tabfunc-plot " TABFUNC_VERSION "\n", ""},
        {{"-x"},
         2,
         "",
         "tabfunc-plot: unknown option -x; expected -o FILE, --time-limit SECONDS, --help or "
         "--version\n"},
        {{"--time-limit", "0", "0", "1", "0.5", "1", "0.3"},
         2,
         "",
         "tabfunc-plot: --time-limit needs a number of seconds above 0 and below 1e6; expected "
         "--time-limit 60\n"},
        {{"0", "1", "0.5", "1", "0.3", "--time-limit"},
         2,
         "",
         "tabfunc-plot: --time-limit needs a number of seconds above 0 and below 1e6; expected "
         "--time-limit 60\n"},
        // A unit after the number is no number of seconds.
        {{"0", "1", "0.5", "1", "0.3", "--time-limit", "5s"},
         2,
         "",
         "tabfunc-plot: --time-limit needs a number of seconds above 0 and below 1e6; expected "
         "--time-limit 60\n"},
        // A name with a line end in it: the message stays one line.
        {{"0", "1", "0.5", "1", "0.3", "-o", "run\n.jpg"},
         2,
         "",
         "tabfunc-plot: the image name run\\x0a.jpg ends neither in .png, .svg nor .json; "
         "expected a name such as run.png, run.svg or run.json\n"},
        {{"0", "1", "0.5"},
         2,
         "",
         "tabfunc-plot: expected the five answers BEGIN END STEP CHOICE NEWSTEP, got 3; see "
         "tabfunc-plot --help\n"},
        // Answers in one argument are parted as the dialogue's reader parts
        // them: a line typed with several answers, blanks of every kind.
        {{"0 1\t0.5\n", " ", "1 0.3 7"},
         2,
         "",
         "tabfunc-plot: expected the five answers BEGIN END STEP CHOICE NEWSTEP, got 6; see "
         "tabfunc-plot --help\n"},
        {{"0", "1", "0.5", "1", "0.3", "-o"},
         2,
         "",
         "tabfunc-plot: -o needs a file name; expected -o FILE\n"},
        {{"0", "1", "0.5", "1", "0.3", "-o", "run.jpg"},
         2,
         "",
         "tabfunc-plot: the image name run.jpg ends neither in .png, .svg nor .json; expected a "
         "name such as run.png, run.svg or run.json\n"},
    };
    for (const Line &l : lines) {
        TempDir dir;
        const RunResult r = plot(dir, l.arguments);
        std::string shown;
        for (const std::string &a : l.arguments)
            shown += a + " ";
        EXPECT_EQ(r.status, l.status) << shown;
        EXPECT_EQ(r.out.substr(0, l.out_start.size()), l.out_start) << shown;
        EXPECT_EQ(r.err, l.err) << shown;
        EXPECT_TRUE(r.files.empty()) << shown;
    }
}

// ---- The second derivatives and their largest value ----------------------

constexpr Operation operations[] = {Operation::sum, Operation::difference, Operation::quotient,
                                    Operation::product};

// The fit's figures: R² is 1 for values on the line, and undefined (NaN)
// for a constant table, whose spread is 0 whatever is left in its
// residuals; values that are not finite are not compared.
TEST(FitFigures, RSquaredOfALineAndOfAConstantTable) {
    RunAnswers a;
    a.begin = 0;
    a.new_step = 0.5;
    a.new_points = 5;
    const struct {
        std::vector<double> values;
        tabfunc::Line line;
        int compared;
        double rms;
        double r_squared; // NaN: undefined
    } rows[] = {
        {{0, 1, 2, 3, 4}, {2, 0}, 5, 0, 1},
        {{2, 2, 2, 2, 2}, {0, 2}, 5, 0, std::nan("")},
        {{2, 2, 2, 2, 2}, {0, 2.5}, 5, 0.5, std::nan("")},
        {{0, 1, NAN, 3, INFINITY}, {2, 0}, 3, 0, 1},
    };
    for (const auto &row : rows) {
        std::vector<double> fitted;
        for (int i = 0; i < a.new_points; ++i)
            fitted.push_back(tabfunc::line_value(row.line, a.begin, a.new_step, i));
        const FitFigures f = fit_figures(a, Values(row.values), row.line, Values(fitted));
        EXPECT_EQ(f.compared, row.compared);
        EXPECT_DOUBLE_EQ(static_cast<double>(f.rms_residual), row.rms);
        if (std::isnan(row.r_squared))
            EXPECT_TRUE(std::isnan(static_cast<double>(f.r_squared)));
        else
            EXPECT_DOUBLE_EQ(static_cast<double>(f.r_squared), row.r_squared);
    }
}

// Against central second differences of the exact function, an
// independent way to the same value: with step 1e-4 in long double their
// error is about 1e-9 of the value.
TEST(SecondDerivative, MatchesSecondDifferencesOfTheFunction) {
    const long double d = 1e-4L;
    for (Operation op : operations) {
        for (long double x : {-2.5L, -0.7L, 0.3L, 1.0L, 2.9L, 10.0L, 0.001L}) {
            const long double difference =
                (exact(op, x + d) - 2 * exact(op, x) + exact(op, x - d)) / (d * d);
            const long double derivative = second_derivative(op, x);
            EXPECT_NEAR(static_cast<double>(derivative), static_cast<double>(difference),
                        1e-6 * std::max(1.0, std::fabs(static_cast<double>(difference))))
                << formula(op) << " at " << static_cast<double>(x);
        }
    }
}

// x³ / sin x = x² + x⁴/6 + 7x⁶/360 + ..., so f'' = 2 + 2x² + 7x⁴/12 + ...
// near 0, where the quotient itself is 0/0.
TEST(SecondDerivative, QuotientIsFiniteAtItsRemovableSingularity) {
    EXPECT_EQ(exact(Operation::quotient, 0.0L), 0.0L);
    for (long double x : {0.0L, 1e-300L, 1e-8L, -1e-3L, 0.01L}) {
        const long double series = 2 + 2 * x * x + 7 * x * x * x * x / 12;
        EXPECT_NEAR(static_cast<double>(second_derivative(Operation::quotient, x)),
                    static_cast<double>(series), 1e-12)
            << static_cast<double>(x);
    }
}

TEST(LargestSecondDerivative, AtTheEndsWhereMonotonic) {
    const Extreme sum = largest_second_derivative(Operation::sum, 0, 1);
    EXPECT_NEAR(static_cast<double>(sum.value), 6 - std::sin(1.0), 1e-15);
    EXPECT_EQ(sum.x, 1.0L);
    const Extreme difference = largest_second_derivative(Operation::difference, -1, 0.5);
    EXPECT_NEAR(static_cast<double>(difference.value), 6 + std::sin(1.0), 1e-15);
    EXPECT_EQ(difference.x, -1.0L);
}

// Inside the interval the search must find the top of a hump between its
// samples: against a scan thousands of times finer.
TEST(LargestSecondDerivative, InsideTheIntervalAsAFineScanFindsIt) {
    struct Interval {
        Operation op;
        double a, b;
    };
    for (const Interval &i :
         {Interval{Operation::product, 0, 10}, Interval{Operation::product, -7.3, 2},
          Interval{Operation::quotient, 0.2, 3.0}, Interval{Operation::quotient, -6.2, -3.2}}) {
        long double scanned = 0;
        const int n = 1'000'000;
        for (int j = 0; j <= n; ++j) {
            const long double x = i.a + (static_cast<long double>(i.b) - i.a) * j / n;
            scanned = std::max(scanned, std::fabs(second_derivative(i.op, x)));
        }
        const Extreme found = largest_second_derivative(i.op, i.a, i.b);
        EXPECT_FALSE(found.pole);
        EXPECT_GE(found.value, scanned * (1 - 1e-15L)) << formula(i.op) << " " << i.a;
        EXPECT_LE(found.value, scanned * (1 + 1e-9L)) << formula(i.op) << " " << i.a;
    }
}

// Over a long interval the product's f'' = (6x - x³) sin x + 6x² cos x
// swings within the amplitude A(x) = sqrt(x² ((x² + 12)² - 108)), which
// grows with |x|: its largest value is at most A at the far end and at
// least A one period before it.
TEST(LargestSecondDerivative, ProductOverALongInterval) {
    auto amplitude = [](long double x) {
        return std::sqrt(x * x * ((x * x + 12) * (x * x + 12) - 108));
    };
    for (double b : {2e5, 1e6}) {
        const Extreme found = largest_second_derivative(Operation::product, -1000, b);
        EXPECT_LE(found.value, amplitude(b) * (1 + 1e-15L)) << b;
        EXPECT_GE(found.value, amplitude(b - 6.3L)) << b;
    }
}

TEST(LargestSecondDerivative, QuotientPolesAreMultiplesOfPiOtherThanZero) {
    constexpr long double pi = 3.141592653589793238462643383279502884L;
    struct Case {
        double a, b;
        bool pole;
        long double at;
    };
    for (const Case &c : {Case{3, 4, true, pi}, Case{-4, -3, true, -pi}, Case{-3, 3, false, 0},
                          Case{0, 3.14, false, 0}, Case{-10, 10, true, -3 * pi}}) {
        const Extreme e = largest_second_derivative(Operation::quotient, c.a, c.b);
        EXPECT_EQ(e.pole, c.pole) << c.a << " to " << c.b;
        if (c.pole) {
            EXPECT_TRUE(std::isinf(e.value));
            EXPECT_NEAR(static_cast<double>(e.x), static_cast<double>(c.at), 1e-15);
        } else {
            EXPECT_TRUE(std::isfinite(e.value)) << c.a << " to " << c.b;
        }
    }
}

// ---- Decimation ---------------------------------------------------------

// A million flat points with one spike up, one down and a NaN: a few
// thousand are kept, among them both spikes, and no line crosses the NaN.
TEST(Decimate, KeepsEverySpikeAndEveryGap) {
    const int n = 1'000'001;
    ASSERT_EQ(tabfunc::grid_size(0, 1, 1e-6), n);
    std::vector<double> v(n, 0.5);
    v[123457] = 9;
    v[700001] = -4;
    v[400000] = std::nan("");
    const Drawn d = decimate(0, 1e-6, v, 0, 1, 1000);
    EXPECT_EQ(d.left_out, 1);
    EXPECT_LE(d.points.size(), 4000u);
    double highest = -1, lowest = 1;
    for (const Point &p : d.points) {
        highest = std::max(highest, p.y);
        lowest = std::min(lowest, p.y);
    }
    EXPECT_EQ(highest, 9);
    EXPECT_EQ(lowest, -4);
    int gaps = 0;
    for (std::size_t i = 0; i < d.points.size(); ++i) {
        if (d.points[i].gap_before) {
            ++gaps;
            EXPECT_LT(d.points[i - 1].x, tabfunc::abscissa(0, 1e-6, 400000));
            EXPECT_GT(d.points[i].x, tabfunc::abscissa(0, 1e-6, 400000));
        }
    }
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(d.points.front().x, 0);
    EXPECT_EQ(d.points.back().x, tabfunc::abscissa(0, 1e-6, n - 1));

    // Rising values: each pixel column keeps its first and its last point,
    // and a column begins at the first point whose quotient x / 1 * 1000,
    // in the program's extended arithmetic, floors to it (the last column
    // takes the end).
    std::vector<double> rising(n);
    for (int i = 0; i < n; ++i)
        rising[i] = i;
    const Drawn r = decimate(0, 1e-6, rising, 0, 1, 1000);
    std::vector<double> expected;
    int previous = -1;
    for (int i = 0; i < n; ++i) {
        const double x = tabfunc::abscissa(0, 1e-6, i);
        const tabfunc::ext q = tabfunc::ext(x - 0) / (tabfunc::ext(1) - 0) * 1000;
        const int c = q >= 1 ? std::min(999, static_cast<int>(q)) : 0;
        if (c != previous) {
            if (previous >= 0)
                expected.push_back(tabfunc::abscissa(0, 1e-6, i - 1));
            expected.push_back(x);
            previous = c;
        }
    }
    expected.push_back(tabfunc::abscissa(0, 1e-6, n - 1));
    std::vector<double> kept;
    for (const Point &p : r.points)
        kept.push_back(p.x);
    EXPECT_EQ(kept, expected);
}

// ---- Running a program ------------------------------------------------

using tabfunc::plot::ProgramRun;
using tabfunc::plot::run_found_on_path;

// The caller ignores a broken pipe, as tabfunc-plot does.
class RunFoundOnPath : public ::testing::Test {
  protected:
    void SetUp() override { previous = std::signal(SIGPIPE, SIG_IGN); }
    void TearDown() override { std::signal(SIGPIPE, previous); }
    void (*previous)(int) = nullptr;
};

TEST_F(RunFoundOnPath, NotFound) {
    const ProgramRun r = run_found_on_path({"no-such-program-on-any-path"}, "input", -1, 30);
    EXPECT_FALSE(r.found);
}

// A child that fills its standard error before it reads anything: fed
// and drained at once, the run ends; the first 64 KiB of the errors are
// kept.
TEST_F(RunFoundOnPath, MuchOnStandardErrorBeforeReading) {
    const std::string input(4 << 20, 'x');
    const ProgramRun r = run_found_on_path(
        {"sh", "-c", "head -c 3000000 /dev/zero >&2; wc -c; exit 3"}, input, -1, 30);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.errors, std::string(64 * 1024, '\0'));
}

// A child that reads nothing and ends: the rest of the input is dropped,
// and this process lives on.
TEST_F(RunFoundOnPath, ChildThatStopsReading) {
    const std::string input(8 << 20, 'x');
    const ProgramRun r = run_found_on_path({"sh", "-c", "exit 0"}, input, -1, 30);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.signal, 0);
}

// The input reaches the child whole and its output reaches the file; the
// broken pipe this process ignores is back at its default in the child
// (a shell cannot reset a signal ignored when it started).
TEST_F(RunFoundOnPath, InputOutputAndSignals) {
    TempDir dir;
    const std::string out = (dir.path() / "out").string();
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    std::string input;
    for (int i = 0; i < 200000; ++i)
        input += std::to_string(i) + "\n";
    const ProgramRun copied = run_found_on_path({"cat"}, input, fd, 30);
    ::close(fd);
    EXPECT_EQ(copied.status, 0);
    EXPECT_EQ(dir.read("out"), input);

    const ProgramRun killed = run_found_on_path({"sh", "-c", "kill -PIPE $$; exit 0"}, "", -1, 30);
    EXPECT_EQ(killed.signal, SIGPIPE);
    EXPECT_EQ(killed.status, -1);
}

} // namespace
