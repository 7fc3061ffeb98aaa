#include "run_files.h"

#include "io/errors.h"
#include "io/message_text.h"
#include "plot_platform.h"
#include "table/numerics.h"
#include "table/table_line.h"
#include "text/decimal.h"
#include "text/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <string>
#include <string_view>

namespace tabfunc::plot {

namespace {

const char *const other_answers = "were the files made with other answers?";

// The value a number's text reads as, by the text layer's reader.
double read_back(const char *from, const char *to) {
    Decimal d;
    d.read(std::string_view(from, static_cast<std::size_t>(to - from)));
    return d.value();
}

// The lines the run writes for `values`, as a table file holds them, with
// the platform's line ends, made a piece at a time. With `as_shown`, each
// value is replaced by the value its text reads as, which is what the file
// shows.
class TableLines {
  public:
    TableLines(std::vector<double> &values, bool as_shown) : values_(values), shown_(as_shown) {}

    // The next lines, at least `room` bytes' worth or up to the last: the
    // end of what was written at `out`.
    char *next(char *out, std::size_t room) {
        char *const stop = out + room;
        for (; i_ < values_.size() && out < stop; ++i_, index_.next()) {
            double &v = values_[i_];
            char *const number = file_start(out, index_);
            char *const end = write_number(number, v);
            if (shown_ && std::isfinite(v))
                v = read_back(number, end);
            out = file_end(end);
            if (platform::line_end.size() == 2) {
                out[-1] = '\r';
                *out++ = '\n';
            }
        }
        return out;
    }
    bool done() const { return i_ == values_.size(); }

