// Runs tabfunc and the independent plain model side by side on the same
// dialogues, each in its own working directory holding the same files
// beforehand, and requires the same standard output, the same files, the
// same exit status, and standard error that is either empty in both or a
// single "tabfunc: " line in both (the wording of a refusal is free).
//
// The dialogues come from a fixed seed, so a failure is reproducible; the
// first mismatch is reported with its input and the first differing lines.

#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using testing_support::Rng;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

namespace {

struct Dialogue {
    std::string input;
    // Files present in the working directory before the run.
    std::vector<std::pair<std::string, std::string>> before;
};

// The exact decimal m * 10^(exp10 - digits), written either plainly or with
// an exponent, so that the same value reaches the program in several forms.
std::string decimal(Rng &rng, long long m, int digits, int exp10) {
    std::string sign = m < 0 ? "-" : (rng.chance(5) ? "+" : "");
    unsigned long long u = m < 0 ? 0ULL - static_cast<unsigned long long>(m) : m;
    std::string d = std::to_string(u);
    if (exp10 != 0 || rng.chance(15)) {
        // Mantissa digits with the point placed after the first one.
        int e = exp10 - digits + static_cast<int>(d.size()) - 1;
        std::string mant = d.substr(0, 1);
        std::string rest = d.substr(1);
        while (!rest.empty() && rest.back() == '0')
            rest.pop_back();
        if (!rest.empty())
            mant += "." + rest;
        return sign + mant + (rng.chance(50) ? "e" : "E") + std::to_string(e);
    }
    while (static_cast<int>(d.size()) <= digits)
        d = "0" + d;
    std::string whole = d.substr(0, d.size() - digits);
    std::string frac = d.substr(d.size() - digits);
    std::string s = whole;
    if (!frac.empty())
        s += "." + frac;
    if (rng.chance(10) && whole == "0" && !frac.empty())
        s = s.substr(1); // ".5"
    return sign + s;
}

const std::vector<std::string> separators = {" ", " ", "\n", "\n", "\t", "\r\n", "  \n \t"};

std::string join(Rng &rng, const std::vector<std::string> &answers) {
    std::string s;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (i > 0)
            s += rng.pick(separators);
        s += answers[i];
    }
    if (rng.chance(60))
        s += "\n";
    return s;
}

