/*
 * Both writers fill a partial file made beside the output and rename it as their last step, so the
 * output name is touched only once the earlier steps have succeeded. For gnuplot, the new file's
 * descriptor goes to the child process, is closed when the run is over, and the first bytes are
 * then read back and judged by format. A failure along that path becomes one message, after which
 * the partial file is removed and a Refusal thrown.
 */
#include "gnuplot.h"

#include "io/errors.h"
#include "io/message_text.h"
#include "plot_platform.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace tabfunc::plot {

std::string first_error_line(const std::string &errors) {
    // gnuplot repeats the failing command and puts a caret under it before
    // the line that says what went wrong: "<file>" line <n>: <what>.
    std::string first_text;
    std::size_t at = 0;
    while (at < errors.size()) {
        std::size_t end = errors.find('\n', at);
        // A last line without a newline runs to the end of the text; `at` then becomes size + 1,
        // which ends the loop.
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

// What the image's first bytes say, "" when they are what a PNG or an SVG
// begins with.
std::string not_an_image(const std::string &start, ImageFormat format) {
    // An exit status of 0 does not prove that anything was written, so an empty file gets its own
    // message.
    if (start.empty())
        return "gnuplot ended without writing the image";
    if (format == ImageFormat::png) {
        if (start.starts_with("\x89PNG\r\n\x1a\n"))
            return "";
        return "gnuplot wrote no PNG image (its output begins \"" + quoted(start.substr(0, 16)) +
               "\")";
    }
    // An SVG: XML, perhaps after a byte order mark and blanks.
    std::size_t at = start.starts_with("\xef\xbb\xbf") ? 3 : 0;
    // With a byte order mark and one newline, `at` goes from 3 to 4, and the test below sees the
    // text from its first "<".
    while (at < start.size() &&
           (start[at] == ' ' || start[at] == '\n' || start[at] == '\r' || start[at] == '\t'))
        ++at;
    const std::string_view text = std::string_view(start).substr(at);
    if (text.starts_with("<?xml") || text.starts_with("<svg"))
        return "";
    return "gnuplot wrote no SVG image (its output begins \"" + quoted(start.substr(0, 16)) + "\")";
}

void draw_with_gnuplot(const std::string &script, ImageFormat format, const std::string &output,
                       double time_limit) {
    std::string partial;
    int error = 0;
    const int fd = platform::create_file_beside(output, partial, error);
    if (fd < 0) {
        throw Refusal("cannot write the image " + quoted(output) + ": " +
                      platform::error_text(error) +
                      "; expected a directory where files can be made");
    }
    // The script is read as a file, so that gnuplot stops at its first
    // error and tells the line.
    const platform::ProgramRun run = platform::run_found_on_path(
        {"gnuplot", platform::script_on_standard_input}, script, fd, time_limit);
    // Closed before the outcome is examined, so the descriptor is released on every branch below.
    // Closing can also report a write error that appeared late, so its result is kept.
    const int closed = platform::close_file(fd);

    // The order of the tests matters: each relies on those before it having passed, and the first
    // failure gives the message. A failed gnuplot run is thus reported ahead of a failed close,
    // and the rename, being the last condition, is tried only on a file that passed the rest.
    std::string failure;
    std::string start;
    std::uint64_t size = 0;
    if (!run.found) {
        failure = std::string("gnuplot was not found; install it (") +
                  platform::where_to_get_gnuplot + ")";
    } else if (run.start_error != 0) {
        failure = "gnuplot could not be run: " + platform::error_text(run.start_error);
    } else if (run.stopped) {
        // %g writes a limit of 60 as "60", where std::to_string would give "60.000000".
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", time_limit);
        failure = std::string("gnuplot was still drawing after ") + limit +
                  " s and was stopped; no image was written; expected a larger --time-limit "
                  "on a very slow machine";
    } else if (run.signal != 0) {
        failure =
            "gnuplot was ended by signal " + std::to_string(run.signal) + "; no image was written";
    } else if (run.status != 0) {
        const std::string line = first_error_line(run.errors);
        failure = "gnuplot failed (exit status " + std::to_string(run.status) + ")" +
                  (line.empty() ? std::string() : ": " + escaped(line)) + "; no image was written";
    } else if (closed != 0) {
        failure = "cannot write the image " + quoted(output) + ": " + platform::error_text(closed);
    } else if (const int unread = platform::read_file(partial.c_str(), 64, false, start, size)) {
        failure = "cannot read the image back: " + platform::error_text(unread);
    } else if (const std::string wrong = not_an_image(start, format); !wrong.empty()) {
        failure = wrong + "; no image was written";
    } else if (const int moved = platform::rename_file(partial.c_str(), output.c_str());
               moved != 0) {
        failure = "cannot write the image " + quoted(output) + ": " + platform::error_text(moved);
    }
    // An empty `failure` means the rename succeeded, so there is no partial file left to remove.
    if (!failure.empty()) {
        (void)platform::remove_file(partial.c_str());
        throw Refusal(failure);
    }
}

// `error` carries the first failure through creating, writing, closing and renaming. A failed
// creation skips the whole block and relies on create_file_beside having set it.
void write_json_picture(const std::string &json, const std::string &output) {
    std::string partial;
    int error = 0;
    const int fd = platform::create_file_beside(output, partial, error);
    if (fd >= 0) {
        error = platform::write_all(fd, json.data(), json.size());
        // Closed even after a failed write, to release the descriptor; the write's error then
        // takes precedence over the close's.
        const int closed = platform::close_file(fd);
        if (error == 0)
            error = closed;
        if (error == 0)
            error = platform::rename_file(partial.c_str(), output.c_str());
        if (error != 0)
            (void)platform::remove_file(partial.c_str());
    }
    if (error != 0)
        throw Refusal("cannot write the picture " + quoted(output) + ": " +
                      platform::error_text(error) +
                      "; expected a directory where files can be made");
}

} // namespace tabfunc::plot
