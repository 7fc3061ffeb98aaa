#include "dialogue/refusals.h"

#include "io/errors.h"
#include "io/message_text.h"
#include "io/textout.h"
#include "platform/platform.h"
#include "text/numtext.h"

#include <cmath>
#include <string>

namespace tabfunc {

namespace {

// How each answer is named in a message.
const char *answer_words(AnswerName name) {
    switch (name) {
    case AnswerName::begin:
        return "the beginning of the function";
    case AnswerName::end:
        return "the end of the function";
    case AnswerName::step:
        return "the step of the function";
    case AnswerName::choice:
        return "the menu choice";
    case AnswerName::new_step:
        return "the new step";
    }
    return "the answer";
}

// A point count for a message, a whole number: the count of the grid, the
// stored quotient truncated (every double from 2^53 on is whole already).
// One beyond the double range was stored as infinity.
std::string count_text(const TableProblem &p) {
    if (std::isinf(p.points))
        return p.far_beyond ? "more than 1.8e308" : "more than 1.79e308";
    return shortest_text(std::trunc(p.points));
}

} // namespace

std::string refusal_text(const AnswerProblem &p) {
    const std::string what = answer_words(p.name);
    const bool new_step = p.name == AnswerName::new_step;
    using Kind = AnswerProblem::Kind;
    switch (p.kind) {
    case Kind::unreadable:
        return "cannot read standard input: " + platform::error_text(p.error);
    case Kind::missing:
        if (p.name == AnswerName::choice)
            return what + " is missing: the input ended; expected 1, 2, 3 or 4";
        return what + " is missing: the input ended; expected a " +
               (new_step ? "positive number" : "number");
    case Kind::not_a_number:
        return what + " is not a number; expected " +
               (new_step ? "a positive number such as 0.25"
                         : "a decimal number such as 0.5 or -2e3");
    case Kind::beyond_range:
        if (new_step)
            return what + ", " + quoted(p.answer.typed) +
                   ", is beyond the range of double and negative; expected a positive number "
                   "such as 0.25";
        return what + " is beyond the range of double; expected a number of magnitude below "
                      "1.8e308";
    case Kind::not_positive:
        return answer_is(what, p.answer.value, &p.answer.typed) +
               "; expected a positive number such as 0.1";
    }
    return what + " cannot be used";
}

std::string refusal_text(const TableProblem &p, const GridAnswers &typed) {
    using Kind = TableProblem::Kind;
    const Decimal *step = p.step_typed ? &p.typed_step : p.new_grid ? nullptr : typed.step;
    switch (p.kind) {
    case Kind::too_many_points:
        return std::string(p.new_grid ? "the new grid" : "the grid") + " from " +
               as_typed(p.lo, p.new_grid ? nullptr : typed.begin) + " to " +
               as_typed(p.hi, p.new_grid ? nullptr : typed.end) + " by " + as_typed(p.step, step) +
               " has " + count_text(p) +
               " points; expected at most 2147483647 points: a larger step or a shorter interval";
    case Kind::step_not_positive:
        return answer_is("the new step", p.step, step) +
               "; expected a positive number such as 0.25";
    case Kind::no_memory:
        return "not enough memory for the tables of " + std::to_string(p.count) +
               " points; expected a larger step or a shorter interval";
    case Kind::no_disk_space:
        return "not enough disk space for the files of " + points_text(p.count) +
               ": they need at least " + bytes_text(p.needed) + " where " +
               bytes_text(p.available) + " are free; expected a larger step or a shorter interval";
    }
    return "the tables cannot be made";
}

std::string note_text(const files::Note &note) {
    using Kind = files::Note::Kind;
    const std::string &name = note.name;
    switch (note.kind) {
    case Kind::waiting_for_history:
        return "waiting for another run of the program to finish writing " + name;
    case Kind::waiting_for_lock:
        return "waiting for another program to release its lock on " + name +
               "; Ctrl-C stops this run and leaves " + name + " as it is";
    case Kind::kept_copy_not_ours:
        return "left " + note.detail + " alone: it is not a kept copy of " + name +
               " that this user's runs made";
    case Kind::kept_copy_of_another:
        return "left " + note.detail +
               " alone: it keeps an earlier version of another file than "
               "the " +
               name + " there now";
    case Kind::bits_not_kept:
        return name + " was written without its " + note.detail +
               (note.detail.find(" and ") != std::string::npos ? " bits" : " bit") +
               ", which this user may not set";
    }
    return name;
}

std::string file_error_text(int error) {
    if (error == platform::lock_timed_out) {
        return "another program held it locked for longer than TABFUNC_LOCK_TIMEOUT allows (" +
               shortest_text(files::lock_timeout()) +
               " s); expected the lock released sooner, or a longer TABFUNC_LOCK_TIMEOUT";
    }
    return files::error_text(error);
}

void speak_in_these_words() {
    files::set_note_teller([](const files::Note &note) { tell(note_text(note)); });
    TextOut::set_error_words(file_error_text);
}

} // namespace tabfunc
