#include "io/answers.h"

#include "io/textout.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace tabfunc {

namespace {

// The characters of the answers: standard input, read through the platform
// layer so that a failed read is told apart from the end of the input, or
// a text given instead (a test's, tabfunc-plot's). Once ended, always
// ended: a terminal's end of input is not read past.
class AnswerSource {
  public:
    static constexpr int end_of_input = -1;

    void read_from(const std::string *text) {
        text_ = text;
        next_ = end_ = nullptr;
        ended_ = false;
        error_ = 0;
    }

    // The next character, not taken; end_of_input at the end.
    int peek() {
        if (next_ == end_ && !fill())
            return end_of_input;
        return static_cast<unsigned char>(*next_);
    }
    // Takes the character peek() gave.
    void take() { ++next_; }

    // The errno value of a failed read of standard input, or 0.
    int error() const { return error_; }

  private:
    bool fill() {
        if (ended_)
            return false;
        if (text_ != nullptr) {
            // A text given is taken in place, whole, once.
            next_ = text_->data();
            end_ = next_ + text_->size();
            text_ = nullptr;
        } else {
            std::size_t got = 0;
            error_ = platform::read_input(buffer_, sizeof buffer_, got);
            next_ = buffer_;
            end_ = buffer_ + got;
        }
        ended_ = next_ == end_;
        return !ended_;
    }

    const std::string *text_ = nullptr;
    const char *next_ = nullptr;
    const char *end_ = nullptr;
    char buffer_[4096] = {};
    bool ended_ = false;
    int error_ = 0;
};

AnswerSource &source() {
    static AnswerSource characters;
    return characters;
}

// A read that failed ends the dialogue at the first answer that meets it,
// even inside a number: the characters it could not read might have
// belonged to it.
void refuse_if_unreadable(AnswerName name) {
    if (const int error = source().error())
        throw AnswerProblem(name, AnswerProblem::Kind::unreadable, {}, error);
}

// Everything written so far reaches the console before the program waits;
// input ending is told apart from an answer without digits by looking for
// a token first. True when there is one to read.
bool answer_ahead(AnswerName name) {
    console().flush();
    AnswerSource &in = source();
    // The blanks of the C locale, as the standard extraction skips them.
    for (int c = in.peek(); c != AnswerSource::end_of_input; c = in.peek()) {
        if (c != ' ' && (c < '\t' || c > '\r'))
            return true;
        in.take();
    }
    refuse_if_unreadable(name);
    return false; // ended
}

// Takes the characters of a number as the standard extraction of a double
// takes them (Decimal::take), into `typed`; the first character that does
// not fit stays for the next answer. True when the input ended meanwhile.
bool take_number(Decimal &typed) {
    AnswerSource &in = source();
    for (int c = in.peek(); c != AnswerSource::end_of_input; c = in.peek()) {
        if (!typed.take(static_cast<char>(c)))
            return false;
        in.take();
    }
    return true;
}

// Takes an int as the standard extraction of an int takes it: a sign, then
// every digit that follows. Without a digit it is 0, beyond the int range
// the nearest int. True when the input ended meanwhile.
bool take_int(int &value) {
    AnswerSource &in = source();
    int c = in.peek();
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        in.take();
        c = in.peek();
    }
    // Accumulated as a magnitude, held at the first beyond the range.
    constexpr long long beyond = static_cast<long long>(std::numeric_limits<int>::max()) + 2;
    long long magnitude = 0;
    for (; c >= '0' && c <= '9'; c = in.peek()) {
        magnitude = std::min(beyond, magnitude * 10 + (c - '0'));
        in.take();
    }
    const long long signed_value = negative ? -magnitude : magnitude;
    value = static_cast<int>(std::clamp<long long>(signed_value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
    return c == AnswerSource::end_of_input;
}

enum class Got { number, missing, no_digits, out_of_range };

Got extract(AnswerName name, Answer &answer) {
    if (!answer_ahead(name))
        return Got::missing;
    if (take_number(answer.typed))
        refuse_if_unreadable(name);
    // As the standard extraction stores them: 0 when the text is no
    // number ("1e", "."), the largest double of the sign beyond the range.
    if (!answer.typed.is_number()) {
        answer.value = 0;
        return Got::no_digits;
    }
    const double value = answer.typed.value();
    if (std::isinf(value)) {
        const double largest = std::numeric_limits<double>::max();
        answer.value = value > 0 ? largest : -largest;
        return Got::out_of_range;
    }
    answer.value = value;
    return Got::number;
}

[[noreturn]] void refuse(AnswerName name, AnswerProblem::Kind kind, const Answer &answer = {}) {
    throw AnswerProblem(name, kind, answer);
}

} // namespace

void set_answers(const std::string *text) {
    source().read_from(text);
}

Answer read_number(AnswerName name) {
    Answer answer;
    switch (extract(name, answer)) {
    case Got::number:
        return answer;
    case Got::missing:
        refuse(name, AnswerProblem::Kind::missing);
    case Got::no_digits:
        refuse(name, AnswerProblem::Kind::not_a_number, answer);
    case Got::out_of_range:
        refuse(name, AnswerProblem::Kind::beyond_range, answer);
    }
    return answer;
}

Answer read_step() {
    Answer step = read_number(AnswerName::step);
    if (!(step.value > 0))
        refuse(AnswerName::step, AnswerProblem::Kind::not_positive, step);
    return step;
}

Answer read_new_step() {
    Answer answer;
    switch (extract(AnswerName::new_step, answer)) {
    case Got::out_of_range:
        if (answer.value < 0)
            refuse(AnswerName::new_step, AnswerProblem::Kind::beyond_range, answer);
        return answer;
    case Got::number:
        return answer;
    case Got::missing:
        refuse(AnswerName::new_step, AnswerProblem::Kind::missing);
    case Got::no_digits:
        refuse(AnswerName::new_step, AnswerProblem::Kind::not_a_number, answer);
    }
    return answer;
}

int read_choice() {
    if (!answer_ahead(AnswerName::choice))
        refuse(AnswerName::choice, AnswerProblem::Kind::missing);
    // The 0 or the nearest int stored is the answer; the rest of the line
    // is still there for the next question.
    int choice = 0;
    if (take_int(choice))
        refuse_if_unreadable(AnswerName::choice);
    return choice;
}

Answer ask(AnswerName name, bool prompted) {
    if (prompted)
        console().write(questions[static_cast<int>(name)].prompt);
    switch (name) {
    case AnswerName::step:
        return read_step();
    case AnswerName::new_step:
        return read_new_step();
    case AnswerName::choice: {
        Answer choice;
        choice.value = read_choice();
        // Its text is never quoted: no refusal of a choice names the number typed.
        // cppcheck-suppress uninitvar
        // cppcheck-suppress uninitStructMember
        return choice;
    }
    case AnswerName::begin:
    case AnswerName::end:
        break;
    }
    return read_number(name);
}

} // namespace tabfunc
