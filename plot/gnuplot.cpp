#include "gnuplot.h"

#include "child_process.h"

#include "dialogue/refusals.h"
#include "files/files.h"
#include "io/errors.h"
#include "io/message_text.h"
#include "plot_platform.h"

#include <cctype>
#include <cerrno>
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
    while (at < start.size() &&
           (start[at] == ' ' || start[at] == '\n' || start[at] == '\r' || start[at] == '\t'))
        ++at;
    const std::string_view text = std::string_view(start).substr(at);
    if (text.starts_with("<?xml") || text.starts_with("<svg"))
        return "";
    return "gnuplot wrote no SVG image (its output begins \"" + quoted(start.substr(0, 16)) + "\")";
}

namespace {

// The image's folder and name: the folder opened once, the name in it.
const platform::Folder &folder_of(const std::string &output, std::string &name, int &error) {
    static platform::Folder folder;
#ifdef _WIN32
    const std::size_t slash = output.find_last_of("/\\");
#else
    const std::size_t slash = output.rfind('/');
#endif
    name = slash == std::string::npos ? output : output.substr(slash + 1);
    platform::close(folder.handle);
    folder = platform::Folder{};
    error = platform::open_folder(slash == std::string::npos ? "" : output.substr(0, slash + 1),
                                  folder);
    return folder;
}

// What the refusal of an image's name expects.
const char *expected_of(int error) {
    return error == EISDIR || error == platform::not_a_regular_file
               ? "; expected the name of a regular file, or of none yet"
               : "; expected a directory where files can be made";
}

} // namespace

void draw_with_gnuplot(const std::string &script, ImageFormat format, const std::string &output,
                       double time_limit) {
    // The image replaced as a table is: whole, or not at all.
    std::string name;
    int error = 0;
    const platform::Folder &folder = folder_of(output, name, error);
    files::Replacement image;
    if (error == 0)
        error = image.begin(folder, name.c_str());
    if (error != 0)
        throw Refusal("cannot write the image " + quoted(output) + ": " + file_error_text(error) +
                      expected_of(error));
    // The script is read as a file, so that gnuplot stops at its first
    // error and tells the line.
    const ProgramRun run = run_found_on_path({"gnuplot", platform::script_on_standard_input},
                                             script, image.handle(), time_limit);

    std::string failure;
    char start[64];
    std::size_t got = 0;
    if (!run.found) {
        failure = std::string("gnuplot was not found; install it (") +
                  platform::where_to_get_gnuplot + ")";
    } else if (run.start_error != 0) {
        failure = "gnuplot could not be run: " + platform::error_text(run.start_error);
    } else if (run.stopped) {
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
    } else if (const int unread = platform::read_at(image.handle(), start, sizeof start, 0, got)) {
        failure = "cannot read the image back: " + platform::error_text(unread);
    } else if (const std::string wrong = not_an_image(std::string(start, got), format);
               !wrong.empty()) {
        failure = wrong + "; no image was written";
    } else if (const int finished = image.finish()) {
        failure = "cannot write the image " + quoted(output) + ": " + file_error_text(finished);
    }
    if (!failure.empty()) {
        image.abandon();
        throw Refusal(failure);
    }
}

void write_json_picture(const std::string &json, const std::string &output) {
    std::string name;
    int error = 0;
    const platform::Folder &folder = folder_of(output, name, error);
    files::Replacement picture;
    if (error == 0)
        error = picture.begin(folder, name.c_str());
    if (error == 0)
        error = platform::write_all(picture.handle(), json.data(), json.size());
    if (error == 0)
        error = picture.finish();
    if (error != 0) {
        picture.abandon();
        throw Refusal("cannot write the picture " + quoted(output) + ": " + file_error_text(error) +
                      expected_of(error));
    }
}

} // namespace tabfunc::plot
