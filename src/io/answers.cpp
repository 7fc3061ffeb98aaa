#include "io/answers.h"

#include "io/errors.h"
#include "io/message_text.h"
#include "io/textout.h"
#include "platform/platform.h"
#include "text/numtext.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <streambuf>
#include <string>
#include <utility>

namespace tabfunc {

namespace {

// The characters of the answers: standard input, read through the platform
// layer so that a failed read is told apart from the end of the input, or
// a test's stream. While a token is being recorded it keeps every
// character the extraction takes, and only those: the one that ends the
// token is looked at but stays for the next answer.
class AnswerSource : public std::streambuf {
  public:
    void read_from(std::streambuf *other) {
        other_ = other;
        setg(nullptr, nullptr, nullptr);
        mark_ = nullptr;
        ended_ = false;
        error_ = 0;
        recording_ = false;
        text_.clear();
    }

    void start_token() {
        recording_ = true;
        text_.clear();
        mark_ = gptr();
    }

    std::string end_token() {
        keep_taken();
        recording_ = false;
        return std::move(text_);
    }

    // The errno value of a failed read of standard input, or 0.
    int error() const { return error_; }

  protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        keep_taken();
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
        mark_ = buffer_;
        if (got == 0) {
            // Once ended, always ended: a terminal's end of input is not
            // read past.
            ended_ = true;
            return traits_type::eof();
        }
        return traits_type::to_int_type(buffer_[0]);
    }

  private:
    // Adds what was taken since the mark to the token being recorded.
    void keep_taken() {
        if (recording_ && mark_ != nullptr)
            text_.append(mark_, static_cast<std::size_t>(gptr() - mark_));
        mark_ = gptr();
    }

    std::streambuf *other_ = nullptr;
    char buffer_[4096] = {};
    const char *mark_ = nullptr;
    bool ended_ = false;
    int error_ = 0;
    bool recording_ = false;
    std::string text_;
};

AnswerSource &source() {
    static AnswerSource buffer;
    return buffer;
}

// A read that failed ends the dialogue at the first answer that meets it,
// even inside a token: the characters it could not read might have
// belonged to that token.
void refuse_if_unreadable() {
    if (const int error = source().error())
        throw Refusal("cannot read standard input: " + platform::error_text(error));
}

enum class Got { number, missing, no_digits, out_of_range };

// Everything written so far reaches the console before the program waits;
// input ending is told apart from an answer without digits by looking for
// a token first. True when there is one to read.
bool answer_ahead() {
    console().flush();
    std::istream &in = answers();
    in >> std::ws;
    if (in.good())
        return true;
    refuse_if_unreadable();
    return false; // ended
}

// Takes from `in` the characters of a number as the standard extraction of
// a double takes them in the "C" locale, so that every C++ library reads
// an answer alike: a sign; digits with at most one point; after a digit,
// one 'e' or 'E' and its sign. The first character that does not fit
// stays for the next answer. True when the input ended meanwhile.
bool take_number(std::streambuf &in) {
    using traits = std::streambuf::traits_type;
    int c = in.sgetc();
    const auto next = [&] { c = in.snextc(); };
    if (c == '+' || c == '-')
        next();
    bool digits = false;
    while (c == '0') {
        digits = true;
        next();
    }
    bool point = false;
    bool exponent = false;
    while (!traits::eq_int_type(c, traits::eof())) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && !exponent && digits) {
            exponent = true;
            next();
            if (c != '+' && c != '-')
                continue; // looked at afresh, as a digit or as the end
        } else {
            break;
        }
        next();
    }
    return traits::eq_int_type(c, traits::eof());
}

Got extract(Answer &answer) {
    if (!answer_ahead())
        return Got::missing;
    std::istream &in = answers();
    source().start_token();
    const bool ended = take_number(*in.rdbuf());
    answer.text = source().end_token();
    if (ended) {
        in.setstate(std::ios::eofbit);
        refuse_if_unreadable();
    }
    // As the standard extraction stores them: 0 when the text is no
    // number ("1e", "."), the largest double of the sign beyond the range.
    double value = 0;
    if (!decimal_value(answer.text, value)) {
        answer.value = 0;
        return Got::no_digits;
    }
    if (std::isinf(value)) {
        const double largest = std::numeric_limits<double>::max();
        answer.value = value > 0 ? largest : -largest;
        return Got::out_of_range;
    }
    answer.value = value;
    return Got::number;
}

[[noreturn]] void refuse(std::string_view what, std::string_view problem,
                         std::string_view expected) {
    std::string text(what);
    text.append(problem).append("; expected ").append(expected);
    throw Refusal(text);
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

Answer read_number(std::string_view what) {
    Answer answer;
    switch (extract(answer)) {
    case Got::number:
        return answer;
    case Got::missing:
        refuse(what, " is missing: the input ended", "a number");
    case Got::no_digits:
        refuse(what, " is not a number", "a decimal number such as 0.5 or -2e3");
    case Got::out_of_range:
        refuse(what, " is beyond the range of double", "a number of magnitude below 1.8e308");
    }
    return answer;
}

Answer read_step() {
    Answer step = read_number("the step of the function");
    if (!(step.value > 0)) {
        throw Refusal(answer_is("the step of the function", step.value, step.text) +
                      "; expected a positive number such as 0.1");
    }
    return step;
}

Answer read_new_step() {
    Answer answer;
    switch (extract(answer)) {
    case Got::out_of_range:
        if (answer.value < 0) {
            refuse("the new step, " + quoted(answer.text),
                   ", is beyond the range of double and negative",
                   "a positive number such as 0.25");
        }
        answers().clear();
        return answer;
    case Got::number:
        return answer;
    case Got::missing:
        refuse("the new step", " is missing: the input ended", "a positive number");
    case Got::no_digits:
        refuse("the new step", " is not a number", "a positive number such as 0.25");
    }
    return answer;
}

int read_choice() {
    if (!answer_ahead())
        throw Refusal("the menu choice is missing: the input ended; expected 1, 2, 3 or 4");
    std::istream &in = answers();
    int choice = 0;
    in >> choice;
    if (in.eof())
        refuse_if_unreadable();
    if (in.fail()) {
        // The stored 0 or nearest int is the answer; the rest of the line is
        // still there for the next question.
        in.clear();
    }
    return choice;
}

} // namespace tabfunc
