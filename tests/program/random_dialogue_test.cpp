// The program against generated answer streams: numbers of every magnitude
// and sign in many spellings, garbage bytes, very long tokens, odd blanks,
// input ending at every answer and inside a token. Whatever comes in, each
// run must end by itself with status 0 or 1, never by a signal; status 1
// comes with exactly one "tabfunc: " line on standard error and status 0
// with none; every file left is a well-formed table.
//
// The generator is seeded and self-contained (no library distributions),
// so a failing case is the same on every machine; its input is printed as
// a shell command that replays it. Grids are kept to a few thousand points
// so that thousands of runs take well under a minute.

#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using testing_support::RunOptions;
using testing_support::RunResult;

using testing_support::Rng;
using testing_support::sanitized;

namespace {

// Runs per shard; the shards are separate tests so that ctest can run
// them side by side. Sanitized runs are slow to start, and so are runs
// through a runner (each start of wine costs a tenth of a second).
constexpr int shards = 4;
const int runs_per_shard = sanitized ? 75 : testing_support::runs_directly() ? 800 : 150;
constexpr std::uint64_t base_seed = 0x7ab1f00d2024ull;

// A grid is kept when it has at most this many points; larger ones are
// generated only far beyond the 32-bit count, where they are refused at
// once.
constexpr long double max_small_grid = 3000;
constexpr long double min_refused_grid = 1e11;

std::string format(const char *fmt, double v, int precision) {
    char text[512];
    std::snprintf(text, sizeof text, fmt, precision, v);
    return text;
}

// A double spelled in one of the ways a user might: %g, %e or %f at some
// precision, sometimes with a plus sign, a leading point or a trailing one.
std::string spell(Rng &rng, double v) {
    std::string s;
    switch (rng.range(0, 3)) {
    case 0:
        s = format("%.*g", v, static_cast<int>(rng.range(1, 17)));
        break;
    case 1:
        s = format("%.*e", v, static_cast<int>(rng.range(0, 20)));
        break;
    case 2:
        s = std::fabs(v) < 1e15 ? format("%.*f", v, static_cast<int>(rng.range(0, 12)))
                                : format("%.*g", v, 17);
        break;
    default:
        s = format("%.*G", v, 17);
        break;
    }
    if (s.size() > 1 && s[0] == '0' && s[1] == '.' && rng.chance(30))
        s.erase(0, 1); // .25
    else if (s[0] != '-' && rng.chance(10))
        s.insert(0, "+");
    return s;
}

// A value of any magnitude and sign.
double any_number(Rng &rng) {
    switch (rng.range(0, 5)) {
    case 0:
        return static_cast<double>(rng.range(-10, 10));
    case 1:
        return (rng.unit() * 2 - 1) * 10;
    case 2:
        return std::ldexp(rng.unit() * 2 - 1, static_cast<int>(rng.range(-1074, 1024)));
    case 3:
        return std::pow(10.0, static_cast<double>(rng.range(-320, 308))) *
               (rng.chance(50) ? 1 : -1);
    case 4: {
        static const double special[] = {0.0,
                                         -0.0,
                                         std::numeric_limits<double>::max(),
                                         -std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::min(),
                                         std::numeric_limits<double>::denorm_min(),
                                         2147483647.0,
                                         -2147483648.0,
                                         0.1,
                                         1e-9};
        return special[rng.range(0, 9)];
    }
    default:
        return (rng.unit() * 2 - 1) * 1e6;
    }
}

// A positive step of any magnitude.
double any_step(Rng &rng) {
    switch (rng.range(0, 3)) {
    case 0:
        return 0.5 * static_cast<double>(rng.range(1, 4));
    case 1:
        return std::pow(10.0, static_cast<double>(rng.range(-6, 3)));
    case 2:
        return std::ldexp(0.5 + rng.unit() / 2, static_cast<int>(rng.range(-1070, 1020)));
    default:
        return rng.unit() * 10 + 1e-3;
    }
}

long double grid_size(double lo, double hi, double h) {
    return (static_cast<long double>(hi) - lo) / h + 1;
}

bool manageable(long double points) {
    return !(points > max_small_grid && points < min_refused_grid);
}

bool is_blank(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string long_token(Rng &rng) {
    const auto n = static_cast<std::size_t>(rng.range(300, 20000));
    switch (rng.range(0, 4)) {
    case 0:
        return std::string(n, '0') + "1"; // 1 after many zeros
    case 1:
        return "1" + std::string(n, '0'); // far beyond the double range
    case 2:
        return "0." + std::string(n, '0') + "1"; // below the smallest double
    case 3: {
        std::string s(n, '7');
        s[n / 2] = '.';
        return s;
    }
    default:
        return std::string(n, 'q');
    }
}

std::string garbage(Rng &rng) {
    // Each either cannot begin a number, or is a number followed by
    // something that cannot: the run stops at it or at the next answer.
    static const char *const words[] = {"x",   "nan", "inf",      "-inf", "0x1p3", "1e",
                                        "--5", "+-1", ".",        "-",    "e5",    "1,5",
                                        "1e+", "..",  "0.5e-",    "\xff", "\x01",  "one",
                                        "1/2", "5e-", "\xc3\xa9", "%d",   "3x",    "7_000"};
    if (rng.chance(60))
        return words[rng.range(0, sizeof words / sizeof *words - 1)];
    // Random bytes, the first of which cannot begin a number.
    std::string s;
    const auto n = rng.range(1, 12);
    for (long long i = 0; i < n; ++i) {
        char c;
        do
            c = static_cast<char>(rng.range(0, 255));
        while (is_blank(c) ||
               (i == 0 && std::string_view("0123456789+-.").find(c) != std::string_view::npos));
        s.push_back(c);
    }
    return s;
}

std::string blank(Rng &rng) {
    static const char *const blanks[] = {" ", " ", "\n", "\t", "\r\n", "  \n ", "\v", "\f"};
    return blanks[rng.range(0, 7)];
}

std::string menu_answer(Rng &rng) {
    static const char *const odd[] = {"0",  "5", "-1", "99999999999", "-99999999999",
                                      "+2", "x", "04", "3x",          "1e1"};
    if (rng.chance(85))
        return std::to_string(rng.range(1, 4));
    return odd[rng.range(0, 9)];
}

// The answers of one dialogue: begin, end, step, menu choice, new step,
// each sometimes replaced by something hostile; sometimes followed by
// more; sometimes cut short after any answer or inside one.
std::string candidate(Rng &rng) {
    double step = any_step(rng);
    double begin = any_number(rng);
    double end = begin + step * static_cast<double>(rng.range(-3, 2000));
    if (!manageable(grid_size(begin, end, step))) {
        begin = static_cast<double>(rng.range(-100, 100));
        step = 0.25;
        end = begin + 0.25 * static_cast<double>(rng.range(0, 400));
    }
    if (rng.chance(5))
        step = -step;
    else if (rng.chance(3))
        step = 0;
    else if (rng.chance(3))
        step = (std::fabs(end - begin) + 1) * 1e-13; // refused: too many points

    double new_step;
    if (rng.chance(75) && end > begin)
        new_step = (end - begin) / static_cast<double>(rng.range(1, 2000));
    else
        new_step = any_step(rng);
    if (!manageable(grid_size(begin, end, new_step)))
        new_step = end > begin ? (end - begin) / 7 : 1;
    if (rng.chance(5))
        new_step = -new_step;
    else if (rng.chance(3))
        new_step = 0;

    std::vector<std::string> tokens = {spell(rng, begin), spell(rng, end), spell(rng, step),
                                       menu_answer(rng), spell(rng, new_step)};
    if (rng.chance(5))
        tokens[4] = "1" + std::string(400, '0'); // beyond the range: the largest double
    // Hostile answers where a number is expected. Only positions before
    // the new step may shift how the later answers are read, and those
    // are then refused or small.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (rng.chance(3))
            tokens[i] = garbage(rng);
        else if (rng.chance(2))
            tokens[i] = long_token(rng);
    }
    if (rng.chance(10))
        tokens.push_back(rng.chance(50) ? garbage(rng) : spell(rng, any_number(rng)));
    if (rng.chance(12))
        tokens.resize(static_cast<std::size_t>(rng.range(0, 4)));

    std::string in;
    if (rng.chance(20))
        in += blank(rng);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0)
            in += blank(rng);
        in += tokens[i];
    }
    if (rng.chance(50))
        in += rng.chance(80) ? "\n" : blank(rng);
    if (rng.chance(5) && !in.empty())
        in.resize(static_cast<std::size_t>(rng.range(0, static_cast<long long>(in.size()) - 1)));
    return in;
}

