// Reading the user's answers with the standard stream extraction, and
// refusing answers the dialogue cannot go on with.
#pragma once

#include <istream>
#include <string_view>

namespace tabfunc {

// Where answers come from: standard input unless a test says otherwise.
std::istream &answers();
void set_answers(std::istream *in);

// Reads a double that must be a usable number: input that has ended, an
// answer without digits and one beyond the double range are refused.
// `what` names the answer in the message ("the beginning of the function").
double read_number(std::string_view what);

// Reads the new step: as `read_number`, except that a value beyond the
// double range is taken as the largest double of its sign, as the stream
// stores it.
double read_new_step();

// Reads the menu choice. Only input that has ended is refused; an answer
// without digits is 0, and one beyond the int range the nearest int, as the
// stream stores them.
int read_choice();

} // namespace tabfunc
