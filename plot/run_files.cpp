#include "run_files.h"

#include "io/errors.h"
#include "io/message_text.h"
#include "plot_platform.h"
#include "text/numtext.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <future>

namespace tabfunc::plot {

namespace {

const char *const other_answers = "were the files made with other answers?";

// A line of a file as a message can show it: at most 40 bytes, anything
// but printable ASCII as '?'.
std::string shown(const char *from, const char *to) {
    std::string text = "\"";
    const char *stop = to - from > 40 ? from + 40 : to;
    for (const char *p = from; p < stop; ++p)
        text += static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) >= 0x7f
                    ? '?'
                    : *p;
    text += stop < to ? "...\"" : "\"";
    return text;
}

[[noreturn]] void malformed(const std::string &name, long long line, long long index,
                            const char *from, const char *to) {
    const std::string i = std::to_string(index);
    throw Refusal(name + ", line " + std::to_string(line) + ": " + shown(from, to) +
                  " is not a table line; expected the index " + i +
                  ", a space, a number and a space, such as \"" + i + " 0.125 \"");
}

long long count_lines(const char *from, const char *to) {
    const long long ends = std::count(from, to, '\n');
    // A last line without its line end counts too.
    return ends + (from < to && to[-1] != '\n' ? 1 : 0);
}

[[noreturn]] void refuse_reading(const char *name, int error) {
    throw Refusal(std::string("cannot read ") + name + ": " + platform::error_text(error) +
                  "; expected the files of a run of tabfunc in the working directory");
}

std::string read_file(const char *name) {
    std::string bytes;
    const int error = platform::read_whole_file(name, bytes);
    if (error != 0)
        refuse_reading(name, error);
    return bytes;
}

std::string grid_words(const char *grid, double begin, double end, double step) {
    return std::string(grid) + " from " + shortest_text(begin) + " to " + shortest_text(end) +
           " by " + shortest_text(step);
}

// The table in the text [bytes, end) of the file `name`: `points` lines
// "i v " with i from 0, the first of them being the file's line
// `first_line` (counted from 1).
std::vector<double> parse_table(const std::string &name, const char *bytes, const char *end,
                                int points, long long first_line) {
    std::vector<double> values(static_cast<std::size_t>(points));
    const char *p = bytes;
    for (int k = 0; k < points; ++k) {
        const char *line_start = p;
        // Only a refusal needs to know where the line ends.
        auto bad = [&] {
            const char *line_end = static_cast<const char *>(
                std::memchr(line_start, '\n', static_cast<std::size_t>(end - line_start)));
            if (line_end == nullptr)
                line_end = end;
            if (line_end > line_start && line_end[-1] == '\r')
                --line_end;
            malformed(name, first_line + k, k, line_start, line_end);
        };

        // The index: digits only, then one space.
        long long index = 0;
        const char *digits = p;
        while (p < end && *p >= '0' && *p <= '9' && p - digits < 11)
            index = index * 10 + (*p++ - '0');
        if (p == digits || p == end || *p != ' ')
            bad();
        // The value, as the dialogue writes it ("0.125", "1e-006", "nan",
        // "-inf"; from_chars refuses a number beyond the double range,
        // which the dialogue never writes), then one space and the line
        // end, LF or CR LF.
        ++p;
        double v = 0;
        const auto [stop, error] = std::from_chars(p, end, v);
        if (error != std::errc() || stop == end || *stop != ' ')
            bad();
        p = stop + 1;
        if (p < end && *p == '\r')
            ++p;
        if (p == end || *p != '\n')
            bad(); // also a last line cut short
        ++p;
        if (index != k) {
            throw Refusal(name + ", line " + std::to_string(first_line + k) + ": index " +
                          std::to_string(index) + " where " + std::to_string(k) +
                          " was expected; " + other_answers);
        }
        values[static_cast<std::size_t>(k)] = v;
    }
    return values;
}

// A file that holds exactly the table of one grid.
std::vector<double> read_table(const char *name, int points, const std::string &grid) {
    const std::string bytes = read_file(name);
    const char *from = bytes.data();
    const char *to = from + bytes.size();
    const long long lines = count_lines(from, to);
    if (lines != points) {
        throw Refusal(std::string(name) + " holds " + points_text(lines) + "; " + grid + " has " +
                      std::to_string(points) + ": " + other_answers);
    }
    return parse_table(name, from, to, points, 1);
}

// The last `points` lines of the text [from, to), which holds `lines`
// lines and starts at line 1 of the file `name`.
std::vector<double> last_lines(const char *name, const char *from, const char *to, long long lines,
                               int points, const std::string &grid) {
    if (lines < points) {
        throw Refusal(std::string(name) + " holds " + points_text(lines) + "; " + grid + " has " +
                      std::to_string(points) + ": " + other_answers);
    }
    // The last run starts after the first lines - points line ends.
    const char *start = from;
    for (long long skip = lines - points; skip > 0; --skip)
        start = static_cast<const char *>(
                    std::memchr(start, '\n', static_cast<std::size_t>(to - start))) +
                1;
    const long long first_line = lines - points + 1;
    // Its first line must have index 0; said here with what the last run
    // is taken to be.
    long long index = 0;
    const char *p = start;
    while (p < to && *p >= '0' && *p <= '9' && p - start < 11)
        index = index * 10 + (*p++ - '0');
    if (points > 0 && p > start && p < to && *p == ' ' && index != 0) {
        throw Refusal(std::string(name) + ", line " + std::to_string(first_line) + ": index " +
                      std::to_string(index) + " where 0 was expected: " + grid + " has " +
                      std::to_string(points) + " points, and the last run's are the file's last " +
                      std::to_string(points) + " lines; " + other_answers);
    }
    return parse_table(name, start, to, points, first_line);
}

// Interpol.txt: appended to by every run, the last run's `points` lines
// at its end.
std::vector<double> read_last_run(const char *name, int points, const std::string &grid) {
    // The longest line the dialogue writes: an index of 10 digits, a
    // number of 13 characters ("-1.23457e-100"), two spaces and CR LF.
    constexpr std::uint64_t longest_line = 32;
    // Only the end of a file of many runs is read, where the last run's
    // lines are. Anything amiss there is told from the whole file, which
    // gives its line numbers.
    std::string bytes;
    std::uint64_t size = 0;
    int error = platform::read_file_end(
        name, (static_cast<std::uint64_t>(points) + 1) * longest_line, bytes, size);
    if (error == 0 && bytes.size() < size) {
        const char *to = bytes.data() + bytes.size();
        // The end starts within a line: from the next one.
        const char *first_end =
            static_cast<const char *>(std::memchr(bytes.data(), '\n', bytes.size()));
        if (first_end != nullptr) {
            const char *from = first_end + 1;
            const long long lines = count_lines(from, to);
            if (lines >= points) {
                try {
                    return last_lines(name, from, to, lines, points, grid);
                } catch (const Refusal &) {
                    // told below, from the whole file
                }
            }
        }
    }
    if (error == 0)
        bytes = read_file(name);
    else
        refuse_reading(name, error);
    const char *from = bytes.data();
    const char *to = from + bytes.size();
    return last_lines(name, from, to, count_lines(from, to), points, grid);
}

} // namespace