// How far the program gets with `in`, read as the stream extraction reads
// it, told conservatively: false when a grid it would build may be neither
// small nor refused at once. A token that strtod cannot read whole is
// taken to stop the run, which the garbage above makes sure of; strtod
// reads more (hex, inf, nan) than the stream, after which the stream stops.
bool stays_small(const std::string &in) {
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < in.size();) {
        while (i < in.size() && is_blank(in[i]))
            ++i;
        std::size_t j = i;
        while (j < in.size() && !is_blank(in[j]))
            ++j;
        if (j > i)
            tokens.push_back(in.substr(i, j - i));
        i = j;
    }
    auto number = [&](std::size_t i, bool largest_for_overflow, double &v) {
        if (i >= tokens.size())
            return false;
        const char *text = tokens[i].c_str();
        char *stop = nullptr;
        v = std::strtod(text, &stop);
        if (stop == text || *stop != '\0')
            return false;
        if (std::isinf(v)) {
            if (!largest_for_overflow)
                return false;
            v = std::numeric_limits<double>::max();
        }
        return true;
    };
    double begin, end, step;
    if (!number(0, false, begin) || !number(1, false, end) || !number(2, false, step) ||
        !(step > 0))
        return true;
    if (!manageable(grid_size(begin, end, step)))
        return false;
    if (grid_size(begin, end, step) > 2147483647.0L || tokens.size() < 4)
        return true;
    const char *menu = tokens[3].c_str();
    char *rest = nullptr;
    const long choice = std::strtol(menu, &rest, 10);
    if (rest == menu || choice < 1 || choice > 4)
        return true; // "NOOOOO"
    if (*rest != '\0')
        return std::string_view("0123456789+-.").find(*rest) == std::string_view::npos;
    double new_step;
    if (!number(4, true, new_step) || !(new_step > 0))
        return true;
    return manageable(grid_size(begin, end, new_step));
}

