#include "io/answers.h"

#include "io/textout.h"
#include "platform/platform.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <streambuf>

namespace tabfunc {

namespace {

// The characters of the answers: standard input, read through the platform
// layer so that a failed read is told apart from the end of the input, or
// a test's stream.
class AnswerSource : public std::streambuf {
  public:
    void read_from(std::streambuf *other) {
        other_ = other;
        setg(nullptr, nullptr, nullptr);
        ended_ = false;
        error_ = 0;
    }

    // The errno value of a failed read of standard input, or 0.
    int error() const { return error_; }

  protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        std::size_t got = 0;
        if (!ended_) {
            if (other_ != nullptr) {
                // One character at a time: a test's stream holds them all
                // already, and nothing is taken from it beyond what is read.
                const int_type c = other_->sbumpc();
                if (!traits_type::eq_int_type(c, traits_type::eof())) {
                    buffer_[0] = traits_type::to_char_type(c);
                    got = 1;
                }
            } else {
                error_ = platform::read_input(buffer_, sizeof buffer_, got);
            }
        }
        setg(buffer_, buffer_, buffer_ + got);
        if (got == 0) {
            // Once ended, always ended: a terminal's end of input is not
            // read past.
            ended_ = true;
            return traits_type::eof();
        }
        return traits_type::to_int_type(buffer_[0]);
    }

  private:
    std::streambuf *other_ = nullptr;
    char buffer_[4096] = {};
    bool ended_ = false;
    int error_ = 0;
};

AnswerSource &source() {
    static AnswerSource buffer;
    return buffer;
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
    std::istream &in = answers();
    in >> std::ws;
    if (in.good())
        return true;
    refuse_if_unreadable(name);
    return false; // ended
}

// Takes from `in` the characters of a number as the standard extraction of
// a double takes them (Decimal::take), into `typed`; the first character
// that does not fit stays for the next answer. True when the input ended
// meanwhile.
bool take_number(std::streambuf &in, Decimal &typed) {
    using traits = std::streambuf::traits_type;
    for (int c = in.sgetc(); !traits::eq_int_type(c, traits::eof()); c = in.snextc())
        if (!typed.take(traits::to_char_type(c)))
            return false;
    return true;
}

enum class Got { number, missing, no_digits, out_of_range };

Got extract(AnswerName name, Answer &answer) {
    if (!answer_ahead(name))
        return Got::missing;
    std::istream &in = answers();
    if (take_number(*in.rdbuf(), answer.typed)) {
        in.setstate(std::ios::eofbit);
        refuse_if_unreadable(name);
    }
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

std::istream &answers() {
    static std::istream stream(&source());
    return stream;
}

void set_answers(std::istream *in) {
    source().read_from(in != nullptr ? in->rdbuf() : nullptr);
    answers().clear();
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
        answers().clear();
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
    std::istream &in = answers();
    int choice = 0;
    in >> choice;
    if (in.eof())
        refuse_if_unreadable(AnswerName::choice);
    if (in.fail()) {
        // The stored 0 or nearest int is the answer; the rest of the line is
        // still there for the next question.
        in.clear();
    }
    return choice;
}

} // namespace tabfunc
