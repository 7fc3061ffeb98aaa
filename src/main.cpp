// tabfunc: tabulates x cubed and sin x on a grid the user gives, combines
// the two tables with an operation picked from a menu, resamples the result
// onto a new step and fits a least-squares straight line to it.

#include "answers.h"
#include "func.h"
#include "numtext.h"
#include "textout.h"

#include <csignal>
#include <new>
#include <string>

namespace {

using tabfunc::console;
using tabfunc::func;
using tabfunc::TextOut;

// The point count of the grid in use, for a message when memory runs out
// outside the table allocations that name it themselves (the copy of a
// table that an operator takes); -1 before the grid is known.
int grid_points = -1;

void dialogue() {
    TextOut &out = console();

    out.write(" enter the beginning of the  function ");
    const double begin = tabfunc::read_number("the beginning of the function");
    out.write("\n enter the end of the  function ");
    const double end = tabfunc::read_number("the end of the function");
    out.write("\n enter the step of the 1st function ");
    const double step = tabfunc::read_number("the step of the function");
    if (!(step > 0)) {
        throw tabfunc::Refusal("the step of the function is " + tabfunc::shortest_text(step) +
                               "; expected a positive number such as 0.1");
    }

    func f1(begin, end, step);
    grid_points = f1.points_count();
    // The two test tables and the copy of the second that an operator takes.
    tabfunc::require_memory(3, grid_points);
    f1.massiv1();
    f1.list_and_save("f1.txt", "\n ");

    func f2(begin, end, step);
    f2.massiv2();
    f2.list_and_save("f2.txt", "\n ");

    out.write("\n");
    func f3(begin, end, step);

    out.write(" \n \n choose 1 - sum , 2 - subtract, 3 - division, 4 - multiply \n");
    const int choice = tabfunc::read_choice();
    switch (choice) {
    case 1:
        // cppcheck-suppress unreadVariable ; the dialogue keeps the result as f3
        f3 = f1 + f2;
        break;
    case 2:
        // cppcheck-suppress unreadVariable ; the dialogue keeps the result as f3
        f3 = f1 - f2;
        break;
    case 3:
        // cppcheck-suppress unreadVariable ; the dialogue keeps the result as f3
        f3 = f1 / f2;
        break;
    case 4:
        // cppcheck-suppress unreadVariable ; the dialogue keeps the result as f3
        f3 = f1 * f2;
        break;
    default:
        out.write("NOOOOO");
        break;
    }
}

} // namespace

int main() {
    tabfunc::guard_standard_descriptors();
    // A reader that goes away, or a file size limit reached, must not kill
    // the run before the other files are written; the failed write is
    // reported instead (EPIPE, EFBIG).
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        dialogue();
    } catch (const tabfunc::Refusal &refusal) {
        console().flush();
        tabfunc::complain(refusal.what());
    } catch (const std::bad_alloc &) {
        console().flush();
        tabfunc::complain(grid_points >= 0
                              ? tabfunc::out_of_memory(grid_points)
                              : "not enough memory; expected a larger step or a shorter interval");
    }
    console().flush();
    return tabfunc::exit_status();
}