// One generated dialogue: a grid given in decimal steps, so that point
// counts and abscissae fall just below or above whole numbers as the
// decimal-to-binary rounding has it, then a choice and a new step, with
// some answers spoiled and some inputs cut short.
Dialogue attempt(Rng &rng) {
    struct StepForm {
        long long s;
        int digits;
    };
    static const std::vector<StepForm> steps = {
        {1, 1},  {5, 2},   {3, 1},   {1, 3},  {5, 1},  {25, 2}, {1, 0}, {2, 0}, {7, 1}, {1, 2},
        {37, 2}, {333, 3}, {125, 3}, {15, 1}, {45, 3}, {11, 1}, {1, 1}, {5, 2}, {3, 1}, {1, 3}};
    static const std::vector<int> shifts = {0, 0, 0, 0, 0, 0, 0, 0, -5, -3, 3, 6, -20, 100, 103};

    const StepForm sf = rng.pick(steps);
    const int digits = sf.digits + static_cast<int>(rng.range(0, 1));
    const long long s = sf.s * (digits > sf.digits ? 10 : 1);
    const int shift = rng.pick(shifts);

    long long n;
    int r = static_cast<int>(rng.range(0, 99));
    if (r < 6)
        n = rng.range(-6, 0); // empty grids: end at or below begin
    else if (r < 18)
        n = rng.range(1, 3);
    else if (r < 70)
        n = rng.range(4, 40);
    else
        n = rng.range(41, 300);

    long long a = 0;
    if (!rng.chance(15)) {
        long long lim = 3 * s * (rng.chance(50) ? 10 : 1) + 10;
        a = rng.range(-lim, lim);
    }
    if (rng.chance(20))
        a = -(n / 2) * s; // a grid through 0 or near it

    // The end on a ten times finer scale, so that it can sit off the grid.
    long long e10 = 10 * (a + (n - 1) * s);
    static const std::vector<int> offs = {0, 0, 0, 0, 1, -1, 5, -5, 3, 9};
    int off = rng.pick(offs);
    if (off == 5 || off == -5)
        e10 += off * s;
    else
        e10 += off;

    std::string begin = decimal(rng, a, digits, shift);
    std::string end = decimal(rng, e10, digits + 1, shift);
    std::string step = decimal(rng, s, digits, shift);

    std::string choice;
    static const std::vector<std::string> odd_choices = {
        "0", "5", "x", "1.5", "-1", "99999999999", "+2", "3x", "03", "4.0", "-", "2e1", " 1"};
    if (rng.chance(85))
        choice = std::to_string(rng.range(1, 4));
    else
        choice = rng.pick(odd_choices);

    // The new step as a multiple p/100 of the step, so never finer than a
    // tenth of it: the new grid stays small.
    static const std::vector<long long> ratios = {50, 25, 100, 100, 200, 150, 1000,  37,
                                                  10, 75, 33,  99,  101, 300, 100000};
    std::string newstep;
    if (rng.chance(10)) {
        newstep = step; // the very same text
    } else {
        long long p = rng.pick(ratios);
        newstep = decimal(rng, s * p, digits + 2, shift);
    }
    static const std::vector<std::string> odd_steps = {
        "0", "-0.1", "abc", "1e999", "-1e999", "1e-400", "1e", "1e+", ".", "-0", ".5e1", "5."};
    if (rng.chance(10))
        newstep = rng.pick(odd_steps);
    if (rng.chance(3))
        newstep = decimal(rng, s, digits, shift - 15); // far too many points, or few

    // Spoil one of the grid answers now and then.
    static const std::vector<std::string> bad_numbers = {
        "x",    "1e999", "-1e999", "1e-400", "4e-320", ".",    "-",  "1e",    "1e+",
        "0x10", "1,5",   "--1",    "+.5",    "0",      "-0.1", "-0", "1e-300"};
    std::vector<std::string> answers = {begin, end, step, choice, newstep};
    if (rng.chance(10))
        answers[static_cast<std::size_t>(rng.range(0, 2))] = rng.pick(bad_numbers);

    // Cut the input short now and then, possibly in the middle of a number.
    std::string input = join(rng, answers);
    if (rng.chance(8)) {
        std::size_t keep = static_cast<std::size_t>(rng.range(0, 4));
        answers.resize(keep);
        input = join(rng, answers);
    } else if (rng.chance(3)) {
        input = input.substr(
            0, static_cast<std::size_t>(rng.range(0, static_cast<long long>(input.size()))));
    }

    Dialogue d{input, {}};
    if (rng.chance(25))
        d.before.push_back({"Interpol.txt", "0 1 \n1 2.5 \n"});
    if (rng.chance(10)) {
        for (const char *name : {"f1.txt", "f2.txt", "f3.txt", "approximation.txt"})
            d.before.push_back({name, std::string("kept from an earlier run: ") + name + "\n"});
    }
    return d;
}

// A rough reading of the answers, as the stream would take them, only to
// keep generated grids small: a spoiled or cut answer can turn a step of a
// million into a step of one. Where it reads more than the stream would, it
// errs on the side of rejecting the dialogue.
bool small_enough(const std::string &input) {
    const char *p = input.c_str();
    double v[3];
    for (double &x : v) {
        char *e = nullptr;
        x = std::strtod(p, &e);
        if (e == p)
            return true;
        p = e;
    }
    if (!(v[2] > 0))
        return true;
    double n = (v[1] - v[0]) / v[2] + 1;
    if (n > 5000 && n < 3e9)
        return false;
    char *e = nullptr;
    std::strtol(p, &e, 10);
    if (e == p)
        return true;
    p = e;
    double h = std::strtod(p, &e);
    if (e == p || !(h > 0))
        return true;
    double m = (v[1] - v[0]) / h + 1;
    return !(m > 5000 && m < 3e9);
}

Dialogue generate(Rng &rng) {
    for (;;) {
        Dialogue d = attempt(rng);
        if (small_enough(d.input))
            return d;
    }
}

