// The whole dialogue, run as a user runs it: the built tabfunc in a fresh
// working directory with the answers on standard input. Each case compares
// standard output, standard error, the exit status and every file in the
// directory afterwards, byte for byte.
//
// Every expected number was worked out apart from the program, by the rule
// the program follows: each intermediate held with a 64-bit significand
// (x87 extended), rounded to double where it is stored, and written as %g
// at precision 6 with at least three exponent digits. The comments say how
// the less obvious ones come about. Below, s1 = sin 1 = 0.8414709848078965
// and s5 = sin 0.5 = 0.479425538604203.

#include "dialogue/dialogue.h"
#include "run_program.h"
#include "test_support.h"
#include "typical_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing_support::run_program;
using testing_support::TempDir;

using Files = std::map<std::string, std::string>;
using Values = std::vector<std::string>;
using testing_support::listing;
using testing_support::table_file;

// ---- What the program writes, piece by piece -------------------------

const std::string prompts = " enter the beginning of the  function "
                            "\n enter the end of the  function "
                            "\n enter the step of the 1st function ";
const std::string menu = " \n \n choose 1 - sum , 2 - subtract, 3 - division, 4 - multiply \n";

// Everything up to and including the menu: prompts, both test tables.
std::string up_to_menu(const Values &cubes, const Values &sines) {
    return prompts + "y=x^3 \n" + listing(cubes) + "\n " + "y=sin(x) \n" + listing(sines) + "\n " +
           "\n" + menu;
}

// The start of an operation: its label and the combined table, then the
// prompt for the new step.
std::string combined_part(const std::string &label, const Values &combined) {
    return label + listing(combined) + "enter new step";
}

// What follows the new step: resampled values each with an empty line
// after it, the equation (empty when none is printed) and the fitted line.
std::string chain_part(const Values &resampled, const std::string &equation, const Values &fit) {
    return "interpolation: " + listing(resampled, 2) + "end of interpol" +
           " approximation: " + equation + listing(fit) + "end of appox";
}

// The grid 0, 0.5, 1 that most cases use, and its two test tables.
const Values cubes_0_1 = {"0", "0.125", "1"};
const Values sines_0_1 = {"0", "0.479426", "0.841471"};

// ---- Running a case and showing what differs -------------------------

