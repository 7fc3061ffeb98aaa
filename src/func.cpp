#include "func.h"

#include "answers.h"
#include "errors.h"
#include "extended.h"
#include "numtext.h"
#include "platform.h"
#include "sine.h"
#include "textout.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace tabfunc {

namespace {

std::uint64_t (*memory_available)() = platform::memory_available;

// (hi - lo) / h + 1 at extended precision, rounded once when stored.
double grid_points(double lo, double hi, double h) {
    return static_cast<double>((static_cast<ext>(hi) - lo) / h + 1);
}

// A point count for a message. One beyond the double range was stored as
// infinity; the extended quotient it came from says how far beyond.
std::string count_text(double points, double lo, double hi, double h) {
    if (points <= std::numeric_limits<double>::max())
        return shortest_text(points);
    // Stored as infinity, the count was at least the largest double and
    // half a unit more, about 1.7976931348623158e308: "more than 1.79e308"
    // always holds, "more than 1.8e308" (doubled from a double, as 1.8e308
    // is none) nearly always.
    const ext exact = (static_cast<ext>(hi) - lo) / h + 1;
    return exact >= static_cast<ext>(0.9e308) * 2 ? "more than 1.8e308" : "more than 1.79e308";
}

// The point count of a grid whose `points` is given:
// - NaN or below one: 0 (an end two or more steps below the beginning is
//   an empty grid too, not a negative count);
// - beyond max_points: refused before anything is allocated, with the
//   grid's numbers as typed where `typed` has them.
int grid_count(double points, const char *grid, double lo, double hi, double h,
               const GridTexts &typed) {
    if (!(points >= 1))
        return 0;
    if (points >= max_points + 1) {
        throw Refusal(std::string(grid) + " from " + as_typed(lo, typed.begin) + " to " +
                      as_typed(hi, typed.end) + " by " + as_typed(h, typed.step) + " has " +
                      count_text(points, lo, hi, h) +
                      " points; expected at most 2147483647 points: a larger step or a "
                      "shorter interval");
    }
    return static_cast<int>(points);
}

// q truncated toward zero, for 0 <= q < 2^31: the same k as converting q
// itself. The x87 unit converts to an integer by the rounding mode, so a
// plain cast changes the mode and back around every conversion, which
// stalls a loop that does nothing else as costly. Rounding q to double
// first moves it by at most half a double's ulp, so the truncated double is
// trunc(q) or, when q lies just below a whole number and rounds up to it,
// one more; comparing back at extended precision tells which.
inline int truncate_in_range(ext q) {
    const int k = static_cast<int>(static_cast<double>(q));
    return static_cast<ext>(k) > q ? k - 1 : k;
}

// The start of a console table line, "y(i) = "; returns where the value
// goes.
inline char *list_start(char *p, const IndexText &index) {
    std::memcpy(p, "y(", 2);
    p = index.put(p + 2);
    std::memcpy(p, ") = ", 4);
    return p + 4;
}

// The start of a table file line, "i "; returns where the value goes.
inline char *file_start(char *p, const IndexText &index) {
    p = index.put(p);
    *p++ = ' ';
    return p;
}

// The end of a console table line after its value: `ends` line ends.
inline char *list_end(char *p, int ends) {
    std::memcpy(p, "\n\n", 2);
    return p + ends;
}

// The end of a table file line after its value: " " and a line end.
inline char *file_end(char *p) {
    std::memcpy(p, " \n", 2);
    return p + 2;
}

// Lists n values on the console, each line followed by `ends` line ends,
// and writes them to `file` as table file lines, each value formatted once
// for both.
void list_and_write(const double *table, int n, int ends, TextOut &out, TextOut &file) {
    IndexText index;
    for (int i = 0; i < n; ++i, index.next()) {
        // Both lines up to the number first, then the number made once
        // and stored in both straight from registers.
        char *line = list_start(out.reserve(), index);
        char *piece = file_start(file.reserve(), index);
        const int size = write_number_twice(table[i], line, piece);
        out.commit(list_end(line + size, ends));
        file.commit(file_end(piece + size));
    }
}

// Gives the memory of a table back; assigning {} would keep it.
void release(std::vector<double> &table) {
    std::vector<double>().swap(table);
}

// A table of n doubles in `t`; running out of memory ends the run with a
// message that names the size instead of a crash.
void make_table(std::vector<double> &t, int n) {
    require_memory(1, n);
    try {
        release(t);
        t.reserve(static_cast<std::size_t>(n));
        // Only a hint, given before the fill below first touches the memory.
        platform::hint_huge_pages(t.data(), sizeof(double) * t.capacity());
        t.assign(static_cast<std::size_t>(n), 0.0);
    } catch (const std::bad_alloc &) {
        throw Refusal(out_of_memory(n));
    }
}

} // namespace

int grid_size(double begin, double end, double step, const GridTexts &typed) {
    return grid_count(grid_points(begin, end, step), "the grid", begin, end, step, typed);
}

int new_grid_size(double x0, double x1, double h, const GridTexts &typed) {
    if (!(h > 0)) {
        throw Refusal(answer_is("the new step", h, typed.step) +
                      "; expected a positive number such as 0.25");
    }
    return grid_count(grid_points(x0, x1, h), "the new grid", x0, x1, h, typed);
}