// Dialogues picked by hand for paths the generator reaches only rarely.
std::vector<Dialogue> hand_picked() {
    const std::string old = "0 1 \n1 2.5 \n";
    std::vector<Dialogue> d = {
        {"0 1 0.5 1 0.3", {}},
        {"0 1 0.5 1 0.3", {{"Interpol.txt", old}}},
        {"0\n1\n0.5\n1\n0.25\n", {}},
        {"0.2 0.9 0.1 2 0.1", {}},
        {"0 0.3 0.1 3 0.05", {}},
        {"-1 1 0.1 3 0.1", {}},
        {"-1 0.5 0.5 3 0.5", {}},
        {"0 1 0.05 1 0.05", {}},
        {"0 1 0.1 4 0.05", {}},
        {"2 2 1 1 0.5", {}},          // one point
        {"2 2 1 4 1e999", {}},        // one point, largest step
        {"0 -1 2 1 1e20", {}},        // empty old grid, one new point
        {"1 0.5 1 2 1e300", {}},      // the same, other signs
        {"0 -1 0.5 1 0.5", {}},       // negative count
        {"0 1 0.3 2 1e-12", {}},      // new grid too large
        {"0 2147483647 1 1 1", {}},   // grid one point too large
        {"0 2147483647.5 1 1 1", {}}, // the same, off the grid
        {"0 1 0.5 1.5", {}},          // .5 is the new step
        {"0 1 0.5 4.0", {}},          // .0 is the new step
        {"0 1 0.5 x 0.3", {}},
        {"0 1 0.5 0 0.3", {}},
        {"0 1 0.5 99999999999 0.3", {}},
        {"0 1 0.5", {{"Interpol.txt", old}}},
        {"0 1 0.5 1", {{"Interpol.txt", old}}},
        {"0 1 0.5 1 0", {{"Interpol.txt", old}}},
        {"0 1 0.5 1 -1e999", {}},
        {"0 1 0.5 1 abc", {}},
        {"x", {{"f1.txt", "earlier\n"}}},
        {"0 1e999 0.5 1 0.3", {{"f1.txt", "earlier\n"}}},
        {"0 1 0 1 0.3", {{"f1.txt", "earlier\n"}}},
        {"0 1 -0.5 1 0.3", {}},
        {"1e-400 1 0.5 1 0.3", {}},
        {"4e-320 1 0.5 1 0.3", {}},
        {"0 1 1e-400 1 0.3", {}},
        {"0 1 4e-320 1 0.3", {}},
        {"0x10 1 0.5 1 0.3", {}},
        {"1e 1 0.5 1 0.3", {}},
        {"1e100 1.2e101 1e100 4 1e100", {}},
        {"-1e103 1e103 5e102 3 1e102", {}},
        {"1e-5 2e-5 1e-6 3 3e-7", {}},
        {"-5 5 1 3 1", {}},
        {"0 10 1 2 0.7", {}},
        {"1000 1010 0.5 4 2", {}},
        {"0 1 0.5 1 0.3\r\n", {}},
        {"  0\t1\t0.5\n\n1   0.3  ", {}},
        {"-0 1 0.5 4 0.25", {}}, // negative zero written -0
        {"-0 -0 1 2 1", {}},
        {"-1e308 1e308 1e308 1 1e308", {}}, // sums that overflow in the fit
        {"1e308 1e308 1 4 1", {}},
        {"-1 1 0.5 2 0.5", {}}, // an odd table: intercept near 0
        {"-1 1 0.1 1 0.1", {}},
        {"0 1 1e-5 3 0.01", {}},                      // indices past 99999
        {"0 1 0.01 2 1e-5", {{"Interpol.txt", old}}}, // and in the resampling
    };
    return d;
}

bool refusal_line(const std::string &err) {
    return err.rfind("tabfunc: ", 0) == 0 && err.find('\n') == err.size() - 1;
}

bool stderr_alike(const std::string &a, const std::string &b) {
    return (a.empty() && b.empty()) || (refusal_line(a) && refusal_line(b));
}

std::string visible(const std::string &s) {
    std::string v;
    for (char c : s) {
        if (c == '\n')
            v += "\\n";
        else if (c == '\r')
            v += "\\r";
        else if (c == '\t')
            v += "\\t";
        else
            v += c;
    }
    return v;
}

