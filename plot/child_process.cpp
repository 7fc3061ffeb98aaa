#include "child_process.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace tabfunc::plot {

std::string platform::command_line(const std::string &program,
                                   const std::vector<std::string> &argv) {
    // Each word quoted; a quote escaped, and the backslashes just before a
    // quote (the word's own or the closing one) doubled.
    std::string line = "\"" + program + "\"";
    for (std::size_t i = 1; i < argv.size(); ++i) {
        line += " \"";
        std::size_t backslashes = 0;
        for (const char c : argv[i]) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            line.append(backslashes * (c == '"' ? 2 : 1), '\\');
            backslashes = 0;
            if (c == '"')
                line += '\\';
            line += c;
        }
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

std::string find_program(const std::string &name) {
    if (name.find('/') != std::string::npos)
        return platform::can_run(name) ? name : "";
    // Unset, PATH is what a shell takes then; an empty entry is the
    // working folder.
    const char *path = std::getenv("PATH");
    std::string folders = path != nullptr                   ? path
                          : platform::path_separator == ':' ? "/bin:/usr/bin"
                                                            : "";
    const char separator = platform::folder_separator;
    for (const char *root : platform::program_roots)
        if (const char *folder = root != nullptr ? std::getenv(root) : nullptr)
            folders += std::string(1, platform::path_separator) + folder + separator + name +
                       separator + "bin";
    for (std::size_t at = 0; at <= folders.size();) {
        std::size_t end = folders.find(platform::path_separator, at);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end == at ? "." : folders.substr(at, end - at);
        const std::string candidate = folder + separator + name + platform::program_suffix;
        if (platform::can_run(candidate))
            return candidate;
        at = end + 1;
    }
    return "";
}

ProgramRun run_found_on_path(const std::vector<std::string> &argv, std::string_view input,
                             platform::Handle output, double seconds) {
    using namespace platform;
    ProgramRun run;
    const std::string program = argv.empty() ? "" : find_program(argv[0]);
    if (program.empty())
        return run;
    run.found = true;
    Handle in_read = no_handle, in_write = no_handle, err_read = no_handle, err_write = no_handle;
    if ((run.start_error = make_pipe(in_read, in_write)) != 0)
        return run;
    if ((run.start_error = make_pipe(err_read, err_write)) == 0)
        run.start_error = start_child(program, argv, in_read, output, err_write);
    close(in_read);
    close(err_write);
    if (run.start_error != 0) {
        close(in_write);
        close(err_read);
        return run;
    }
    // Fed and drained at once, each on a thread of its own: a child may
    // write much before it reads. One that stops reading breaks the pipe,
    // which this process takes as a failed write (prepare_process).
    std::thread feeder([&] {
        write_all(in_write, input.data(), input.size());
        close(in_write);
    });
    std::thread drainer([&] {
        constexpr std::size_t keep = 64 * 1024;
        char buffer[1 << 16];
        std::size_t got = 0;
        while (read_some(err_read, buffer, sizeof buffer, got) == 0 && got > 0)
            run.errors.append(buffer, std::min(keep - std::min(keep, run.errors.size()), got));
    });
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (child_ended(static_cast<int>(std::clamp<long long>(left, 0, 100)), run.status,
                        run.signal))
            break;
        if (left <= 0) {
            kill_child();
            child_ended(-1, run.status, run.signal);
            run.stopped = true;
            break;
        }
    }
    feeder.join();
    drainer.join();
    close(err_read);
    return run;
}

} // namespace tabfunc::plot
