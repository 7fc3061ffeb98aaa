// The run's files held against its text, in steps: every file opened and,
// for a large run, its size held to what the run's text can take, before
// any table is made; the tables of the construction grid made, each file
// compared with its text a piece at a time and each table drawn, on
// threads of their own, and only the combined table kept; then the
// resampled values, worked out from it, held against the block at
// Interpol.txt's end, and the line fitted to them against
// approximation.txt.

#include "run_files.h"

#include "dialogue/dialogue.h"
#include "dialogue/refusals.h"
#include "files/files.h"
#include "io/errors.h"
#include "io/message_text.h"
#include "io/run_files.h"
#include "picture.h"
#include "plot_platform.h"
#include "table/problem.h"
#include "table/resources.h"
#include "table/slices.h"
#include "table/table_line.h"
#include "tasks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <iterator>
#include <string>
#include <string_view>

namespace tabfunc::plot {

namespace {

// ---- The run's text ---------------------------------------------------------

// The lines the run writes for `n` values, as a table file holds them,
// with the platform's line ends, made a piece at a time.
class TableLines {
  public:
    TableLines(int n, Values value) : n_(n), value_(std::move(value)) {}

    // The next lines, at least `room` bytes' worth or up to the last: the
    // end of what was written at `out`, which has room + 2 max_file_line
    // bytes.
    char *next(char *out, std::size_t room) {
        char *const stop = out + room;
        for (; i_ < n_ && out < stop; ++i_, index_.next()) {
            out = file_line(out, index_, value_(i_));
            if (platform::line_end.size() == 2) {
                out[-1] = '\r';
                *out++ = '\n';
            }
        }
        return out;
    }
    bool done() const { return i_ == n_; }

  private:
    int n_;
    Values value_;
    int i_ = 0;
    IndexText index_;
};

constexpr std::size_t piece_size = 1 << 16;
constexpr std::size_t piece_room = piece_size + 2 * max_file_line;

// The fewest and the most bytes a table of `n` lines takes: each line its
// index, a blank, a value of 1 to 13 characters, a blank and a line end.
std::uint64_t least_bytes(int n) {
    return least_table_bytes(n) + (platform::line_end.size() - 1) * static_cast<std::uint64_t>(n);
}
std::uint64_t most_bytes(int n) {
    return least_bytes(n) + 12 * static_cast<std::uint64_t>(n);
}

// ---- Refusals naming a file ---------------------------------------------

[[noreturn]] void refuse_reading(const char *name, int error) {
    PlotProblem problem(PlotProblem::Kind::unreadable, name);
    problem.error = error;
    throw problem;
}

// ---- A file compared with the run's text ---------------------------------

// A file read beside the text its run writes, a piece at a time from its
// byte `start`, never beyond the text's length and one byte, so that a
// larger file is told as larger. A refusal is made from the bytes
// compared (and, for the rest of the line where they part, the same open
// file), never from a second reading by name.
class Comparison {
  public:
    Comparison(const char *name, platform::Handle fd, std::uint64_t start, int lines,
               bool in_last_block)
        : name_(name), fd_(fd), start_(start), lines_(lines), in_last_block_(in_last_block) {}

    // The next piece of the text, whole lines.
    void piece(const char *want, std::size_t n) {
        static thread_local char got[piece_room + 256];
        std::size_t read = 0;
        if (const int error = platform::read_at(fd_, got, n, start_ + offset_, read))
            refuse_reading(name_, error);
        const std::size_t same =
            static_cast<std::size_t>(std::mismatch(got, got + read, want, want + n).first - got);
        follow(got, same);
        if (same == n)
            return;
        // They part at byte `same` of this piece: the file ended, or the
        // lines differ.
        if (same == read && line_.empty())
            refuse(PlotProblem::Kind::ends_early, line_number_ - 1);
        const std::string_view want_rest(want + same, n - same);
        const std::string wanted =
            line_ + std::string(want_rest.substr(0, want_rest.find('\n') + 1));
        bool goes_on = false;
        const std::string rest = rest_of_line(got + same, read - same, goes_on);
        PlotProblem problem = problem_at(PlotProblem::Kind::line_differs, line_number_);
        problem.found = line_ + rest;
        problem.goes_on = goes_on;
        problem.wanted = wanted;
        throw problem;
    }

    // After the last piece: the file must end there.
    void end() {
        char beyond = 0;
        std::size_t read = 0;
        if (const int error = platform::read_at(fd_, &beyond, 1, start_ + offset_, read))
            refuse_reading(name_, error);
        if (read != 0)
            refuse(PlotProblem::Kind::goes_on, line_number_ - 1);
    }

  private:
    // Takes in `n` bytes that matched: the line count, and the start of the
    // line they end in.
    void follow(const char *bytes, std::size_t n) {
        const char *after_last = bytes + n; // just past the last line end, if any
        while (after_last > bytes && after_last[-1] != '\n')
            --after_last;
        if (after_last == bytes) {
            line_.append(bytes, n);
        } else {
            line_number_ += std::count(bytes, after_last, '\n');
            line_.assign(after_last, bytes + n);
        }
        offset_ += n;
    }

