// The input and output layer (io/): the error policy (here), reading the
// answers (answers.h), buffered output (textout.h) and the words of every
// message (message_text.h).
//
// The program's one error policy.
//
// - A refused answer (a number that cannot be used) is thrown as `Refusal`
//   from wherever it is found; the program's single handler writes it
//   through `complain` and ends the run with exit status 1.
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

// An answer the program cannot work with; what() says what was wrong and
// what is expected, in plain words, without the program's name.
class Refusal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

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