std::string answers(Rng &rng) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string in = candidate(rng);
        if (stays_small(in))
            return in;
    }
    return "0 1 0.5 1 0.3";
}

// The input as a shell command that feeds it to the program again.
std::string replay(const std::string &in) {
    std::string s = "printf '";
    for (unsigned char c : in) {
        if (c >= 0x20 && c < 0x7f && c != '\'' && c != '\\' && c != '%') {
            s.push_back(static_cast<char>(c));
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            s += esc;
        }
    }
    return s + "' | tabfunc";
}

bool is_number_text(const std::string &v) {
    if (v == "nan" || v == "inf" || v == "-inf")
        return true;
    std::size_t i = v[0] == '-' ? 1 : 0;
    const std::size_t digits_from = i;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])))
        ++i;
    if (i == digits_from)
        return false;
    if (i < v.size() && v[i] == '.') {
        const std::size_t from = ++i;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])))
            ++i;
        if (i == from || v[i - 1] == '0')
            return false; // a bare point or a trailing zero
    }
    if (i < v.size() && v[i] == 'e') {
        if (++i >= v.size() || (v[i] != '+' && v[i] != '-'))
            return false;
        const std::size_t from = ++i;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])))
            ++i;
        if (i - from < 3)
            return false;
    }
    return i == v.size();
}

// Lines "i v " with i counting from 0; the number of lines, or -1 and a
// reason.
long table_lines(const std::string &bytes, std::string &why) {
    std::istringstream in(bytes);
    long n = 0;
    std::string line;
    while (std::getline(in, line)) {
        const std::string index = std::to_string(n);
        if (line.size() < index.size() + 3 || line.compare(0, index.size(), index) != 0 ||
            line[index.size()] != ' ' || line.back() != ' ') {
            why = "line " + std::to_string(n) + " is \"" + line + "\"";
            return -1;
        }
        const std::string v = line.substr(index.size() + 1, line.size() - index.size() - 2);
        if (!is_number_text(v)) {
            why = "line " + std::to_string(n) + " has the value \"" + v + "\"";
            return -1;
        }
        ++n;
    }
    if (!bytes.empty() && bytes.back() != '\n') {
        why = "the last line has no line end";
        return -1;
    }
    return n;
}

