// tabfunc: tabulates x cubed and sin x on a grid the user gives, combines
// the two tables with an operation picked from a menu, resamples the result
// onto a new step and fits a least-squares straight line to it.
//
// The program's top: the dialogue (here) and its command line (cli.h), over
// the layers below, each in its folder and using only those under it:
// dialogue/ (the words of every refusal), table/ (the record and its
// numerics), io/ (answers, output, the error policy, the run's file
// names), files/ (the journals that keep the files whole), text/ (number
// text), arith/ (the extended arithmetic and the sine) and platform/ (the
// operating system). An answer travels down as a number; what cannot be
// done comes back up as a kind and numbers, worded by dialogue/ and
// written here.

#include "cli.h"
#include "dialogue/refusals.h"
#include "files/files.h"
#include "io/answers.h"
#include "io/errors.h"
#include "io/run_files.h"
#include "io/textout.h"
#include "platform/platform.h"
#include "table/func.h"
#include "table/problem.h"
#include "table/resources.h"

#include <new>
#include <string>

namespace {

using tabfunc::Answer;
using tabfunc::AnswerName;
using tabfunc::console;
using tabfunc::file_name;
using tabfunc::func;
using tabfunc::RunFile;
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

// The grid's three answers, kept for a refusal to quote.
struct Grid {
    Answer begin, end, step;
};

void dialogue(Grid &grid) {
    TextOut &out = console();

    grid.begin = tabfunc::ask(AnswerName::begin);
    grid.end = tabfunc::ask(AnswerName::end);
    grid.step = tabfunc::ask(AnswerName::step);

    // The record counts the grid, once, and refuses one too large.
    func f1(grid.begin.value, grid.end.value, grid.step.value);
    const int points = f1.points_count();
    // The two test tables and the copy of the second that an operator
    // takes; f1.txt and f2.txt.
    tabfunc::require_memory(3, points);
    tabfunc::require_disk({{file_name(RunFile::cubes), false}, {file_name(RunFile::sines), false}},
                          points);
    f1.massiv1();
    f1.list_and_save(file_name(RunFile::cubes), "\n ");

    func f2(grid.begin.value, grid.end.value, grid.step.value);
    f2.massiv2();
    f2.list_and_save(file_name(RunFile::sines), "\n ");

    out.write("\n");
    func f3(grid.begin.value, grid.end.value, grid.step.value);

    const int choice = static_cast<int>(tabfunc::ask(AnswerName::choice).value);
    // The tables allocate through a check that names their size; the copy
    // of f2 that an operator takes is the one allocation that does not.
    try {
        dispatch(choice, f1, f2, f3);
    } catch (const std::bad_alloc &) {
        tabfunc::TableProblem problem(tabfunc::TableProblem::Kind::no_memory);
        problem.count = points;
        throw problem;
    }
}

} // namespace

int main(int argc, char **argv) {
    tabfunc::platform::prepare_process(tabfunc::files::interrupted);
    tabfunc::speak_in_these_words();
    // The dialogue takes no arguments; any argument is a question about
    // the program, answered without touching a file.
    if (argc > 1)
        return tabfunc::answer_arguments(argc, argv);
    Grid grid;
    try {
        dialogue(grid);
    } catch (const tabfunc::AnswerProblem &problem) {
        console().flush();
        tabfunc::complain(tabfunc::refusal_text(problem));
    } catch (const tabfunc::TableProblem &problem) {
        console().flush();
        tabfunc::complain(
            tabfunc::refusal_text(problem, {&grid.begin.typed, &grid.end.typed, &grid.step.typed}));
    } catch (const std::bad_alloc &) {
        console().flush();
        tabfunc::complain("not enough memory; expected a larger step or a shorter interval");
    }
    tabfunc::finish_output();
    return tabfunc::exit_status();
}