  private:
    std::vector<double> &values_;
    bool shown_;
    std::size_t i_ = 0;
    IndexText index_;
};

// The whole text of `values`' lines.
std::string table_text(std::vector<double> &values, bool as_shown) {
    std::string text;
    TableLines lines(values, as_shown);
    char piece[1 << 16];
    while (!lines.done())
        text.append(piece, static_cast<std::size_t>(lines.next(piece, sizeof piece - 128) - piece));
    return text;
}

// The line of `text` that holds byte `at`, without its line end.
std::string_view line_at(std::string_view text, std::size_t at) {
    const std::size_t start = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
        end = text.size();
    if (end > start && text[end - 1] == '\r')
        --end;
    return text.substr(start, end - start);
}

// The number of line ends in text[0, at).
long long line_number(std::string_view text, std::size_t at) {
    return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
}

[[noreturn]] void refuse_reading(const char *name, int error) {
    throw Refusal(std::string("cannot read ") + name + ": " + platform::error_text(error) +
                  "; expected the files of a run of tabfunc in the working directory");
}

// Where `got` first differs from `want`, both texts of whole lines: the
// message naming the line, `where` saying how the line is counted.
[[noreturn]] void refuse_difference(const char *name, std::string_view got, std::string_view want,
                                    long long first_line, const std::string &where) {
    const auto at = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
    const long long line = first_line + line_number(want, at) - 1;
    const std::string lines = points_text(line_number(want, want.size()) - 1);
    if (at >= got.size() && (got.empty() || got.back() == '\n')) {
        throw Refusal(std::string(name) + " ends after line " + std::to_string(line - 1) + where +
                      ", where the run of these answers writes " + lines + "; " + other_answers);
    }
    if (at >= want.size()) {
        throw Refusal(std::string(name) + " goes on after line " + std::to_string(line - 1) +
                      where + ", where the run of these answers writes " + lines + "; " +
                      other_answers);
    }
    throw Refusal(std::string(name) + ", line " + std::to_string(line) + where + ": \"" +
                  quoted(line_at(got, at)) + "\" where the run of these answers writes \"" +
                  quoted(line_at(want, at)) + "\"; " + other_answers);
}

// A file that must hold exactly the lines of `values`: read a piece at a
// time beside the run's text, never beyond its length and one byte, so
// that a larger file is told as larger. A difference is told from the
// whole text of both.
void check_table(const char *name, std::vector<double> &values, bool as_shown) {
    int fd = -1;
    std::uint64_t size = 0;
    if (const int error = platform::open_to_read(name, fd, size))
        refuse_reading(name, error);
    TableLines lines(values, as_shown);
    constexpr std::size_t piece = 1 << 16;
    static thread_local char want[piece + 128], got[piece + 128];
    std::uint64_t offset = 0;
    bool same = true;
    int error = 0;
    while (same && !lines.done()) {
        const auto n = static_cast<std::size_t>(lines.next(want, piece) - want);
        std::size_t read = 0;
        error = platform::read_at(fd, got, n, offset, read);
        same = error == 0 && read == n && std::memcmp(want, got, n) == 0;
        offset += n;
    }
    std::size_t beyond = 0;
    if (same && error == 0)
        error = platform::read_at(fd, got, 1, offset, beyond);
    platform::close_file(fd);
    if (error != 0)
        refuse_reading(name, error);
    if (same && beyond == 0)
        return;
    // Told from the beginning, from the whole text of both. The values may
    // already be those the file shows (as_shown); their text is the same.
    const std::string text = table_text(values, false);
    std::string file;
    if (const int failed = platform::read_file(name, text.size() + 1, false, file, size))
        refuse_reading(name, failed);
    refuse_difference(name, file, text, 1, "");
}

// Interpol.txt: every run appends its block; the last run's block must be
// the file's end, starting a line of its own.
void check_last_block(const char *name, const std::string &want, int lines) {
    std::string got;
    std::uint64_t size = 0;
    if (const int error = platform::read_file(name, want.size() + 1, true, got, size))
        refuse_reading(name, error);
    const bool whole_lines = got.size() <= want.size() || got.front() == '\n';
    const std::string_view block =
        std::string_view(got).substr(got.size() - std::min(got.size(), want.size()));
    if (block == want && whole_lines)
        return;
    const std::string where = " of the last run's " + points_text(lines) + " at the file's end";
    if (got.size() < want.size()) {
        throw Refusal(std::string(name) + " holds " + std::to_string(size) +
                      " bytes, fewer than the " + std::to_string(want.size()) + " of the " +
                      points_text(lines) + " that the run of these answers appends; " +
                      other_answers);
    }
    if (!whole_lines) {
        // The lines do not line up with the run's: its block is not there.
        const std::string_view last = line_at(got, got.size() - (got.back() == '\n' ? 1 : 0));
        throw Refusal(std::string(name) + " does not end with the " + points_text(lines) +
                      " that the run of these answers appends (its last line is \"" + quoted(last) +
                      "\"); " + other_answers);
    }
    refuse_difference(name, block, want, 1, where);
}

} // namespace

RunTables read_run(const RunAnswers &a) {
    // The run, computed as the dialogue computes it.
    RunTables t;
    const auto n = static_cast<std::size_t>(a.points);
    const auto m = static_cast<std::size_t>(a.new_points);
    t.cubes.resize(n);
    t.sines.resize(n);
    t.combined.resize(n);
    t.resampled.resize(m);
    t.line.resize(m);
    // Each file is held against the run's text on a thread of its own as
    // soon as its table is made, while the next tables are worked out. The
    // report's figures come from the values as the files show them; the
    // picture cannot show their last digits.
    auto check = [](const char *name, std::vector<double> &values, bool as_shown) {
        return std::async(std::launch::async,
                          [name, &values, as_shown] { check_table(name, values, as_shown); });
    };
    auto cubes = std::async(std::launch::async,
                            [&] { tabulate_cube(a.begin, a.step, t.cubes.data(), a.points); });
    tabulate_sine(a.begin, a.step, t.sines.data(), a.points);
    auto f2 = check("f2.txt", t.sines, false);
    cubes.get();
    auto f1 = check("f1.txt", t.cubes, false);
    combine(a.op, t.cubes.data(), t.sines.data(), t.combined.data(), a.points);
    auto f3 = check("f3.txt", t.combined, false);
    resample(t.combined.data(), a.points, a.begin, a.step, a.new_step, t.resampled.data(),
             a.new_points);
    const Line fitted = fit_line(t.resampled.data(), a.new_points, a.begin, a.new_step);
    line_values(fitted, a.begin, a.new_step, t.line.data(), a.new_points);
    auto line = check("approximation.txt", t.line, true);
    auto interpol = std::async(std::launch::async, [&t, &a] {
        check_last_block("Interpol.txt", table_text(t.resampled, true), a.new_points);
    });

    // A refusal is told for the first file in this order that has one,
    // whatever finished first.
    std::exception_ptr refused;
    for (auto *f : {&f1, &f2, &f3, &interpol, &line}) {
        try {
            f->get();
        } catch (...) {
            if (!refused)
                refused = std::current_exception();
        }
    }
    if (refused)
        std::rethrow_exception(refused);
    return t;
}

} // namespace tabfunc::plot
