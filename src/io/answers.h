// Reading the user's answers with the standard stream extraction, and
// refusing answers the dialogue cannot go on with.
#pragma once

#include <istream>
#include <string>
#include <string_view>

namespace tabfunc {

// Where answers come from: standard input, or the stream a test gives
// (nullptr goes back to standard input). Either way they are read through
// one stream that keeps the text of each number it extracts.
std::istream &answers();
void set_answers(std::istream *in);

// A number answered and the text it was read from: the characters the
// extraction took, so that a message can say what was typed.
struct Answer {
    double value = 0;
    std::string text;
};

// Reads a double that must be a usable number: input that has ended, an
// answer without digits and one beyond the double range are refused.
// `what` names the answer in the message ("the beginning of the function").
Answer read_number(std::string_view what);

// Reads the step of the grid, which must also be positive: refused as
// "the step of the function is -0.5; expected a positive number such as
// 0.1" otherwise.
Answer read_step();

// Reads the new step: as `read_number`, except that a positive value beyond
// the double range is taken as the largest double, as the stream stores it;
// a negative one is refused.
Answer read_new_step();

// Reads the menu choice. Only input that has ended is refused; an answer
// without digits is 0, and one beyond the int range the nearest int, as the
// stream stores them.
int read_choice();

// Every read above refuses standard input that cannot be read ("cannot
// read standard input: <the system's words>") rather than taking the
// failure for the end of the input.

} // namespace tabfunc
