// The input and output layer (io/): the error policy (here), reading the
// answers (answers.h), buffered output (textout.h) and the words of every
// message (message_text.h).
//
// The programs' one error policy.
//
// - What cannot be used (an answer, a grid, a run's file, tabfunc-plot's
//   command line) is thrown as a problem: a kind with its figures
//   (io/answers.h, table/problem.h, dialogue/refusals.h), never as words.
//   Each program's single handler words it with dialogue/refusals.h and
//   writes it through `complain`; the run ends with exit status 1 (2 for
//   tabfunc-plot's command line).
// - A file or standard output that cannot be written is reported through
//   `complain` once, when it is found, and the run goes on; the exit status
//   becomes 1.
// - A wait the user should know of (another run holds Interpol.txt) is told
//   through `tell`, and changes nothing else.
// Every message is one line on standard error: the program's name, ": " and
// the text, which says what was wrong and what is expected, or what the
// program is doing.
#pragma once

#include <stdexcept>
#include <string_view>

namespace tabfunc {

// The name that starts every message: "tabfunc" unless a program says
// otherwise before its first message. `name` must outlive the run.
void set_program_name(std::string_view name);
std::string_view program_name();

// Writes "<program>: <what>" and a line end on standard error and makes the
// run end with exit status 1.
void complain(std::string_view what);

// Writes "<program>: <what>" and a line end on standard error, and nothing
// more.
void tell(std::string_view what);

// Has `settle` run before each message (the output layer's: what was
// written before it goes out first, and what was found meanwhile is told
// first); messages told on the writer's thread are held until then, or
// until write_held_messages.
void before_each_message(void (*settle)());
void write_held_messages();

// 0, or 1 once anything has been complained about.
int exit_status();

// Forgets earlier complaints (for tests that run several dialogues).
void reset_exit_status();

} // namespace tabfunc