    // The rest of the file's line, at most 256 bytes of it, from the bytes
    // already read (`n` of them at `from`), read on from the same file
    // where it goes past them; `goes_on` when more of it follows.
    std::string rest_of_line(const char *from, std::size_t n, bool &goes_on) {
        constexpr std::size_t most = 256;
        std::string rest(from, std::min(n, most + 1));
        std::uint64_t at = start_ + offset_ + rest.size();
        while (rest.find('\n') == std::string::npos && rest.size() <= most) {
            char more[64];
            std::size_t read = 0;
            if (platform::read_at(fd_, more, sizeof more, at, read) != 0 || read == 0)
                break;
            rest.append(more, read);
            at += read;
        }
        const std::size_t line_end = rest.find('\n');
        goes_on = (line_end == std::string::npos || line_end >= most) && rest.size() > most;
        return goes_on ? rest.substr(0, most) : rest.substr(0, line_end + 1);
    }

    PlotProblem problem_at(PlotProblem::Kind kind, long long line) const {
        PlotProblem problem(kind, name_);
        problem.count = line;
        problem.lines = lines_;
        problem.in_last_block = in_last_block_;
        return problem;
    }
    [[noreturn]] void refuse(PlotProblem::Kind kind, long long line) const {
        throw problem_at(kind, line);
    }

    const char *name_;
    platform::Handle fd_;
    std::uint64_t start_;
    int lines_;
    bool in_last_block_;
    std::uint64_t offset_ = 0;
    long long line_number_ = 1;
    std::string line_; // the matched start of the line they are in
};

// Holds the file at `fd`, from `start`, to the text of `n` values.
void compare(const char *name, platform::Handle fd, std::uint64_t start, int n, const Values &value,
             bool in_last_block = false) {
    Comparison file(name, fd, start, n, in_last_block);
    TableLines lines(n, value);
    static thread_local char want[piece_room];
    while (!lines.done())
        file.piece(want, static_cast<std::size_t>(lines.next(want, piece_size) - want));
    file.end();
}

// ---- The files opened and sized ------------------------------------------

struct OpenFile {
    const char *name = nullptr;
    platform::Handle fd = platform::no_handle;
    std::uint64_t size = 0;
};

class RunFiles {
  public:
    explicit RunFiles(const RunAnswers &a) {
        for (int i = 0; i < file_count; ++i)
            files_[i].name = run_files[i].name;
        for (OpenFile &f : files_) {
            int error = 0;
            const platform::Folder &folder = files::working_folder(error);
            if (error == 0)
                error = files::open_to_read(folder, f.name, f.fd, f.size);
            if (error != 0)
                refuse_reading(f.name, error);
        }
        // Sizes matter where the tables to be made are large: a small run
        // is told more precisely by its first line that differs.
        const std::uint64_t most_points = std::max<std::uint64_t>(
            3 * static_cast<std::uint64_t>(a.points),
            static_cast<std::uint64_t>(a.points) + static_cast<std::uint64_t>(a.new_points));
        if (most_points * sizeof(double) < memory_check_threshold)
            return;
        for (int i = 0; i < file_count; ++i)
            hold_size(files_[i], on_new_grid(RunFile(i)) ? a.new_points : a.points,
                      run_files[i].appended);
    }
    ~RunFiles() {
        for (const OpenFile &f : files_)
            platform::close(f.fd);
    }
    RunFiles(const RunFiles &) = delete;
    RunFiles &operator=(const RunFiles &) = delete;

    OpenFile &file(RunFile f) { return files_[static_cast<int>(f)]; }

  private:
    // A table file of `n` lines (or, appended to, one that ends with them)
    // must have a size its text can have.
    static void hold_size(const OpenFile &f, int n, bool appended) {
        const std::uint64_t least = least_bytes(n), most = most_bytes(n);
        PlotProblem problem(PlotProblem::Kind::too_small, f.name);
        problem.size = f.size;
        problem.lines = n;
        problem.appended = appended;
        if (f.size < least) {
            problem.bound = least;
            throw problem;
        }
        if (!appended && f.size > most) {
            problem.kind = PlotProblem::Kind::too_large;
            problem.bound = most;
            throw problem;
        }
    }

    static constexpr int file_count = static_cast<int>(std::size(run_files));
    OpenFile files_[file_count];
};

// ---- The run ---------------------------------------------------------------

// A table made, then its file compared and it drawn on threads of their
// own; `done` waits for both and gives the table back.
class Tabled {
  public:
    Tabled(const RunAnswers &a, OpenFile &file, std::vector<double> values)
        : values_(std::move(values)) {
        const Values value(values_);
        checked_ = std::async(
            side_by_side, [&a, &file, value] { compare(file.name, file.fd, 0, a.points, value); });
        drawn_ = std::async(side_by_side, [&a, value] {
            return decimate(a.begin, a.step, a.points, value, a.begin, a.end, picture_columns);
        });
    }
    const std::vector<double> &values() const { return values_; }
    // The drawing, once the file is checked; the file's refusal, if any,
    // kept in `refused` (unless it holds one already) and the table handed
    // back in `table`.
    Drawn done(std::exception_ptr &refused, std::vector<double> &table) {
        Drawn d = drawn_.get();
        try {
            checked_.get();
        } catch (...) {
            if (!refused)
                refused = std::current_exception();
        }
        table = std::move(values_);
        return d;
    }