struct Case {
    std::string name = {};
    Files prepared = {}; // files in the working directory before the run
    std::string input = {};
    std::string out = {};
    std::string err = {};
    int status = 0;
    Files files = {}; // every file in the working directory after the run
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

std::string escaped(const std::string &text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\\') {
            shown += "\\\\";
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

// Names the first line that differs and shows both lines, then both whole
// texts, with line ends and unusual bytes made visible.
void expect_same(const std::string &what, const std::string &expected, const std::string &actual) {
    if (expected == actual)
        return;
    const auto want = testing_support::lines_of(expected);
    const auto got = testing_support::lines_of(actual);
    std::size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
        ++line;
    std::ostringstream message;
    message << what << " differs at line " << line + 1 << ":\n  expected: \""
            << (line < want.size() ? escaped(want[line]) : "(no more lines)")
            << "\"\n  actual:   \"" << (line < got.size() ? escaped(got[line]) : "(no more lines)")
            << "\"\nwhole expected: \"" << escaped(expected) << "\"\nwhole actual:   \""
            << escaped(actual) << "\"";
    ADD_FAILURE() << message.str();
}

// Runs the case's input in `dir` (which holds whatever earlier runs or the
// case left there) and compares everything.
void run_and_compare(const TempDir &dir, const Case &c) {
    const auto r = run_program(dir, c.input);
    ASSERT_FALSE(r.timed_out) << c.name << ": the run did not end";
    EXPECT_EQ(r.signal, 0) << c.name << ": ended by a signal";
    EXPECT_EQ(r.status, c.status) << c.name << ": exit status";
    expect_same(c.name + ": standard output", c.out, r.out);
    expect_same(c.name + ": standard error", c.err, r.err);

    std::set<std::string> names;
    for (const auto &[name, bytes] : c.files)
        names.insert(name);
    for (const auto &[name, bytes] : r.files)
        names.insert(name);
    for (const auto &name : names) {
        const auto want = c.files.find(name);
        const auto got = r.files.find(name);
        if (want == c.files.end())
            ADD_FAILURE() << c.name << ": unexpected file \"" << name << "\" holding \""
                          << escaped(got->second) << "\"";
        else if (got == r.files.end())
            ADD_FAILURE() << c.name << ": file \"" << name << "\" is missing";
        else
            expect_same(c.name + ": file \"" + name + "\"", want->second, got->second);
    }
}

void run_case(const Case &c) {
    TempDir dir;
    for (const auto &[name, bytes] : c.prepared)
        dir.plant(name, bytes);
    run_and_compare(dir, c);
}

class Dialogue : public ::testing::TestWithParam<Case> {};

TEST_P(Dialogue, OutputErrorsStatusAndFilesAreExact) {
    run_case(GetParam());
}

std::string case_name(const ::testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

// ---- Complete runs ---------------------------------------------------

// The typical run, checked against its plain text once (typical_run.h).
const std::string &typical_out = typical_run::out;
const Files &typical_files = typical_run::files;

std::vector<Case> complete_runs() {
    return {
        {.name = "TypicalRun",
         .input = "0 1 0.5 1 0.3",
         .out = typical_out,
         .files = typical_files},
        // The stream extraction skips any white space between answers.
        {.name = "AnswersOnSeparateLinesGiveTheSameRun",
         .input = "0\n1\n0.5\n1\n0.3\n",
         .out = typical_out,
         .files = typical_files},
        {.name = "AnswersWithBlankLinesAndTabsGiveTheSameRun",
         .input = "\n  0\t1\n\n0.5\n 1 \t\n0.3",
         .out = typical_out,
         .files = typical_files},
        // Quotient with begin 0: 0^3 / sin 0 = 0/0 is nan at index 0;
        // 0.125/s5 = 0.260729 and 1/s1 = 1.1884. New step 0.5 puts the new
        // points on the old ones: point 0 is 0 * (v1 - nan) + nan = nan,
        // points 1 and 2 come from the last segment and give 0.260729 and
        // 1.1884 exactly. The nan in the table makes a and b nan: no
        // equation, every fitted value nan.
        {.name = "QuotientWithBeginZeroIsNanAtIndexZero",
         .input = "0 1 0.5 3 0.5",
         .out = up_to_menu(cubes_0_1, sines_0_1) +
                combined_part(" division: \n ", {"nan", "0.260729", "1.1884"}) +
                chain_part({"nan", "0.260729", "1.1884"}, "", {"nan", "nan", "nan"}),
         .files = {{"f1.txt", table_file(cubes_0_1)},
                   {"f2.txt", table_file(sines_0_1)},
                   {"f3.txt", table_file({"nan", "0.260729", "1.1884"})},
                   {"Interpol.txt", table_file({"nan", "0.260729", "1.1884"})},
                   {"approximation.txt", table_file({"nan", "nan", "nan"})}}},
        // Quotient with begin -1, step 0.5: grid -1, -0.5, 0, 0.5, 1; both
        // functions are odd, so the quotient is even: 1/s1, 0.125/s5, 0/0,
        // 0.125/s5, 1/s1. New step 1 gives -1, 0, 1: at -1 the first value;
        // at 0, k = 1/0.5 = 2 and 0 * (v3 - nan) + nan is nan; at 1 the
        // last segment gives v4. The nan again leaves no equation.
        {.name = "QuotientWithBeginMinusOneIsNanAtIndexTwo",
         .input = "-1 1 0.5 3 1",
         .out =
             up_to_menu({"-1", "-0.125", "0", "0.125", "1"},
                        {"-0.841471", "-0.479426", "0", "0.479426", "0.841471"}) +
             combined_part(" division: \n ", {"1.1884", "0.260729", "nan", "0.260729", "1.1884"}) +
             chain_part({"1.1884", "nan", "1.1884"}, "", {"nan", "nan", "nan"}),
         .files = {{"f1.txt", table_file({"-1", "-0.125", "0", "0.125", "1"})},
                   {"f2.txt", table_file({"-0.841471", "-0.479426", "0", "0.479426", "0.841471"})},
                   {"f3.txt", table_file({"1.1884", "0.260729", "nan", "0.260729", "1.1884"})},
                   {"Interpol.txt", table_file({"1.1884", "nan", "1.1884"})},
                   {"approximation.txt", table_file({"nan", "nan", "nan"})}}},
        // Product: 0, 0.125 * s5 = m = 0.0599282, s1. New step 0.25: five
        // points; 0.25 and 0.75 get the means m/2 and (m + s1)/2, 0.5 and 1
        // the old values. Over x = 0, 0.25, ..., 1: Sx = 2.5, Sxx = 1.875,
        // Sy = 2m + 1.5 s1, Sxy = m + 1.375 s1, so a = 3.125 s1 / 3.125 = s1
        // and b = (2m - s1)/5 = -0.144323; the line at 0.25 is
        // 0.25 s1 + b = 0.0660448.
        {.name = "ProductWithItsLabel",
         .input = "0 1 0.5 4 0.25",
         .out = up_to_menu(cubes_0_1, sines_0_1) +
                combined_part(" multiply: \n ", {"0", "0.0599282", "0.841471"}) +
                chain_part({"0", "0.0299641", "0.0599282", "0.4507", "0.841471"},
                           "approximation 0.841471*x-0.144323\n",
                           {"-0.144323", "0.0660448", "0.276413", "0.48678", "0.697148"}),
         .files = {{"f1.txt", table_file(cubes_0_1)},
                   {"f2.txt", table_file(sines_0_1)},
                   {"f3.txt", table_file({"0", "0.0599282", "0.841471"})},
                   {"Interpol.txt",
                    table_file({"0", "0.0299641", "0.0599282", "0.4507", "0.841471"})},
                   {"approximation.txt",
                    table_file({"-0.144323", "0.0660448", "0.276413", "0.48678", "0.697148"})}}},
        // Difference: 0, 0.125 - s5 = -0.354426, 1 - s1 = 0.158529. New step
        // 1: points 0 and 1 with values 0 and w = 0.158529 (the last
        // segment at its own end, exact here). Through two points with the
        // first at (0, 0): Sxy = Sy = w, Sx = Sxx = 1, a = (2w - w)/1 = w,
        // b = (w - w)/2 = 0 exactly, so no equation is printed; the line's
        // values are still listed and saved.
        {.name = "DifferenceWithZeroInterceptPrintsNoEquation",
         .input = "0 1 0.5 2 1",
         .out = up_to_menu(cubes_0_1, sines_0_1) +
                combined_part("", {"0", "-0.354426", "0.158529"}) +
                chain_part({"0", "0.158529"}, "", {"0", "0.158529"}),
         .files = {{"f1.txt", table_file(cubes_0_1)},
                   {"f2.txt", table_file(sines_0_1)},
                   {"f3.txt", table_file({"0", "-0.354426", "0.158529"})},
                   {"Interpol.txt", table_file({"0", "0.158529"})},
                   {"approximation.txt", table_file({"0", "0.158529"})}}},
        // 1.5 at the menu: the integer extraction takes 1 (the sum) and
        // leaves .5, read as the new step. New step 0.5 reproduces the sum
        // 0, u = 0.604426, v = 1.84147; the fit over 0, 0.5, 1 has
        // a = 1.5 v / 1.5 = v and b = (u - v/2)/3 = -0.105437.
        {.name = "MenuAnswerOnePointFiveIsTheSumWithNewStepPointFive",
         .input = "0 1 0.5 1.5",
         .out = up_to_menu(cubes_0_1, sines_0_1) + combined_part("", {"0", "0.604426", "1.84147"}) +
                chain_part({"0", "0.604426", "1.84147"}, "approximation 1.84147*x-0.105437\n",
                           {"-0.105437", "0.815299", "1.73603"}),
         .files = {{"f1.txt", table_file(cubes_0_1)},
                   {"f2.txt", table_file(sines_0_1)},
                   {"f3.txt", table_file({"0", "0.604426", "1.84147"})},
                   {"Interpol.txt", table_file({"0", "0.604426", "1.84147"})},
                   {"approximation.txt", table_file({"-0.105437", "0.815299", "1.73603"})}}},
        // 1e999 as the new step is stored as the largest double: one new
        // point, 0, with the sum's first value 0. One point at x = 0 makes
        // every sum 0, so a and b are 0/0: no equation, the fit is nan.
        {.name = "NewStepBeyondDoubleRangeIsTheLargestDouble",
         .input = "0 1 0.5 1 1e999",
         .out = up_to_menu(cubes_0_1, sines_0_1) + combined_part("", {"0", "0.604426", "1.84147"}) +
                chain_part({"0"}, "", {"nan"}),
         .files = {{"f1.txt", table_file(cubes_0_1)},
                   {"f2.txt", table_file(sines_0_1)},
                   {"f3.txt", table_file({"0", "0.604426", "1.84147"})},
                   {"Interpol.txt", "0 0 \n"},
                   {"approximation.txt", "0 nan \n"}}},
        // Begin equal to end: one point, 0.5, valued 0.125 + s5. The
        // one-point table resamples to its value; the fit at x = 0.5 has
        // exact sums (halving), so both a's numerator and denominator are
        // 0: nan, no equation.
        {.name = "OnePointGrid",
         .input = "0.5 0.5 1 1 1",
         .out = up_to_menu({"0.125"}, {"0.479426"}) + combined_part("", {"0.604426"}) +
                chain_part({"0.604426"}, "", {"nan"}),
         .files = {{"f1.txt", "0 0.125 \n"},
                   {"f2.txt", "0 0.479426 \n"},
                   {"f3.txt", "0 0.604426 \n"},
                   {"Interpol.txt", "0 0.604426 \n"},
                   {"approximation.txt", "0 nan \n"}}},
        // End below begin: (0 - 1)/0.5 + 1 = -1 points is an empty grid.
        // Every table is empty, the empty resampling does not create
        // "Interpol.txt", and the other files are empty.
        {.name = "EndBelowBeginIsAnEmptyGrid",
         .input = "1 0 0.5 1 0.5",
         .out = up_to_menu({}, {}) + combined_part("", {}) + chain_part({}, "", {}),
         .files = {{"f1.txt", ""}, {"f2.txt", ""}, {"f3.txt", ""}, {"approximation.txt", ""}}},
    };
}

INSTANTIATE_TEST_SUITE_P(CompleteRuns, Dialogue, ::testing::ValuesIn(complete_runs()), case_name);

// ---- Grids whose points depend on extended precision -------------------

// The menu answer 0 ends these runs after the two test tables.
std::vector<Case> grids() {
    // (0.9 - 0.2)/0.1 + 1 held extended is 7.99999999999999972 and is
    // stored as 8: 8 points (a double evaluation gives 7.999999999999999
    // and 7 points). The abscissae 0.30000000000000004, 0.6000000000000001
    // and 0.7000000000000001 still print as 0.3, 0.6 and 0.7 to 6 digits.
    const Values cubes_2_9 = {"0.008", "0.027", "0.064", "0.125",
                              "0.216", "0.343", "0.512", "0.729"};
    const Values sines_2_9 = {"0.198669", "0.29552",  "0.389418", "0.479426",
                              "0.564642", "0.644218", "0.717356", "0.783327"};
    // From -1 by 0.1 to 0: 11 points. Abscissa 10 is 10 * 0.1 held extended,
    // 1.0000000000000000555, minus 1: 2^-54 = 5.551115123125783e-17, whose
    // cube is 2^-162 = 1.71057e-049 and whose sine is itself.
    const Values cubes_m1 = {"-1",     "-0.729", "-0.512", "-0.343", "-0.216",      "-0.125",
                             "-0.064", "-0.027", "-0.008", "-0.001", "1.71057e-049"};
    const Values sines_m1 = {"-0.841471", "-0.783327",  "-0.717356",   "-0.644218",
                             "-0.564642", "-0.479426",  "-0.389418",   "-0.29552",
                             "-0.198669", "-0.0998334", "5.55112e-017"};
    return {
        {.name = "FromPointTwoToPointNineByPointOneHasEightPoints",
         .input = "0.2 0.9 0.1 0",
         .out = up_to_menu(cubes_2_9, sines_2_9) + "NOOOOO",
         .files = {{"f1.txt", table_file(cubes_2_9)}, {"f2.txt", table_file(sines_2_9)}}},
        {.name = "AbscissaTenFromMinusOneByPointOneIsNotZero",
         .input = "-1 0 0.1 0",
         .out = up_to_menu(cubes_m1, sines_m1) + "NOOOOO",
         .files = {{"f1.txt", table_file(cubes_m1)}, {"f2.txt", table_file(sines_m1)}}},
    };
}

INSTANTIATE_TEST_SUITE_P(Grids, Dialogue, ::testing::ValuesIn(grids()), case_name);

// ---- One-point products at the hardest arguments of sin x ------------

// "x x 1 4 1" at about 300 of the published cases hardest to round sin x
// (tests/data/sin-hard-cases.txt): a grid of one point, whose product is
// resampled onto one point, so that the fitted line's slope and intercept
// are ratios of the rounding errors of its sums and turn on the last bit
// of sin x. The numbers of each run are those of the model of the dialogue
// with MPFR's sine (tests/tools/one-point-products.sh), so that every
// build, through wine and qemu too, is held to the same bytes.
std::vector<Case> one_point_products() {
    std::ifstream in(TABFUNC_TEST_DATA "/one-point-products.txt");
    std::vector<Case> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        if (f.size() != 6)
            throw std::runtime_error("a line of one-point-products.txt has no six fields: " + line);
        const std::string &x = f[0], &cube = f[1], &sine = f[2], &product = f[3], &fitted = f[5];
        const std::string equation = f[4] == "-" ? "" : f[4] + "\n";
        cases.push_back({.name = "HardSine" + std::to_string(cases.size()),
                         .input = x + " " + x + " 1 4 1",
                         .out = up_to_menu({cube}, {sine}) +
                                combined_part(" multiply: \n ", {product}) +
                                chain_part({product}, equation, {fitted}),
                         .files = {{"f1.txt", table_file({cube})},
                                   {"f2.txt", table_file({sine})},
                                   {"f3.txt", table_file({product})},
                                   {"Interpol.txt", table_file({product})},
                                   {"approximation.txt", table_file({fitted})}}});
    }
    if (cases.size() < 250)
        throw std::runtime_error("one-point-products.txt holds too few cases");
    return cases;
}

INSTANTIATE_TEST_SUITE_P(OnePointProducts, Dialogue, ::testing::ValuesIn(one_point_products()),
                         case_name);

// ---- Menu answers outside 1 to 4 ---------------------------------------

const std::string no_operation_out = up_to_menu(cubes_0_1, sines_0_1) + "NOOOOO";
const Files test_tables_only = {{"f1.txt", table_file(cubes_0_1)},
                                {"f2.txt", table_file(sines_0_1)}};

// Files an earlier complete run left; runs that stop early must leave the
// ones they do not write as they were.
const Files earlier_chain_files = {
    {"f3.txt", "0 7 \n"},
    {"Interpol.txt", "0 7 \n1 8 \n"},
    {"approximation.txt", "0 9 \n"},
};

Files with(Files files, const Files &more) {
    for (const auto &[name, bytes] : more)
        files[name] = bytes;
    return files;
}

std::vector<Case> other_menu_answers() {
    return {
        {.name = "Zero", .input = "0 1 0.5 0", .out = no_operation_out, .files = test_tables_only},
        // Whatever follows the answer is never read.
        {.name = "Five",
         .prepared = earlier_chain_files,
         .input = "0 1 0.5 5 0.3",
         .out = no_operation_out,
         .files = with(test_tables_only, earlier_chain_files)},
        // No digits: the integer extraction stores 0.
        {.name = "WithoutDigits",
         .input = "0 1 0.5 x",
         .out = no_operation_out,
         .files = test_tables_only},
    };
}

INSTANTIATE_TEST_SUITE_P(OtherMenuAnswers, Dialogue, ::testing::ValuesIn(other_menu_answers()),
                         case_name);

// ---- Refused answers -----------------------------------------------------

// Files of an earlier run: the grid's answers are refused before any file
// is opened, so they must stay exactly as they were.
const Files earlier_tables = {{"f1.txt", "0 5 \n"}, {"f2.txt", "0 6 \n"}};

Case grid_refusal(std::string name, std::string input, std::string out, std::string err) {
    return {.name = std::move(name),
            .prepared = earlier_tables,
            .input = std::move(input),
            .out = std::move(out),
            .err = "tabfunc: " + std::move(err) + "\n",
            .status = 1,
            .files = earlier_tables};
}

const std::string begin_prompt = " enter the beginning of the  function ";
const std::string up_to_end_prompt = begin_prompt + "\n enter the end of the  function ";

std::vector<Case> grid_refusals() {
    const std::string not_a_number =
        " is not a number; expected a decimal number such as 0.5 or -2e3";
    const std::string beyond =
        " is beyond the range of double; expected a number of magnitude below 1.8e308";
    const std::string missing = " is missing: the input ended; expected a number";
    const std::string too_many =
        " points; expected at most 2147483647 points: a larger step or a shorter interval";
    return {
        grid_refusal("BeginNotANumber", "x 1 0.5 1 0.3", begin_prompt,
                     "the beginning of the function" + not_a_number),
        grid_refusal("EndNotANumber", "0 - 0.5 1 0.3", up_to_end_prompt,
                     "the end of the function" + not_a_number),
        grid_refusal("StepNotANumber", "0 1 .e1 1 0.3", prompts,
                     "the step of the function" + not_a_number),
        grid_refusal("BeginBeyondDoubleRange", "1e999 1 0.5 1 0.3", begin_prompt,
                     "the beginning of the function" + beyond),
        grid_refusal("EndBeyondDoubleRange", "0 -1e999 0.5 1 0.3", up_to_end_prompt,
                     "the end of the function" + beyond),
        grid_refusal("StepBeyondDoubleRange", "0 1 1e999 1 0.3", prompts,
                     "the step of the function" + beyond),
        grid_refusal("NoAnswersAtAll", "", begin_prompt, "the beginning of the function" + missing),
        grid_refusal("OnlyBlanks", " \n\t\n", begin_prompt,
                     "the beginning of the function" + missing),
        grid_refusal("EndMissing", "0\n", up_to_end_prompt, "the end of the function" + missing),
        grid_refusal("StepMissing", "0 1", prompts, "the step of the function" + missing),
        grid_refusal("StepZero", "0 1 0 1 0.3", prompts,
                     "the step of the function is 0; expected a positive number such as 0.1"),
        grid_refusal("StepNegative", "0 1 -0.5 1 0.3", prompts,
                     "the step of the function is -0.5; expected a positive number such as 0.1"),
        // 1/1e-10 + 1 is 1e10 + 1 points.
        grid_refusal("GridOfTenBillionPoints", "0 1 1e-10 1 0.3", prompts,
                     "the grid from 0 to 1 by 1e-10 has 10000000001" + too_many),
        // The first count past the limit: 2147483647/1 + 1 = 2147483648.
        grid_refusal("GridOneAboveTheLimit", "0 2147483647 1 1 0.3", prompts,
                     "the grid from 0 to 2147483647 by 1 has 2147483648" + too_many),
        // Below the smallest subnormal, 4.9e-324, a number reads as a zero
        // of its sign: the message says what was typed.
        grid_refusal("StepReadsAsZero", "0 1 1e-4950 1 0.3", prompts,
                     "the step of the function, 1e-4950, reads as 0; expected a positive "
                     "number such as 0.1"),
        grid_refusal("StepReadsAsMinusZero", "0 1 -1e-4950 1 0.3", prompts,
                     "the step of the function, -1e-4950, reads as -0; expected a positive "
                     "number such as 0.1"),
        // Standard input is read in pieces of a few kilobytes: the text
        // typed is kept across them, and a message shows its beginning.
        grid_refusal("StepOfThousandsOfDigitsReadsAsZero",
                     "0 1 0." + std::string(5000, '0') + "1 1 0.3", prompts,
                     "the step of the function, 0." + std::string(30, '0') +
                         "... (5003 characters), reads as 0; expected a positive number such "
                         "as 0.1"),
        // Another spelling of the same number is not quoted.
        grid_refusal("StepZeroSpelledWithDigitsAfterThePoint", "0 1 0.000 1 0.3", prompts,
                     "the step of the function is 0; expected a positive number such as 0.1"),
        // 1e308 / 1e-300 + 1 = 1e608 rounds to infinity as a double.
        grid_refusal("GridOfMorePointsThanADoubleHolds", "0 1e308 1e-300 1 0.3", prompts,
                     "the grid from 0 to 1e+308 by 1e-300 has more than 1.8e308" + too_many),
        // The beginning reads as 0; 1e300 / 1 + 1 is 1e300 again, as the 1
        // is far below half a unit in the last place of 1e300.
        grid_refusal("GridWithABeginningThatReadsAsZero", "1e-4950 1e300 1 1 0.3", prompts,
                     "the grid from 1e-4950 (read as 0) to 1e+300 by 1 has 1e+300" + too_many),
    };
}

INSTANTIATE_TEST_SUITE_P(GridRefusals, Dialogue, ::testing::ValuesIn(grid_refusals()), case_name);

// Refusals after the test tables, on the grid 0, 0.5, 1 with the sum.
const std::string sum_up_to_new_step =
    up_to_menu(cubes_0_1, sines_0_1) + combined_part("", {"0", "0.604426", "1.84147"});
const Files sum_table_files =
    with(test_tables_only, {{"f3.txt", "0 0 \n1 0.604426 \n2 1.84147 \n"}});

Case chain_refusal(std::string name, Files prepared, std::string input, std::string out,
                   std::string err, Files files) {
    return {.name = std::move(name),
            .prepared = prepared,
            .input = std::move(input),
            .out = std::move(out),
            .err = "tabfunc: " + std::move(err) + "\n",
            .status = 1,
            .files = with(std::move(files), prepared)};
}

std::vector<Case> later_refusals() {
    const Files earlier_resampling = {{"Interpol.txt", "0 7 \n1 8 \n"},
                                      {"approximation.txt", "0 9 \n"}};
    const std::string positive = "; expected a positive number such as 0.25";
    return {
        // "f1.txt" and "f2.txt" are written, the earlier "f3.txt",
        // "Interpol.txt" and "approximation.txt" are not touched.
        chain_refusal(
            "MenuChoiceMissing", earlier_chain_files, "0 1 0.5", up_to_menu(cubes_0_1, sines_0_1),
            "the menu choice is missing: the input ended; expected 1, 2, 3 or 4", test_tables_only),
        chain_refusal(
            "MenuChoiceMissingAfterBlanks", {}, "0 1 0.5 \n \n", up_to_menu(cubes_0_1, sines_0_1),
            "the menu choice is missing: the input ended; expected 1, 2, 3 or 4", test_tables_only),
        // From here on "f3.txt" is written; "Interpol.txt" is neither
        // created nor appended to and "approximation.txt" is not written.
        chain_refusal("NewStepMissing", {}, "0 1 0.5 1", sum_up_to_new_step,
                      "the new step is missing: the input ended; expected a positive number",
                      sum_table_files),
        chain_refusal("NewStepMissingWithEarlierFiles", earlier_resampling, "0 1 0.5 1\n",
                      sum_up_to_new_step,
                      "the new step is missing: the input ended; expected a positive number",
                      sum_table_files),
        chain_refusal("NewStepWithoutDigits", earlier_resampling, "0 1 0.5 1 x", sum_up_to_new_step,
                      "the new step is not a number" + positive, sum_table_files),
        chain_refusal("NewStepZero", {}, "0 1 0.5 1 0", sum_up_to_new_step,
                      "the new step is 0" + positive, sum_table_files),
        chain_refusal("NewStepNegative", earlier_resampling, "0 1 0.5 1 -0.5", sum_up_to_new_step,
                      "the new step is -0.5" + positive, sum_table_files),
        // A negative number beyond the range is stored as the lowest double,
        // which no message shows: the message says what was typed.
        chain_refusal("NewStepBeyondDoubleRangeNegative", {}, "0 1 0.5 1 -1e999",
                      sum_up_to_new_step,
                      "the new step, -1e999, is beyond the range of double and negative" + positive,
                      sum_table_files),
        chain_refusal("NewStepJustBeyondDoubleRangeNegative", earlier_resampling,
                      "0 1 0.5 1 -1e309", sum_up_to_new_step,
                      "the new step, -1e309, is beyond the range of double and negative" + positive,
                      sum_table_files),
        chain_refusal("NewStepReadsAsZero", earlier_resampling, "0 1 0.5 1 1e-4950",
                      sum_up_to_new_step, "the new step, 1e-4950, reads as 0" + positive,
                      sum_table_files),
        // 1e-320 is the subnormal 2024 * 2^-1074 = 9.99989e-321, whose
        // shortest text is 1e-320 again; 1 / 1e-320 + 1 is about 1e320.
        chain_refusal("NewStepGivingMorePointsThanADoubleHolds", {}, "0 1 0.5 1 1e-320",
                      sum_up_to_new_step,
                      "the new grid from 0 to 1 by 1e-320 has more than 1.8e308 points; "
                      "expected at most 2147483647 points: a larger step or a shorter interval",
                      sum_table_files),
        // Digits beyond what a double holds: the text is another number than
        // the value's shortest text, 1e-10, whose count is that of 1e-10.
        chain_refusal("NewStepWithMoreDigitsThanADoubleHolds", {},
                      "0 1 0.5 1 1.00000000000000000001e-10", sum_up_to_new_step,
                      "the new grid from 0 to 1 by 1.00000000000000000001e-10 (read as 1e-10) "
                      "has 10000000001 points; expected at most 2147483647 points: a larger "
                      "step or a shorter interval",
                      sum_table_files),
        chain_refusal("NewStepGivingTenBillionPoints", earlier_resampling, "0 1 0.5 1 1e-10",
                      sum_up_to_new_step,
                      "the new grid from 0 to 1 by 1e-10 has 10000000001 points; expected at most "
                      "2147483647 points: a larger step or a shorter interval",
                      sum_table_files),
    };
}

INSTANTIATE_TEST_SUITE_P(LaterRefusals, Dialogue, ::testing::ValuesIn(later_refusals()), case_name);

// ---- Runs one after another in the same directory ------------------------

// "Interpol.txt" gathers the lines of both runs, the first run's first;
// the other four files hold the second run's tables only, though they are
// shorter than the first run's.
TEST(TwoRuns, InterpolIsAppendedToAndTheOtherFilesRewritten) {
    TempDir dir;
    run_and_compare(
        dir,
        {.name = "FirstRun", .input = "0 1 0.5 1 0.3", .out = typical_out, .files = typical_files});

    // Grid 0, 0.5; the sum 0, u = 0.604426; new step 0.5 gives the same
    // two points. The line through (0, 0) and (0.5, u): a = 0.5u / 0.25 =
    // 2u, b = (u - 2u * 0.5)/2 = 0 exactly, so no equation is printed.
    run_and_compare(dir,
                    {.name = "SecondRun",
                     .input = "0 0.5 0.5 1 0.5",
                     .out = up_to_menu({"0", "0.125"}, {"0", "0.479426"}) +
                            combined_part("", {"0", "0.604426"}) +
                            chain_part({"0", "0.604426"}, "", {"0", "0.604426"}),
                     .files = {
                         {"f1.txt", "0 0 \n1 0.125 \n"},
                         {"f2.txt", "0 0 \n1 0.479426 \n"},
                         {"f3.txt", "0 0 \n1 0.604426 \n"},
                         {"Interpol.txt", typical_files.at("Interpol.txt") + "0 0 \n1 0.604426 \n"},
                         {"approximation.txt", "0 0 \n1 0.604426 \n"},
                     }});
}

// ---- The steps the dialogue lists ---------------------------------------

// A run whose input ends after k answers has written exactly the files that
// the dialogue's steps put before its (k+1)-th question, the last refused as
// missing: what tabfunc-plot and the page learn from the steps is what a
// run does.
TEST(Steps, ARunWritesTheFilesItsStepsPutBeforeTheFirstQuestionUnanswered) {
    const std::vector<std::string> answers = {"0", "1", "0.5", "1", "0.3"};
    for (std::size_t k = 0; k <= answers.size(); ++k) {
        std::string input;
        for (std::size_t i = 0; i < k; ++i)
            input += answers[i] + " ";
        std::set<std::string> expected;
        std::size_t asked = 0;
        for (const tabfunc::Step &step : tabfunc::steps) {
            if (step.does == tabfunc::Step::Does::ask && asked++ == k)
                break;
            if (step.does == tabfunc::Step::Does::write)
                expected.insert(tabfunc::file_name(step.file));
        }
        TempDir dir;
        const auto result = run_program(dir, input);
        std::set<std::string> written;
        for (const auto &[name, bytes] : result.files)
            written.insert(name);
        EXPECT_EQ(written, expected) << k << " answers";
        EXPECT_EQ(result.status, k == answers.size() ? 0 : 1) << k << " answers";
    }
}

} // namespace
