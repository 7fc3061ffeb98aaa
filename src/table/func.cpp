#include "table/func.h"

#include "io/answers.h"
#include "io/run_files.h"
#include "io/textout.h"
#include "table/grid.h"
#include "table/problem.h"
#include "table/resources.h"
#include "table/slices.h"
#include "table/table_line.h"
#include "text/numtext.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace tabfunc {

namespace {

// One point's lines, as `listed` and `saved` say: its listing at `line`,
// followed by `ends` line ends, and its table file line at `piece`, each
// pointer moved past what it wrote. Where both are written the value is
// formatted once and stored in both straight from registers. Which lines
// are written is settled once for the table, not at each of its points.
template <bool listed, bool saved>
inline void put_point(double v, const IndexText &index, int ends, char *&line, char *&piece) {
    if constexpr (listed && saved) {
        line = list_start(line, index);
        piece = file_start(piece, index);
        const int size = write_number_twice(v, line, piece);
        line = list_end(line + size, ends);
        piece = file_end(piece + size);
    } else if constexpr (listed) {
        line = list_end(write_number(list_start(line, index), v), ends);
    } else {
        piece = file_line(piece, index, v);
    }
}

// The table's lines straight into the console (`out`) and `file`.
template <bool listed, bool saved>
void write_lines_to(const double *table, int n, int ends, TextOut *out, TextOut *file) {
    IndexText index;
    for (int i = 0; i < n; ++i, index.next()) {
        char *line = listed ? out->reserve() : nullptr;
        char *piece = saved ? file->reserve() : nullptr;
        put_point<listed, saved>(table[i], index, ends, line, piece);
        if constexpr (listed)
            out->commit(line);
        if constexpr (saved)
            file->commit(piece);
    }
}

// The lines of the points [first, last) in `text`.
template <bool listed, bool saved>
void make_slice(const double *table, int first, int last, int ends, SliceText &text) {
    constexpr int max_list_line = 18 + number_text_max;
    const auto n = static_cast<std::size_t>(last - first);
    if (listed && text.listed.size() < n * max_list_line)
        text.listed.resize(n * max_list_line);
    if (saved && text.saved.size() < n * max_file_line)
        text.saved.resize(n * max_file_line);
    char *line = text.listed.data(), *piece = text.saved.data();
    IndexText index(static_cast<std::uint32_t>(first));
    for (int i = first; i < last; ++i, index.next())
        put_point<listed, saved>(table[i], index, ends, line, piece);
    text.listed_size = static_cast<std::size_t>(line - text.listed.data());
    text.saved_size = static_cast<std::size_t>(piece - text.saved.data());
}

// A long table's lines made in slices beside the program's thread, a
// short one's (or where there are no helpers) on it.
template <bool listed, bool saved>
void write_table(const double *table, int n, int ends, TextOut *out, TextOut *file) {
    const bool sliced = in_slices(
        n,
        [=](int first, int last, SliceText &text) {
            make_slice<listed, saved>(table, first, last, ends, text);
        },
        [=](const SliceText &text) {
            if constexpr (listed)
                out->write(text.listed_text());
            if constexpr (saved)
                file->write(text.saved_text());
        });
    if (!sliced)
        write_lines_to<listed, saved>(table, n, ends, out, file);
}

// The table's lines, either of `out` and `file` left out where it is null.
void write_lines(const double *table, int n, int ends, TextOut *out, TextOut *file) {
    if (out != nullptr && file != nullptr)
        write_table<true, true>(table, n, ends, out, file);
    else if (out != nullptr)
        write_table<true, false>(table, n, ends, out, file);
    else if (file != nullptr)
        write_table<false, true>(table, n, ends, out, file);
}

} // namespace

func::func(double begin_, double end_, double step_)
    : points(grid_points(begin_, end_, step_)), begin(begin_), end(end_), step(step_),
      count(grid_size(begin_, end_, step_)) {}

func func::with_table(double begin_, double step_, std::vector<double> table) {
    func r(begin_, begin_, step_);
    r.count = static_cast<int>(table.size());
    r.points = static_cast<double>(table.size());
    r.end = r.count > 0 ? r.abscissa(r.count - 1) : begin_;
    r.values = std::move(table);
    return r;
}

double func::abscissa(std::int64_t i) const {
    return tabfunc::abscissa(begin, step, i);
}

void func::massiv1() {
    make_table(values, count);
    in_parts(count,
             [&](int first, int last) { tabulate_cube(begin, step, values.data(), first, last); });
    console().write("y=x^3 \n");
}

void func::massiv2() {
    make_table(values, count);
    in_parts(count,
             [&](int first, int last) { tabulate_sine(begin, step, values.data(), first, last); });
    console().write("y=sin(x) \n");
}