  private:
    std::vector<double> values_;
    std::future<void> checked_;
    std::future<Drawn> drawn_;
};

// Where the last `n` lines of the file begin, counted back from its end,
// where the last line ends with or without its line end; `found` gets the
// lines there are when fewer.
std::uint64_t last_lines_start(const OpenFile &f, int n, long long &found) {
    static thread_local char block[piece_size];
    long long breaks = 0; // line ends before the last line
    for (std::uint64_t at = f.size; at > 0;) {
        const std::uint64_t from = at > piece_size ? at - piece_size : 0;
        std::size_t read = 0;
        if (const int error =
                platform::read_at(f.fd, block, static_cast<std::size_t>(at - from), from, read))
            refuse_reading(f.name, error);
        for (std::size_t i = read; i > 0; --i) {
            if (block[i - 1] == '\n' && from + i != f.size && ++breaks == n) {
                found = n;
                return from + i;
            }
        }
        at = from;
    }
    found = f.size > 0 ? breaks + 1 : 0;
    return 0;
}

// Interpol.txt: every run appends its block; the last run's block of `n`
// lines must be the file's end.
void check_last_block(const OpenFile &f, int n, const Values &resampled) {
    long long found = 0;
    const std::uint64_t start = last_lines_start(f, n, found);
    if (found < n) {
        PlotProblem problem(PlotProblem::Kind::too_few_lines, f.name);
        problem.count = found;
        problem.lines = n;
        throw problem;
    }
    compare(f.name, f.fd, start, n, resampled, true);
}

std::vector<double> table(int n) {
    std::vector<double> t;
    make_table(t, n);
    return t;
}

} // namespace

Values RunTables::resampled() const {
    return Values(resampled_values);
}

Values RunTables::fitted() const {
    return Values(fitted_values);
}

RunTables read_run(const RunAnswers &a) {
    // Step 1: the five files there and of sizes the run's text can have,
    // and the memory for the two tables held at once, before any is made.
    RunFiles files(a);
    require_memory(2, a.points);

    // Step 2: the tables of the construction grid, computed as the dialogue
    // computes them, each checked and drawn while the next is made; the
    // combined table takes the place of sin x's, as in the dialogue. A
    // refusal is told for the first file in this order that has one,
    // whatever finished first.
    RunTables t;
    std::exception_ptr refused[5]; // f1, f2, f3, Interpol.txt, approximation.txt
    std::vector<double> cube_values = table(a.points), sine_values = table(a.points);
    auto cubes_made = std::async(
        side_by_side, [&] { tabulate_cube(a.begin, a.step, cube_values.data(), a.points); });
    tabulate_sine(a.begin, a.step, sine_values.data(), a.points);
    cubes_made.get();
    {
        Tabled cubes(a, files.file(RunFile::cubes), std::move(cube_values));
        Tabled sines(a, files.file(RunFile::sines), std::move(sine_values));
        t.sines = sines.done(refused[1], t.combined_values);
        combine(a.op, cubes.values().data(), t.combined_values.data(), t.combined_values.data(),
                a.points);
        t.cubes = cubes.done(refused[0], cube_values);
    }
    release(cube_values);
    {
        Tabled combined(a, files.file(RunFile::combined), std::move(t.combined_values));
        t.combined = combined.done(refused[2], t.combined_values);
    }

    // Step 3: the resampled values and their line, held against the last
    // block of Interpol.txt and approximation.txt. Both tables are made
    // once, as the dialogue makes them: the report, the picture and the
    // checks each read every value of them.
    make_table(t.resampled_values, a.new_points);
    in_parts(a.new_points, [&](int first, int last) {
        resample(t.combined_values.data(), a.points, a.begin, a.step, a.new_step,
                 t.resampled_values.data(), first, last);
    });
    const Values resampled = t.resampled();
    LineFit fit(a.begin, a.new_step);
    for (int i = 0; i < a.new_points; ++i)
        fit.add(resampled(i));
    t.line = fit.line();
    // The line's values take the place of the combined table, which
    // nothing reads any more.
    release(t.combined_values);
    make_table(t.fitted_values, a.new_points);
    in_parts(a.new_points, [&](int first, int last) {
        line_values(t.line, a.begin, a.new_step, t.fitted_values.data(), first, last);
    });
    const Values fitted = t.fitted();
    auto approximation = std::async(side_by_side, [&] {
        compare(files.file(RunFile::line).name, files.file(RunFile::line).fd, 0, a.new_points,
                fitted);
    });
    try {
        check_last_block(files.file(RunFile::resampled), a.new_points, resampled);
    } catch (...) {
        refused[3] = std::current_exception();
    }
    try {
        approximation.get();
    } catch (...) {
        refused[4] = std::current_exception();
    }
    for (const std::exception_ptr &r : refused)
        if (r)
            std::rethrow_exception(r);
    return t;
}

} // namespace tabfunc::plot