std::string out_of_memory(int points) {
    return "not enough memory for the tables of " + std::to_string(points) +
           " points; expected a larger step or a shorter interval";
}

void set_memory_available(std::uint64_t (*available)()) {
    memory_available = available != nullptr ? available : platform::memory_available;
}

void require_memory(int tables, int points) {
    // With memory overcommitted, as Linux does by default, an allocation
    // beyond what the system has succeeds and the process is killed later,
    // when the table is filled: ask first. Only for tables that matter:
    // the system's figure moves with every other process, and a run of a
    // few kilobytes was refused while another process held nearly all
    // memory. Smaller tables are left to the allocation, whose failure is
    // refused with the same message.
    if (points <= 0)
        return;
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(tables) * static_cast<std::uint64_t>(points) * sizeof(double);
    if (bytes >= memory_check_threshold && bytes > memory_available())
        throw Refusal(out_of_memory(points));
}

func::func(double begin_, double end_, double step_)
    : points(grid_points(begin_, end_, step_)), begin(begin_), end(end_), step(step_),
      count(grid_count(points, "the grid", begin_, end_, step_, {})) {}

func func::with_table(double begin_, double step_, std::vector<double> table) {
    func r(begin_, begin_, step_);
    r.count = static_cast<int>(table.size());
    r.points = static_cast<double>(table.size());
    r.end = r.count > 0 ? r.abscissa(r.count - 1) : begin_;
    r.values = std::move(table);
    return r;
}

double func::abscissa(std::int64_t i) const {
    return static_cast<double>(static_cast<ext>(i) * step + begin);
}

void func::massiv1() {
    make_table(values, count);
    // The exponent is not a constant the compiler could turn into x*x*x,
    // which rounds twice where pow rounds once.
    volatile double three = 3.0;
    const double cube = three;
    for (int i = 0; i < count; ++i)
        values[i] = std::pow(abscissa(i), cube);
    console().write("y=x^3 \n");
}

void func::massiv2() {
    make_table(values, count);
    for (int i = 0; i < count; ++i)
        values[i] = sine(abscissa(i));
    console().write("y=sin(x) \n");
}

void func::output() {
    TextOut &out = console();
    IndexText index;
    for (int i = 0; i < count; ++i, index.next()) {
        char *line = list_start(out.reserve(), index);
        out.commit(list_end(write_number(line, values[static_cast<std::size_t>(i)]), 1));
    }
}

void func::SaveFile(const char *name) {
    TextOut file;
    file.open_truncate(name);
    IndexText index;
    for (int i = 0; i < count; ++i, index.next()) {
        char *piece = file_start(file.reserve(), index);
        file.commit(file_end(write_number(piece, values[static_cast<std::size_t>(i)])));
    }
    file.close();
}

void func::list_and_save(const char *name, std::string_view after_listing) {
    // One formatting of each value serves both lines; the console gets the
    // same bytes as output() followed by `after_listing`, the file the same
    // bytes as SaveFile(name).
    TextOut &out = console();
    TextOut file;
    file.open_truncate(name);
    list_and_write(values.data(), count, 1, out, file);
    out.write(after_listing);
    file.close();
}

func func::operator+(func other) {
    return chain(Op::sum, other);
}
func func::operator-(func other) {
    return chain(Op::difference, other);
}
func func::operator/(func other) {
    return chain(Op::quotient, other);
}
func func::operator*(func other) {
    return chain(Op::product, other);
}

func func::chain(Op op, func &other) {
    // The record handed back covers this grid and has no table.
    func returned(begin, end, step);

    // Combine point by point in IEEE arithmetic, no checks: x/0 is
    // infinite, 0/0 is NaN.
    if (other.values.size() < values.size())
        throw std::invalid_argument(
            "func: the right operand's table is shorter than the left one's");
    // The combined table is built in the storage of the right operand's
    // table, value by value over the very element it replaces: `other` is
    // this call's own copy and nothing reads it afterwards, and a large run
    // is spared allocating and clearing one more table.
    combined = std::move(other.values);
    combined.resize(static_cast<std::size_t>(count));
    const double *l = values.data();
    const double *r = combined.data();
    switch (op) {
    case Op::sum:
        for (int i = 0; i < count; ++i)
            combined[i] = static_cast<double>(static_cast<ext>(l[i]) + r[i]);
        break;
    case Op::difference:
        for (int i = 0; i < count; ++i)
            combined[i] = static_cast<double>(static_cast<ext>(l[i]) - r[i]);
        break;
    case Op::quotient:
        for (int i = 0; i < count; ++i)
            combined[i] = static_cast<double>(static_cast<ext>(l[i]) / r[i]);
        break;
    case Op::product:
        for (int i = 0; i < count; ++i)
            combined[i] = static_cast<double>(static_cast<ext>(l[i]) * r[i]);
        break;
    }

    // Only the quotient and the product have a label.
    if (op == Op::quotient)
        console().write(" division: \n ");
    else if (op == Op::product)
        console().write(" multiply: \n ");

    values = std::move(combined);
    release(combined);

    list_and_save("f3.txt", "");
    console().write("enter new step");
    const Answer answer = read_new_step();
    newstep = answer.value;
    // Refused here, with the answer as typed, rather than halfway into the
    // resampling's output.
    new_grid_size(begin, end, newstep, {.step = answer.text});
    console().write("interpolation: ");
    interpolation(begin, end, newstep);
    console().write(" approximation: ");
    approximation(begin, end, newstep);
    return returned;
}

