// Buffered text output for the console and the table files. A destination
// that cannot be written is reported once, through the error policy of
// errors.h, and later output to it is dropped.
#pragma once

#include "files/files.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabfunc {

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

    // Writes a new `name` in place of the old, which is replaced whole only
    // when close() finds everything written; on a failure the old file
    // stays as it was, and this object complains and drops everything
    // written to it.
    void open_replace(const char *name);
    // Opens `name` for appending, created when absent, never truncated,
    // and held for this run alone while it writes: what is appended starts
    // a line of its own, goes out in pieces that end at line ends, and is
    // taken away again should any write fail (the file then stays as it
    // was). A wait for another run that holds the file is told once,
    // after a second (files.h).
    void open_append(const char *name);
    // Writes to an already open handle that this object does not own.
    void attach(platform::Handle h, std::string_view name);
    // The words for why a file cannot be written, after "cannot write
    // NAME: " (files::error_text unless the program gives its own).
    static void set_error_words(std::string (*words)(int error));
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
    // Flushes, closes an owned descriptor and reports an error found there;
    // a replacement is moved over its file, or given up after a failure.
    void close();

  private:
    enum class Mode { closed, appending, fd_borrowed, capture, replacing };
    void drain();
    void drain_lines();
    void fail(int error);

    Mode mode_ = Mode::closed;
    platform::Handle fd_ = platform::no_handle;
    bool failed_ = false;
    std::string name_;
    std::string *capture_ = nullptr;
    files::Replacement replacement_;
    files::Appending appending_;
    std::uint64_t appended_at_ = 0; // the appended file's size so far
    std::size_t used_ = 0;
    char buffer_[capacity] = {};
};

// The console: standard output, flushed before every read of an answer.
TextOut &console();

// The end of a run's output: every file written is on the disk, its name
// too, before the console's last bytes go out; a folder whose names could
// not be made durable is reported as a file that could not be written.
void finish_output();

} // namespace tabfunc