RunTables read_run(const RunAnswers &answers) {
    const int points = answers.points;
    const int new_points = answers.new_points;
    const std::string grid = grid_words("the grid", answers.begin, answers.end, answers.step);
    const std::string new_grid =
        grid_words("the new grid", answers.begin, answers.end, answers.new_step);

    // The files are read and parsed side by side; a refusal is told for
    // the first file in this order that has one, whatever finished first.
    auto table = [&](const char *name, int n, const std::string &g) {
        return std::async(std::launch::async, read_table, name, n, g);
    };
    auto f1 = table("f1.txt", points, grid);
    auto f2 = table("f2.txt", points, grid);
    auto f3 = table("f3.txt", points, grid);
    auto interpol =
        std::async(std::launch::async, read_last_run, "Interpol.txt", new_points, new_grid);
    auto line = table("approximation.txt", new_points, new_grid);

    RunTables run;
    std::exception_ptr refused;
    auto take = [&](std::future<std::vector<double>> &f, std::vector<double> &into) {
        try {
            into = f.get();
        } catch (...) {
            if (!refused)
                refused = std::current_exception();
        }
    };
    take(f1, run.cubes);
    take(f2, run.sines);
    take(f3, run.combined);
    take(interpol, run.resampled);
    take(line, run.line);
    if (refused)
        std::rethrow_exception(refused);
    return run;
}

} // namespace tabfunc::plot