// Resampling onto x(i) = i * h + x0, 0 <= i < m, m = (x1 - x0) / h + 1
// truncated. The old grid is taken to start at x0 with this record's step.
// For each new point, k = (x - x0) / step truncated straight from the
// extended quotient is the old point at or below x, and the value comes
// from the line through old points k and k + 1. Boundaries:
// - k at or past the last old point (count >= 2): the last segment
//   (k = count - 2) is used, so the last old point gets the last old value
//   and points past it continue the last segment's line;
// - a one-point table gives its single value at every new point;
// - an empty table gives NaN; the dialogue meets it only when an end below
//   the beginning and a huge new step make (x1 - x0) / h + 1 round to one;
// - no new points (x1 below x0): nothing is listed and "Interpol.txt" is
//   not opened, so an absent file is not created;
// - h zero, negative or NaN, or more than max_points new points: refused
//   before anything is opened or allocated.
// No index outside the table is ever read.
void func::interpolation(double x0, double x1, double h) {
    const int m = new_grid_size(x0, x1, h);

    make_table(result, m);

    // The new values are listed and appended after the whole
    // table is computed, which leaves the files exactly as listing each
    // point right after its computation would, and lets the arithmetic of
    // neighbouring points overlap.
    const double *v = values.data();
    const int last_segment = count - 2;
    for (int i = 0; i < m; ++i) {
        const double x = static_cast<double>(static_cast<ext>(i) * h + x0);
        double y;
        if (count >= 2) {
            const ext q = (static_cast<ext>(x) - x0) / step;
            // Compared before converting: the same k as truncating q, with
            // no conversion of a value outside the int range.
            int k;
            if (!(q < last_segment))
                k = last_segment;
            else if (q < 0)
                k = 0;
            else
                k = truncate_in_range(q);
            const double xk = static_cast<double>(static_cast<ext>(k) * step + x0);
            const double xk1 = static_cast<double>(static_cast<ext>(step) + xk);
            y = static_cast<double>((static_cast<ext>(x) - xk) *
                                        (static_cast<ext>(v[k + 1]) - v[k]) /
                                        (static_cast<ext>(xk1) - xk) +
                                    v[k]);
        } else if (count == 1) {
            y = v[0];
        } else {
            y = std::nan("");
        }
        result[static_cast<std::size_t>(i)] = y;
    }

    // Each value on the console followed by an empty line, and appended to
    // "Interpol.txt", which is opened only when there is a point to write.
    TextOut &out = console();
    TextOut file;
    if (m > 0)
        file.open_append("Interpol.txt");
    list_and_write(result.data(), m, 2, out, file);
    file.close();

    count = m;
    values = std::move(result);
    release(result);

    out.write("end of interpol");
}

// Least squares for y = a * x + b over x(i) = i * h + x0, 0 <= i < count.
// Boundaries, all from the arithmetic itself, with no special cases:
// - no points: a and b are 0/0, no equation, nothing listed, an empty
//   "approximation.txt";
// - one point: the numerator and denominator of a are the rounding errors
//   of the stored sums, so a is NaN when they are exact (x = 0 among them)
//   and otherwise finite or infinite;
// - a NaN anywhere in the table makes a and b NaN: no equation;
// - b exactly 0 or NaN: no equation, the values are still listed and saved.
void func::approximation(double x0, double /*x1*/, double h) {
    // Each sum is stored after its addition.
    double sxy = 0, sx = 0, sy = 0, sxx = 0;
    for (int i = 0; i < count; ++i) {
        const double x = static_cast<double>(static_cast<ext>(i) * h + x0);
        const double y = values[static_cast<std::size_t>(i)];
        sxy = static_cast<double>(sxy + static_cast<ext>(y) * x);
        sx = static_cast<double>(static_cast<ext>(sx) + x);
        sy = static_cast<double>(static_cast<ext>(sy) + y);
        sxx = static_cast<double>(sxx + static_cast<ext>(x) * x);
    }

    const double n = count;
    const double a = static_cast<double>((static_cast<ext>(n) * sxy - static_cast<ext>(sx) * sy) /
                                         (static_cast<ext>(n) * sxx - static_cast<ext>(sx) * sx));
    const double b = static_cast<double>((static_cast<ext>(sy) - static_cast<ext>(a) * sx) / n);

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
    for (int j = 0; j < count; ++j)
        result[static_cast<std::size_t>(j)] =
            static_cast<double>((static_cast<ext>(j) * h + x0) * a + b);
    values = std::move(result);
    release(result);

    list_and_save("approximation.txt", "");
    out.write("end of appox");
}

} // namespace tabfunc
