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

// What the image's first bytes say: `none` when they are what a PNG or an
// SVG begins with, else what the picture's problem is.
namespace {

constexpr PlotProblem::Kind no_problem = PlotProblem::Kind::none;

PlotProblem::Kind not_an_image(const std::string &start, ImageFormat format) {
    using Kind = PlotProblem::Kind;
    if (start.empty())
        return Kind::nothing_drawn;
    if (format == ImageFormat::png)
        return start.starts_with("\x89PNG\r\n\x1a\n") ? no_problem : Kind::not_png;
    // An SVG: XML, perhaps after a byte order mark and blanks.
    std::size_t at = start.starts_with("\xef\xbb\xbf") ? 3 : 0;
    while (at < start.size() &&
           (start[at] == ' ' || start[at] == '\n' || start[at] == '\r' || start[at] == '\t'))
        ++at;
    const std::string_view text = std::string_view(start).substr(at);
    return text.starts_with("<?xml") || text.starts_with("<svg") ? no_problem : Kind::not_svg;
}

// The image's folder and name: the folder opened once, the name in it.
const platform::Folder &folder_of(const std::string &output, std::string &name, int &error) {
    static platform::Folder folder;
    const std::size_t slash = output.find_last_of(platform::folder_separators);
    name = slash == std::string::npos ? output : output.substr(slash + 1);
    platform::close(folder.handle);
    folder = platform::Folder{};
    error = platform::open_folder(slash == std::string::npos ? "" : output.substr(0, slash + 1),
                                  folder);
    return folder;
}

// What the refusal of an image's name expects.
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
        throw PlotProblem(PlotProblem::Kind::image_not_writable, output, error);
    // The script is read as a file, so that gnuplot stops at its first
    // error and tells the line.
    const ProgramRun run = run_found_on_path({"gnuplot", platform::script_on_standard_input},
                                             script, image.handle(), time_limit);

    using Kind = PlotProblem::Kind;
    PlotProblem failure(no_problem, output);
    char start[64];
    std::size_t got = 0;
    if (!run.found) {
        failure.kind = Kind::gnuplot_missing;
        failure.found = platform::where_to_get_gnuplot;
    } else if (run.start_error != 0) {
        failure.kind = Kind::gnuplot_not_run;
        failure.error = run.start_error;
    } else if (run.stopped) {
        failure.kind = Kind::gnuplot_too_slow;
        failure.seconds = time_limit;
    } else if (run.signal != 0) {
        failure.kind = Kind::gnuplot_signal;
        failure.count = run.signal;
    } else if (run.status != 0) {
        failure.kind = Kind::gnuplot_failed;
        failure.count = run.status;
        failure.found = first_error_line(run.errors);
    } else if (const int unread = platform::read_at(image.handle(), start, sizeof start, 0, got)) {
        failure.kind = Kind::image_unreadable;
        failure.error = unread;
    } else if ((failure.kind = not_an_image(std::string(start, got), format)) != no_problem) {
        failure.found = std::string(start, got);
    } else if (const int finished = image.finish()) {
        failure.kind = Kind::image_not_kept;
        failure.error = finished;
    }
    if (failure.kind != no_problem) {
        image.abandon();
        throw failure;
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
        throw PlotProblem(PlotProblem::Kind::picture_not_writable, output, error);
    }
}

} // namespace tabfunc::plot