// Everything wrong with one run, or an empty text.
std::string check(const RunResult &r) {
    std::ostringstream bad;
    if (r.timed_out)
        bad << "did not end by itself (killed after the timeout)\n";
    if (r.signal != 0)
        bad << "ended by signal " << r.signal << "\n";
    if (r.status != 0 && r.status != 1 && !r.timed_out && r.signal == 0)
        bad << "exit status " << r.status << "\n";
    if (r.status == 0 && !r.err.empty())
        bad << "status 0 with standard error \"" << r.err << "\"\n";
    if (r.status == 1) {
        const bool one_line = r.err.size() > 9 && r.err.compare(0, 9, "tabfunc: ") == 0 &&
                              r.err.find('\n') == r.err.size() - 1;
        if (!one_line)
            bad << "status 1 without exactly one \"tabfunc: \" line on standard error: \"" << r.err
                << "\"\n";
    }
    if (r.out.compare(0, 38, " enter the beginning of the  function ") != 0)
        bad << "standard output does not begin with the first prompt\n";
    if (r.status == 0 && !r.out.ends_with("end of appox") && !r.out.ends_with("NOOOOO"))
        bad << "status 0 but standard output ends neither with end of appox nor NOOOOO\n";

    std::map<std::string, long> lines;
    for (const auto &[name, bytes] : r.files) {
        std::string why;
        lines[name] = table_lines(bytes, why);
        if (lines[name] < 0)
            bad << name << " is not a table: " << why << "\n";
    }
    auto count = [&](const char *name) {
        auto it = lines.find(name);
        return it == lines.end() ? -2 : it->second;
    };
    if (count("f1.txt") != count("f2.txt"))
        bad << "f1.txt and f2.txt differ in length\n";
    if (count("f3.txt") != -2 && count("f3.txt") != count("f1.txt"))
        bad << "f3.txt and f1.txt differ in length\n";
    if (count("approximation.txt") != -2 &&
        std::max(count("Interpol.txt"), 0L) != count("approximation.txt"))
        bad << "Interpol.txt and approximation.txt differ in length\n";
    if (r.status == 0 && r.out.ends_with("end of appox") && count("approximation.txt") < 0)
        bad << "a complete run left no approximation.txt\n";
    return bad.str();
}

class RandomDialogue : public testing::TestWithParam<int> {};

TEST_P(RandomDialogue, EveryRunEndsByItselfWithStatusZeroOrOneAndSaysWhy) {
    const int shard = GetParam();
    RunOptions options;
    options.timeout_seconds = 10;
    // Keeps a generator mistake from eating the machine's memory; a
    // sanitized program cannot start under such a limit.
    // A runner such as wine needs more than that for itself.
    if (!sanitized && testing_support::runs_directly())
        options.address_space_bytes = 1ull << 30;
    int failures = 0;
    // How the runs ended, to show what the generated inputs reach.
    std::map<std::string, int> endings;
    const int runs = runs_per_shard / testing_support::scale_down();
    for (int i = 0; i < runs && failures < 5; ++i) {
        const int n = shard * runs_per_shard + i;
        Rng rng(base_seed + static_cast<std::uint64_t>(n));
        const std::string in = answers(rng);
        const RunResult r = testing_support::run_program(in, options);
        const std::string bad = check(r);
        if (r.status == 0)
            ++endings[r.out.ends_with("NOOOOO") ? "NOOOOO" : "complete"];
        else if (r.status == 1)
            ++endings[r.err.substr(
                0, std::min(r.err.find_first_of("0123456789-;", 9), r.err.size() - 1))];
        if (!bad.empty()) {
            ++failures;
            ADD_FAILURE() << "case " << n << ": " << bad << "replay: " << replay(in)
                          << "\nstandard error: " << r.err;
        }
    }
    for (const auto &[ending, runs] : endings)
        std::printf("%6d  %s\n", runs, ending.c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomDialogue, testing::Range(0, shards));

} // namespace
