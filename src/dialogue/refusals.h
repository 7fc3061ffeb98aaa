// The words of every refusal of an answer or of a table, for both
// programs, in one place: the layers below report what is wrong as numbers
// and kinds (io/answers.h, table/problem.h), and this says it, with the
// answers as they were typed.
#pragma once

#include "files/files.h"
#include "io/answers.h"
#include "table/problem.h"

#include <string>

namespace tabfunc {

// "the step of the function is -0.5; expected a positive number such as
// 0.1", and so on.
std::string refusal_text(const AnswerProblem &problem);

// The construction grid's three answers as typed, for a refusal of that
// grid to quote where a text is another number than the value read from
// it; nullptr names the value alone.
struct GridAnswers {
    const Decimal *begin = nullptr;
    const Decimal *end = nullptr;
    const Decimal *step = nullptr;
};

// "the grid from 0 to 1 by 1e-12 has 1000000000001 points; expected at most
// 2147483647 points: a larger step or a shorter interval", and so on.
std::string refusal_text(const TableProblem &problem, const GridAnswers &typed = {});

// What the file layer tells on its way: "waiting for another run of the
// program to finish writing Interpol.txt", and so on.
std::string note_text(const files::Note &note);

// Why a file cannot be written, after "cannot write NAME: ": the
// program's own words for its codes (a lock held past its deadline), the
// system's otherwise.
std::string file_error_text(int error);

// Has the layers below speak in these words: notes told on standard error,
// file errors worded by file_error_text.
void speak_in_these_words();

} // namespace tabfunc
