// tabfunc: tabulates x cubed and sin x on a grid the user gives, combines
// the two tables with an operation picked from a menu, resamples the result
// onto a new step and fits a least-squares straight line to it.
//
// The program's top: the dialogue (here) and its command line (cli.h), over
// the layers below, each in its folder and using only those under it:
// table/ (the record and its numerics), io/ (answers, output, the error
// policy), text/ (number text), arith/ (the extended arithmetic and the
// sine) and platform/ (the operating system).

#include "cli.h"
#include "io/answers.h"
#include "io/errors.h"
#include "io/textout.h"
#include "platform/platform.h"
#include "table/func.h"
#include "table/grid.h"
#include "table/memory.h"

#include <new>
#include <string>

namespace {

using tabfunc::Answer;
using tabfunc::console;
using tabfunc::func;
using tabfunc::TextOut;

// Runs the operation the menu answer picks; any other answer is told so.
// cppcheck-suppress constParameter ; the operators change f1 in place
void dispatch(int choice, func &f1, const func &f2, func &f3) {
    switch (choice) {
    case 1:
        f3 = f1 + f2;
        break;
    case 2:
        f3 = f1 - f2;
        break;
    case 3:
        f3 = f1 / f2;
        break;
    case 4:
        f3 = f1 * f2;
        break;
    default:
        console().write("NOOOOO");
        break;
    }
}

void dialogue() {
    TextOut &out = console();

    out.write(" enter the beginning of the  function ");
    const Answer begin = tabfunc::read_number("the beginning of the function");
    out.write("\n enter the end of the  function ");
    const Answer end = tabfunc::read_number("the end of the function");
    out.write("\n enter the step of the 1st function ");
    const Answer step = tabfunc::read_step();
    // Refused with the answers as typed; the record counts the same grid.
    tabfunc::grid_size(begin.value, end.value, step.value, {begin.text, end.text, step.text});

    func f1(begin.value, end.value, step.value);
    const int points = f1.points_count();
    // The two test tables and the copy of the second that an operator takes.
    tabfunc::require_memory(3, points);
    f1.massiv1();
    f1.list_and_save("f1.txt", "\n ");

    func f2(begin.value, end.value, step.value);
    f2.massiv2();
    f2.list_and_save("f2.txt", "\n ");

    out.write("\n");
    func f3(begin.value, end.value, step.value);

    out.write(" \n \n choose 1 - sum , 2 - subtract, 3 - division, 4 - multiply \n");
    const int choice = tabfunc::read_choice();
    // The tables allocate through a check that names their size; the copy
    // of f2 that an operator takes is the one allocation that does not.
    try {
        dispatch(choice, f1, f2, f3);
    } catch (const std::bad_alloc &) {
        throw tabfunc::Refusal(tabfunc::out_of_memory(points));
    }
}

} // namespace

int main(int argc, char **argv) {
    tabfunc::platform::prepare_process();
    // The dialogue takes no arguments; any argument is a question about
    // the program, answered without touching a file.
    if (argc > 1)
        return tabfunc::answer_arguments(argc, argv);
    try {
        dialogue();
    } catch (const tabfunc::Refusal &refusal) {
        console().flush();
        tabfunc::complain(refusal.what());
    } catch (const std::bad_alloc &) {
        console().flush();
        tabfunc::complain("not enough memory; expected a larger step or a shorter interval");
    }
    console().flush();
    return tabfunc::exit_status();
}
