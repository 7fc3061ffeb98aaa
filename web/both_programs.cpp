// The page's one module for both programs: tabfunc and tabfunc-plot share
// most of their code (the arithmetic, the tables, the text, the C and C++
// libraries, emscripten's runtime), which the page then loads once. Each
// program's main is its own, renamed when it is built into this module
// (web/CMakeLists.txt); a module instance runs one of them, once, or tells
// the page what the grid of a link's answers has.

#include "dialogue/refusals.h"
#include "io/answers.h"
#include "table/grid.h"
#include "table/problem.h"

#include <emscripten.h>

#include <cstring>
#include <string>

int tabfunc_main(int argc, char **argv);
int tabfunc_plot_main(int argc, char **argv);

// tabfunc-plot when the first argument names it, with the arguments after
// it; tabfunc, the dialogue, otherwise.
int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "tabfunc-plot") == 0)
        return tabfunc_plot_main(argc - 1, argv + 1);
    return tabfunc_main(argc, argv);
}

// The page's word on a run from a link before it runs: what the grid of the
// answers in `text` has, read by the dialogue's own reader and counted by
// its own rule, or the dialogue's refusal of them.
extern "C" EMSCRIPTEN_KEEPALIVE const char *tabfunc_grid_words(const char *text) {
    using namespace tabfunc;
    static std::string words;
    const std::string answers = text;
    set_answers(&answers);
    Answer begin, end, step;
    try {
        begin = ask(AnswerName::begin, false);
        end = ask(AnswerName::end, false);
        step = ask(AnswerName::step, false);
        const int points = grid_size(begin.value, end.value, step.value);
        words = "the grid has " + std::to_string(points) + (points == 1 ? " point" : " points");
    } catch (const AnswerProblem &problem) {
        words = refusal_text(problem);
    } catch (const TableProblem &problem) {
        words = refusal_text(problem, {&begin.typed, &end.typed, &step.typed});
    }
    set_answers(nullptr);
    return words.c_str();
}
