#include "dialogue/dialogue.h"

#include "io/textout.h"
#include "table/func.h"
#include "table/problem.h"
#include "table/resources.h"

#include <new>

namespace tabfunc {

namespace {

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

} // namespace

void run_dialogue(GridTyped &grid) {
    TextOut &out = console();

    grid.begin = ask(AnswerName::begin);
    grid.end = ask(AnswerName::end);
    grid.step = ask(AnswerName::step);

    // The record counts the grid, once, and refuses one too large.
    func f1(grid.begin.value, grid.end.value, grid.step.value);
    const int points = f1.points_count();
    // The two test tables and the copy of the second that an operator
    // takes, and the two files of the steps before the menu.
    require_memory(3, points);
    require_disk({{file_name(RunFile::cubes), false}, {file_name(RunFile::sines), false}}, points);
    f1.massiv1();
    f1.list_and_save(file_name(RunFile::cubes), "\n ");

    func f2(grid.begin.value, grid.end.value, grid.step.value);
    f2.massiv2();
    f2.list_and_save(file_name(RunFile::sines), "\n ");

    out.write("\n");
    func f3(grid.begin.value, grid.end.value, grid.step.value);

    const int choice = static_cast<int>(ask(AnswerName::choice).value);
    // The tables allocate through a check that names their size; the copy
    // of f2 that an operator takes is the one allocation that does not.
    try {
        dispatch(choice, f1, f2, f3);
    } catch (const std::bad_alloc &) {
        TableProblem problem(TableProblem::Kind::no_memory);
        problem.count = points;
        throw problem;
    }
}

} // namespace tabfunc
