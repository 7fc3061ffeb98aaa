// Buffered text output for the console and the table files, and the
// program's one error policy.
//
// Error policy:
// - A refused answer (a number that cannot be used) is thrown as `Refusal`
//   from wherever it is found; the dialogue's single handler in main writes
//   it through `complain` and ends the run with exit status 1.
// - A file or standard output that cannot be written is reported through
//   `complain` once, when it is found, and the run goes on; the exit status
//   becomes 1.
// Every message is one line on standard error: "tabfunc: " and the text.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tabfunc {

// An answer the program cannot work with; what() says what was wrong and
// what is expected, in plain words, without the program's name.
class Refusal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes "tabfunc: <what>" and a line end on standard error and makes the
// run end with exit status 1.
void complain(std::string_view what);

// 0, or 1 once anything has been complained about.
int exit_status();

// Forgets earlier complaints (for tests that run several dialogues).
void reset_exit_status();

// A text destination with its own buffer. Writes go to a file descriptor,
// or to a string when capturing (tests). The first write error is reported
// through `complain` with the destination's name; later output to it is
// dropped, so one broken file gives one message.
class TextOut {
  public:
    static constexpr std::size_t capacity = 1 << 18;
    // Room that `reserve` always grants: the longest line the program
    // writes in one piece (index, number, labels).
    static constexpr std::size_t max_piece = 128;

    TextOut() = default;
    TextOut(const TextOut &) = delete;
    TextOut &operator=(const TextOut &) = delete;
    ~TextOut();

    // Truncates or creates `name` for writing; on failure complains and
    // drops everything written to this object.
    void open_truncate(const char *name);
    // Opens `name` for appending, created when absent, never truncated.
    void open_append(const char *name);
    // Writes to an already open descriptor that this object does not own.
    void attach(int fd, std::string_view name);
    // Collects everything written into `into` instead of a descriptor.
    void capture(std::string *into);

    bool is_open() const { return mode_ != Mode::closed; }

    // Pointer to at least `max_piece` free bytes; `commit` says how many
    // of them were filled.
    char *reserve() {
        if (capacity - used_ < max_piece)
            drain();
        return buffer_ + used_;
    }
    void commit(const char *end) { used_ = static_cast<std::size_t>(end - buffer_); }

    void write(std::string_view text);
    void flush();
    // Flushes, closes an owned descriptor and reports an error found there.
    void close();

  private:
    enum class Mode { closed, fd_owned, fd_borrowed, capture };
    // Opens `name` write-only, created when absent, with `how` (O_TRUNC or
    // O_APPEND) added.
    void open_file(const char *name, int how);
    void drain();
    void fail(int error);

    Mode mode_ = Mode::closed;
    int fd_ = -1;
    bool failed_ = false;
    std::string name_;
    std::string *capture_ = nullptr;
    std::size_t used_ = 0;
    char buffer_[capacity] = {};
};

// The console: standard output, flushed before every read of an answer.
TextOut &console();

// Makes sure descriptors 0, 1 and 2 are taken, so that a file opened later
// can never land on one of them when the program was started with a
// standard stream closed.
void guard_standard_descriptors();

} // namespace tabfunc