void func::output() {
    write_lines(values.data(), count, 1, &console(), nullptr);
}

void func::SaveFile(const char *name) {
    TextOut file;
    file.open_replace(name);
    write_lines(values.data(), count, 1, nullptr, &file);
    file.close();
}

void func::list_and_save(const char *name, std::string_view after_listing) {
    // The console gets the same bytes as output() followed by
    // `after_listing`, the file the same bytes as SaveFile(name).
    TextOut file;
    file.open_replace(name);
    write_lines(values.data(), count, 1, &console(), &file);
    console().write(after_listing);
    file.close();
}

func func::operator+(func other) {
    return chain(Operation::sum, other);
}
func func::operator-(func other) {
    return chain(Operation::difference, other);
}
func func::operator/(func other) {
    return chain(Operation::quotient, other);
}
func func::operator*(func other) {
    return chain(Operation::product, other);
}

func func::chain(Operation op, func &other) {
    // The record handed back covers this grid and has no table.
    func returned(begin, end, step);

    // Combined point by point in IEEE arithmetic: x/0 is infinite, 0/0 is
    // NaN. Only the right operand's length is looked at, so that no value
    // past its end is ever read.
    if (other.values.size() < values.size())
        throw std::invalid_argument(
            "func: the right operand's table is shorter than the left one's");
    // The combined table is built in the storage of the right operand's
    // table, value by value over the very element it replaces: `other` is
    // this call's own copy and nothing reads it afterwards, and a large run
    // is spared allocating and clearing one more table.
    combined = std::move(other.values);
    combined.resize(static_cast<std::size_t>(count));
    combine(op, values.data(), combined.data(), combined.data(), count);

    // Only the quotient and the product have a label.
    if (op == Operation::quotient)
        console().write(" division: \n ");
    else if (op == Operation::product)
        console().write(" multiply: \n ");

    values = std::move(combined);
    release(combined);

    require_disk({{file_name(RunFile::combined), false}}, count);
    list_and_save(file_name(RunFile::combined), "");
    const Answer answer = ask(AnswerName::new_step);
    newstep = answer.value;
    // The new grid is counted, and refused with the answer as typed, before
    // anything of the resampling is written or allocated.
    int m = 0;
    try {
        m = new_grid_size(begin, end, newstep);
        require_disk({{file_name(RunFile::resampled), true}, {file_name(RunFile::line), false}}, m);
    } catch (TableProblem &problem) {
        problem.typed_step = answer.typed;
        problem.step_typed = true;
        throw;
    }
    console().write("interpolation: ");
    resample_onto(begin, newstep, m);
    console().write(" approximation: ");
    approximation(begin, end, newstep);
    return returned;
}

void func::interpolation(double x0, double x1, double h) {
    resample_onto(x0, h, new_grid_size(x0, x1, h));
}

void func::resample_onto(double x0, double h, int m) {
    make_table(result, m);
    // The new values are listed and appended after the whole table is
    // computed, which leaves the files exactly as listing each point right
    // after its computation would, and lets the arithmetic of neighbouring
    // points overlap. The old grid is taken to start at x0 with this
    // record's step.
    in_parts(m, [&](int first, int last) {
        resample(values.data(), count, x0, step, h, result.data(), first, last);
    });

    // Each value on the console followed by an empty line, and appended to
    // "Interpol.txt", which is opened only when there is a point to write,
    // so that an absent file is not created.
    TextOut &out = console();
    TextOut file;
    if (m > 0)
        file.open_append(file_name(RunFile::resampled));
    write_lines(result.data(), m, 2, &out, &file);
    file.close();

    count = m;
    values = std::move(result);
    release(result);

    out.write("end of interpol");
}

void func::approximation(double x0, double /*x1*/, double h) {
    const Line line = fit_line(values.data(), count, x0, h);
    const double a = line.a;
    const double b = line.b;

    // The equation is printed unless b is zero or NaN.
    TextOut &out = console();
    if (b > 0 || b < 0) {
        char *p = out.reserve();
        std::memcpy(p, "approximation ", 14);
        p = write_number(p + 14, a);
        std::memcpy(p, b > 0 ? "*x+" : "*x", b > 0 ? 3 : 2);
        p += b > 0 ? 3 : 2;
        p = write_number(p, b);
        *p++ = '\n';
        out.commit(p);
    }

    // The line's values replace the table. They are built in the old
    // table's storage, which the fit no longer needs: a large run's peak
    // memory stays at one table and nothing new is allocated.
    result = std::move(values);
    release(values);
    in_parts(count,
             [&](int first, int last) { line_values(line, x0, h, result.data(), first, last); });
    values = std::move(result);
    release(result);

    list_and_save(file_name(RunFile::line), "");
    out.write("end of appox");
}

} // namespace tabfunc
