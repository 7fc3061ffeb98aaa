#include "io/errors.h"

#include "io/writer.h"
#include "platform/platform.h"

#include <mutex>
#include <string>
#include <vector>

namespace tabfunc {

namespace {
int status = 0;
std::string_view name = "tabfunc";
void (*before)() = nullptr;
bool settling = false;
// Told on the writer's thread (a note of a file it finished), for the
// program's thread to write out in turn.
std::mutex held_mutex;
std::vector<std::string> held;
} // namespace

void before_each_message(void (*settle)()) {
    before = settle;
}

void write_held_messages() {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(held_mutex);
        lines.swap(held);
    }
    for (const std::string &line : lines)
        (void)platform::write_text(platform::standard_error(), line.data(), line.size());
}

void set_program_name(std::string_view program) {
    name = program;
}

std::string_view program_name() {
    return name;
}

void tell(std::string_view what) {
    std::string line(name);
    line.append(": ").append(what);
    line.push_back('\n');
    if (writer::on_writer()) {
        std::lock_guard<std::mutex> lock(held_mutex);
        held.push_back(std::move(line));
        return;
    }
    // What was written before it goes out first, and what was found
    // meanwhile is told first, so that the messages come in the order of
    // what they tell.
    if (before != nullptr && !settling) {
        settling = true;
        before();
        settling = false;
    }
    write_held_messages();
    // Unbuffered on purpose: the message must not wait for, or be lost
    // with, any buffered output. If even this fails there is nowhere left
    // to say it; for a complaint the exit status still tells.
    (void)platform::write_text(platform::standard_error(), line.data(), line.size());
}

void complain(std::string_view what) {
    tell(what);
    status = 1;
}

int exit_status() {
    return status;
}

void reset_exit_status() {
    status = 0;
}

} // namespace tabfunc
