// tabfunc: tabulates x cubed and sin x on a grid the user gives, combines
// the two tables with an operation picked from a menu, resamples the result
// onto a new step and fits a least-squares straight line to it.
//
// The program's top, which connects the dialogue to the terminal: its
// command line (cli.h), the dialogue's run and its refusals, over the layers
// below, each in its folder and using only those under it: dialogue/ (the
// dialogue's steps and the words of every refusal), table/ (the record and
// its numerics), io/ (answers, output, the error policy, the run's file
// names), files/ (the journals that keep the files whole), text/ (number
// text), arith/ (the extended arithmetic and the sine) and platform/ (the
// operating system). An answer travels down as a number; what cannot be
// done comes back up as a kind and numbers, worded by dialogue/ and
// written here.

#include "cli.h"
#include "dialogue/dialogue.h"
#include "dialogue/refusals.h"
#include "files/files.h"
#include "io/errors.h"
#include "io/textout.h"
#include "platform/platform.h"

#include <new>

using tabfunc::console;

int main(int argc, char **argv) {
    tabfunc::platform::prepare_process(tabfunc::files::interrupted);
    tabfunc::speak_in_these_words();
    // The dialogue takes no arguments; any argument is a question about
    // the program, answered without touching a file.
    if (argc > 1)
        return tabfunc::answer_arguments(argc, argv);
    tabfunc::GridTyped grid;
    try {
        tabfunc::run_dialogue(grid);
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