// The first differing line of two texts, with a little context.
std::string short_diff(const std::string &expected, const std::string &actual) {
    auto e = testing_support::lines_of(expected);
    auto a = testing_support::lines_of(actual);
    std::size_t i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i])
        ++i;
    std::ostringstream s;
    s << "  first difference at line " << i + 1 << "\n";
    for (std::size_t j = i >= 2 ? i - 2 : 0; j < i; ++j)
        s << "    " << visible(e[j]) << "\n";
    for (std::size_t j = i; j < i + 3 && j < e.size(); ++j)
        s << "  - " << visible(e[j]) << "\n";
    for (std::size_t j = i; j < i + 3 && j < a.size(); ++j)
        s << "  + " << visible(a[j]) << "\n";
    return s.str();
}

// Empty when the runs agree; otherwise what differs, model as "-".
std::string compare(const RunResult &model, const RunResult &prog) {
    std::ostringstream s;
    if (model.timed_out || prog.timed_out)
        s << "timed out: model " << model.timed_out << ", program " << prog.timed_out << "\n";
    if (model.status != prog.status || model.signal != prog.signal)
        s << "exit: model status " << model.status << " signal " << model.signal
          << ", program status " << prog.status << " signal " << prog.signal << "\n";
    if (!stderr_alike(model.err, prog.err))
        s << "stderr: model \"" << visible(model.err) << "\", program \"" << visible(prog.err)
          << "\"\n";
    if (model.out != prog.out)
        s << "stdout differs\n" << short_diff(model.out, prog.out);
    for (const auto &[name, bytes] : model.files) {
        auto it = prog.files.find(name);
        if (it == prog.files.end())
            s << "file " << name << " missing from the program's run\n";
        else if (it->second != bytes)
            s << "file " << name << " differs\n" << short_diff(bytes, it->second);
    }
    for (const auto &[name, bytes] : prog.files) {
        if (model.files.find(name) == model.files.end())
            s << "file " << name << " left by the program only\n";
    }
    return s.str();
}

// Runs every dialogue on both; reports the first mismatch in full and how
// many there were.
void run_all(const std::vector<Dialogue> &dialogues) {
    RunOptions model_options;
    // Another build of the model (for the platform of the program under
    // test) can be set from outside, as the program itself can.
    const char *model = std::getenv("TABFUNC_MODEL");
    model_options.program = model != nullptr && *model != '\0' ? model : TABFUNC_MODEL;
    int mismatches = 0;
    std::string first;
    std::vector<std::string> others;
    for (const Dialogue &d : dialogues) {
        TempDir model_dir, prog_dir;
        for (const auto &[name, bytes] : d.before) {
            model_dir.plant(name, bytes);
            prog_dir.plant(name, bytes);
        }
        RunResult m = testing_support::run_program(model_dir, d.input, model_options);
        RunResult p = testing_support::run_program(prog_dir, d.input);
        std::string diff = compare(m, p);
        if (diff.empty())
            continue;
        ++mismatches;
        std::string files;
        for (const auto &[name, bytes] : d.before)
            files += " " + name;
        std::string head = "input \"" + visible(d.input) + "\"" +
                           (files.empty() ? "" : ", files before:" + files) + "\n";
        if (first.empty())
            first = head + diff;
        else if (others.size() < 10)
            others.push_back(head);
    }
    std::string more;
    for (const auto &o : others)
        more += "  also " + o;
    EXPECT_EQ(mismatches, 0) << "of " << dialogues.size() << " dialogues; the first:\n"
                             << first << more;
}

// Fewer under the sanitizers and through a runner such as wine or qemu,
// where every start is slow.
const int generated_count = (testing_support::sanitized         ? 250
                             : testing_support::runs_directly() ? 800
                                                                : 200) /
                            testing_support::scale_down();

TEST(Differential, HandPickedDialoguesMatchTheModel) {
    run_all(hand_picked());
}

TEST(Differential, GeneratedDialoguesMatchTheModel) {
    Rng rng(20240611);
    std::vector<Dialogue> dialogues;
    for (int i = 0; i < generated_count; ++i)
        dialogues.push_back(generate(rng));
    run_all(dialogues);
}

} // namespace
