#include "io/errors.h"

#include "platform/platform.h"

#include <string>

namespace tabfunc {

namespace {
int status = 0;
std::string_view name = "tabfunc";
} // namespace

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
