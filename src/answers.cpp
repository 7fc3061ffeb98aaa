#include "answers.h"

#include "errors.h"
#include "numtext.h"
#include "platform.h"
#include "textout.h"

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

Got extract(Answer &answer) {
    if (!answer_ahead())
        return Got::missing;
    std::istream &in = answers();
    source().start_token();
    in >> answer.value;
    answer.text = source().end_token();
    if (in.eof())
        refuse_if_unreadable();
    if (!in.fail())
        return Got::number;
    // The stream stores the largest double of the sign for a number beyond
    // the range, and 0 when there were no digits.
    const double largest = std::numeric_limits<double>::max();
    if (answer.value == largest || answer.value == -largest)
        return Got::out_of_range;
    return Got::no_digits;
}

[[noreturn]] void refuse(std::string_view what, std::string_view problem,
                         std::string_view expected) {
    std::string text(what);
    text.append(problem).append("; expected ").append(expected);
    throw Refusal(text);
}

// A typed text in a message, cut short when it is very long: a token of
// thousands of digits is still one readable line.
std::string shown(std::string_view typed) {
    constexpr std::size_t longest = 40;
    constexpr std::size_t kept = 32;
    if (typed.size() <= longest)
        return std::string(typed);
    return std::string(typed.substr(0, kept)) + "... (" + std::to_string(typed.size()) +
           " characters)";
}

// A decimal text as sign, significant digits and exponent: the number is
// 0.<digits> times ten to the exponent, the digits without leading or
// trailing zeros (none for zero, whose exponent is then 0).
struct Decimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
    bool operator==(const Decimal &) const = default;
};

// False when `text` is not wholly a decimal number.
bool parse_decimal(std::string_view text, Decimal &d) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        d.negative = text[i++] == '-';
    bool point = false;
    bool any_digit = false;
    long long position = 0; // digits of the number before its point
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any_digit = true;
            if (d.digits.empty() && c == '0') {
                if (point)
                    --position;
                continue;
            }
            d.digits.push_back(c);
            if (!point)
                ++position;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any_digit)
        return false;
    long long power = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative_power = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative_power = text[i++] == '-';
        const std::size_t first = i;
        // Far beyond any exponent a double's text has; it only has to stay
        // that far beyond.
        constexpr long long far = 1'000'000'000'000LL;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            power = power < far ? power * 10 + (text[i] - '0') : far;
        if (i == first)
            return false;
        if (negative_power)
            power = -power;
    }
    if (i != text.size())
        return false;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    d.exponent = d.digits.empty() ? 0 : position + power;
    return true;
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

bool same_decimal(std::string_view a, std::string_view b) {
    Decimal x, y;
    return parse_decimal(a, x) && parse_decimal(b, y) && x == y;
}

std::string as_typed(double value, std::string_view typed) {
    std::string text = shortest_text(value);
    if (typed.empty() || same_decimal(typed, text))
        return text;
    return shown(typed) + " (read as " + text + ")";
}

std::string answer_is(std::string_view what, double value, std::string_view typed) {
    const std::string text = shortest_text(value);
    if (typed.empty() || same_decimal(typed, text))
        return std::string(what) + " is " + text;
    return std::string(what) + ", " + shown(typed) + ", reads as " + text;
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
            refuse("the new step, " + shown(answer.text),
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
