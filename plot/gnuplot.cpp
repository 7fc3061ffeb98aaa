#include "gnuplot.h"

#include "io/errors.h"
#include "plot_platform.h"

#include <cctype>

namespace tabfunc::plot {

std::string first_error_line(const std::string &errors) {
    // gnuplot repeats the failing command and puts a caret under it before
    // the line that says what went wrong: "<file>" line <n>: <what>.
    std::string first_text;
    std::size_t at = 0;
    while (at < errors.size()) {
        std::size_t end = errors.find('\n', at);
        if (end == std::string::npos)
            end = errors.size();
        std::string line = errors.substr(at, end - at);
        at = end + 1;
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos)
            continue;
        line = line.substr(start, line.find_last_not_of(" \t\r") + 1 - start);
        const std::size_t mark = line.find("line ");
        if (mark != std::string::npos && mark + 5 < line.size() &&
            std::isdigit(static_cast<unsigned char>(line[mark + 5])) &&
            line.find(':', mark) != std::string::npos)
            return line.substr(mark);
        if (first_text.empty())
            first_text = line;
    }
    return first_text;
}

void draw_with_gnuplot(const std::string &script, const std::string &output) {
    std::string partial;
    int error = 0;
    const int fd = platform::create_file_beside(output, partial, error);
    if (fd < 0) {
        throw Refusal("cannot write the image " + output + ": " + platform::error_text(error) +
                      "; expected a directory where files can be made");
    }
    // The script is read as a file, so that gnuplot stops at its first
    // error and tells the line.
    const platform::ProgramRun run =
        platform::run_found_on_path({"gnuplot", "/dev/stdin"}, script, fd);
    const int closed = platform::close_file(fd);

    std::string failure;
    if (!run.found) {
        failure = "gnuplot was not found; install it (Debian: gnuplot-nox)";
    } else if (run.start_error != 0) {
        failure = "gnuplot could not be run: " + platform::error_text(run.start_error);
    } else if (run.signal != 0) {
        failure =
            "gnuplot was ended by signal " + std::to_string(run.signal) + "; no image was written";
    } else if (run.status != 0) {
        const std::string line = first_error_line(run.errors);
        failure = "gnuplot failed (exit status " + std::to_string(run.status) + ")" +
                  (line.empty() ? std::string() : ": " + line) + "; no image was written";
    } else if (closed != 0) {
        failure = "cannot write the image " + output + ": " + platform::error_text(closed);
    } else if (const int moved = platform::rename_file(partial.c_str(), output.c_str());
               moved != 0) {
        failure = "cannot write the image " + output + ": " + platform::error_text(moved);
    }
    if (!failure.empty()) {
        (void)platform::remove_file(partial.c_str());
        throw Refusal(failure);
    }
}

} // namespace tabfunc::plot
