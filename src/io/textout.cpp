#include "io/textout.h"

#include "io/errors.h"
#include "io/writer.h"
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>

namespace tabfunc {

// What the writer's jobs work on, shared with them so that a file's last
// buffers and its end outlive the TextOut that wrote it: the destination,
// its journal, two buffers (one filled while the other goes out), and the
// first error found.
struct TextOut::Sink {
    enum class Mode { appending, borrowed, capture, replacing } mode;
    std::string name;
    platform::Handle fd = platform::no_handle;
    files::Replacement replacement;
    files::Appending appending;
    std::string *captured = nullptr;
    std::unique_ptr<char[]> buffers[2];
    writer::Ticket tickets[2] = {0, 0}; // the last job of each buffer
    writer::Ticket last = 0;            // the last job of the sink
    int filling = 0;
    std::atomic<int> error{0};
    bool reported = false;

    explicit Sink(Mode m, std::string_view n) : mode(m), name(n) {
        std::generate(std::begin(buffers), std::end(buffers),
                      [] { return std::make_unique<char[]>(capacity); });
    }
};

namespace {

std::string (*error_words)(int) = files::error_text;

// Sinks whose failure, if any, is yet to be told, in the order they were
// opened. The program's thread alone uses it.
std::deque<std::shared_ptr<TextOut::Sink>> untold;

void tell_failure(TextOut::Sink &sink) {
    const int error = sink.error.load();
    if (error == 0 || sink.reported)
        return;
    sink.reported = true;
    complain("cannot write " + sink.name + ": " + error_words(error));
}

// Told while the output settles: the messages are already in their order.
bool output_settles = false;

// Bytes handed to the writer for files and not yet written.
std::atomic<std::uint64_t> on_their_way{0};

void settle_everything() {
    if (!output_settles)
        settle_output(true);
}

// A sink of a new destination, told of in its turn.
std::shared_ptr<TextOut::Sink> new_sink(TextOut::Sink::Mode mode, std::string_view name) {
    static const bool hooked = (before_each_message(settle_everything), true);
    (void)hooked;
    // A file of the same name still on its way out is there first: Windows
    // moves no file over one that is open, and the new one opens it.
    for (const std::shared_ptr<TextOut::Sink> &earlier : untold)
        if (earlier->name == name)
            writer::wait_for(earlier->last);
    settle_output(false);
    auto sink = std::make_shared<TextOut::Sink>(mode, name);
    untold.push_back(sink);
    return sink;
}

} // namespace

void settle_output(bool wait) {
    if (output_settles)
        return;
    output_settles = true;
    if (wait)
        writer::wait_all();
    while (!untold.empty()) {
        const std::shared_ptr<TextOut::Sink> sink = untold.front();
        if (!writer::done(sink->last))
            break; // told in its turn, later
        untold.pop_front();
        write_held_messages();
        tell_failure(*sink);
    }
    write_held_messages();
    output_settles = false;
}

TextOut::~TextOut() {
    close();
}

void TextOut::set_error_words(std::string (*words)(int error)) {
    error_words = words != nullptr ? words : files::error_text;
}

void TextOut::open_replace(const char *name) {
    open_file(name, true);
}

void TextOut::open_append(const char *name) {
    open_file(name, false);
}

void TextOut::open_file(const char *name, bool replacing) {
    close();
    sink_ = new_sink(replacing ? Sink::Mode::replacing : Sink::Mode::appending, name);
    int error = 0;
    const platform::Folder &folder = files::working_folder(error);
    if (error == 0)
        error = replacing ? sink_->replacement.begin(folder, name)
                          : sink_->appending.begin(folder, name);
    sink_->fd = replacing ? sink_->replacement.handle() : sink_->appending.handle();
    sink_->error = error;
    buffer_ = sink_->buffers[0].get();
    used_ = 0;
    tell_failure(*sink_);
}

void TextOut::attach(platform::Handle fd, std::string_view name) {
    close();
    sink_ = new_sink(Sink::Mode::borrowed, name);
    sink_->fd = fd;
    buffer_ = sink_->buffers[0].get();
    used_ = 0;
}

void TextOut::capture(std::string *into) {
    close();
    sink_ = std::make_shared<Sink>(Sink::Mode::capture, "captured output");
    sink_->captured = into;
    buffer_ = sink_->buffers[0].get();
    used_ = 0;
}

void TextOut::write(std::string_view text) {
    while (!text.empty()) {
        if (used_ == capacity)
            drain();
        const std::size_t n = std::min(text.size(), capacity - used_);
        std::memcpy(buffer_ + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

void TextOut::drain() {
    if (sink_ == nullptr) {
        used_ = 0;
        return;
    }
    Sink &s = *sink_;
    if (s.mode == Sink::Mode::capture) {
        s.captured->append(buffer_, used_);
        used_ = 0;
        return;
    }
    // Whole lines only for a file appended to, the rest kept for the next
    // piece: whatever stops the run, what it appended is whole lines, or
    // rolled back by the next run (files.h).
    std::size_t end = used_;
    if (s.mode == Sink::Mode::appending)
        while (end > 0 && buffer_[end - 1] != '\n')
            --end;
    if (end == 0 && used_ == capacity)
        end = used_; // no line end in a whole buffer: never the case for a table
    if (end > 0 && s.error.load() == 0) {
        const int which = s.filling;
        const bool to_file = s.mode != Sink::Mode::borrowed;
        if (to_file)
            on_their_way += end;
        s.tickets[which] = s.last = writer::later(
            [sink = sink_, which, end, to_file] {
                if (sink->error.load() == 0) { // later output to a failed file is dropped
                    if (const int error =
                            platform::write_text(sink->fd, sink->buffers[which].get(), end))
                        sink->error = error;
                    else if (to_file)
                        platform::start_writeback(sink->fd);
                }
                if (to_file)
                    on_their_way -= end;
            },
            to_file ? writer::files_lane : writer::console_lane);
        // The other buffer, once the writer is done with it; what is left
        // of a line goes with it.
        s.filling = 1 - which;
        char *next = s.buffers[s.filling].get();
        writer::wait_for(s.tickets[s.filling]);
        std::memcpy(next, buffer_ + end, used_ - end);
        buffer_ = next;
        used_ -= end;
        return;
    }
    if (s.error.load() != 0) {
        end = used_; // dropped
    }
    std::memmove(buffer_, buffer_ + end, used_ - end);
    used_ -= end;
}

void TextOut::flush() {
    drain();
    if (sink_ == nullptr || sink_->mode == Sink::Mode::capture)
        return;
    writer::wait_for(sink_->last);
    settle_output(false);
}

void TextOut::close() {
    if (sink_ == nullptr)
        return;
    drain();
    Sink &s = *sink_;
    if (s.mode == Sink::Mode::appending && used_ > 0 && s.error.load() == 0)
        s.error = EIO; // no line end to finish on: never the case for a table
    used_ = 0;
    if ((s.mode == Sink::Mode::replacing || s.mode == Sink::Mode::appending) &&
        s.fd != platform::no_handle) {
        // Some file systems report a failed write only at the close.
        s.last = writer::later([sink = sink_] {
            const bool replacing = sink->mode == Sink::Mode::replacing;
            if (sink->error.load() != 0) {
                if (replacing)
                    sink->replacement.abandon();
                else
                    sink->appending.abandon();
            } else if (const int error =
                           replacing ? sink->replacement.finish() : sink->appending.finish()) {
                sink->error = error;
            }
        });
    } else if (s.mode == Sink::Mode::borrowed) {
        writer::wait_for(s.last);
    }
    sink_.reset();
    buffer_ = nullptr;
    settle_output(false);
}

std::uint64_t bytes_on_their_way() {
    return on_their_way.load();
}

void finish_output() {
    console().flush();
    settle_output(true);
    if (const int error = files::make_durable())
        complain("cannot write the working folder's names: " + error_words(error));
    console().flush();
}

TextOut &console() {
    static TextOut *out = [] {
        static TextOut standard_output;
        standard_output.attach(platform::standard_output(), "standard output");
        return &standard_output;
    }();
    return *out;
}

} // namespace tabfunc
