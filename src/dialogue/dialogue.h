// The dialogue of tabfunc, as data and as the steps that carry it out.
//
// `steps` is the run in order: the questions it asks (io/answers.h holds
// their words and readers) and the files it writes (io/run_files.h holds
// their names). The operation the menu picks runs the rest of the chain
// itself (table/func.h), so the steps after the menu are the operator's,
// listed here for those who must know what a run writes without running
// it: tabfunc-plot and the page.
#pragma once

#include "io/answers.h"
#include "io/run_files.h"

namespace tabfunc {

struct Step {
    enum class Does { ask, write };
    Does does;
    AnswerName question; // what `ask` asks
    RunFile file;        // what `write` writes
};

constexpr Step asks(AnswerName q) {
    return {Step::Does::ask, q, RunFile::cubes};
}
constexpr Step writes(RunFile f) {
    return {Step::Does::write, AnswerName::begin, f};
}

inline constexpr Step steps[] = {
    asks(AnswerName::begin),   asks(AnswerName::end),      asks(AnswerName::step),
    writes(RunFile::cubes),    writes(RunFile::sines),     asks(AnswerName::choice),
    writes(RunFile::combined), asks(AnswerName::new_step), writes(RunFile::resampled),
    writes(RunFile::line),
};

// Whether file `f` holds the points of the new grid: whether it is written
// after the new step is asked (the others hold the first grid's).
constexpr bool on_new_grid(RunFile f) {
    bool asked = false;
    for (const Step &s : steps) {
        if (s.does == Step::Does::ask && s.question == AnswerName::new_step)
            asked = true;
        if (s.does == Step::Does::write && s.file == f)
            return asked;
    }
    return false;
}

// Whether the menu's answer `choice` picks an operation; any other ends
// the run after its NOOOOO, with only the files written before the menu.
constexpr bool picks_an_operation(int choice) {
    return choice >= 1 && choice <= 4;
}

// Runs the dialogue on the console. Its refusals come up as AnswerProblem
// and TableProblem; `grid` keeps the grid's answers for them to quote.
struct GridTyped {
    Answer begin, end, step;
};
void run_dialogue(GridTyped &grid);

} // namespace tabfunc
