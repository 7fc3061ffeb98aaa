// Buffered text output for the console and the table files. What is
// written goes out on the writer's thread (writer.h) while the program goes
// on, a buffer at a time, and a file's end (its sync and its move into
// place) goes the same way. A destination that cannot be written is
// reported once, through the error policy of errors.h, and later output to
// it is dropped.
#pragma once

#include "files/files.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tabfunc {

// A text destination with its own buffers. Writes go to a file or a
// standard stream, or to a string when capturing (tests). The first write
// error is reported through `complain` with the destination's name, when
// the program next settles its output (before any message, at each new
// file, at a flush, and at the end); later output to it is dropped, so
// one broken file gives one message.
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
    // Collects everything written into `into` instead, at once.
    void capture(std::string *into);
    // The words for why a file cannot be written, after "cannot write
    // NAME: " (files::error_text unless the program gives its own).
    static void set_error_words(std::string (*words)(int error));

    bool is_open() const { return sink_ != nullptr; }

    // Pointer to at least `max_piece` free bytes; `commit` says how many
    // of them were filled.
    char *reserve() {
        if (capacity - used_ < max_piece)
            drain();
        return buffer_ + used_;
    }
    void commit(const char *end) { used_ = static_cast<std::size_t>(end - buffer_); }

    void write(std::string_view text);
    // Hands everything written over and waits until it is out, reporting
    // a failure.
    void flush();
    // Hands everything written over, then the file's end: a replacement
    // moved over its file, or given up after a failure; an append kept or
    // taken back. The program goes on at once; finish_output waits.
    void close();

    struct Sink;

  private:
    void drain();
    // open_replace (`replacing`) or open_append.
    void open_file(const char *name, bool replacing);

    std::shared_ptr<Sink> sink_;
    char *buffer_ = nullptr;
    std::size_t used_ = 0;
};

// The console: standard output, flushed before every read of an answer.
TextOut &console();

// Reports, in the order the files were opened, every failure the writer
// has found by now (or, with `wait`, every failure of everything handed
// over so far).
void settle_output(bool wait);

// The end of a run's output: everything handed over written, every file
// on the disk, its name too, before the console's last bytes go out; a
// folder whose names could not be made durable is reported as a file that
// could not be written.
void finish_output();

// Bytes handed over for the files and not yet written: the disk check
// takes them from the free space it finds.
std::uint64_t bytes_on_their_way();

} // namespace tabfunc
