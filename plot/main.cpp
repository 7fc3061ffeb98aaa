// tabfunc-plot: draws a run of tabfunc from the files it left in the
// working directory, and reports how far its resampling is from the exact
// function and how well its straight line fits.
//
// The steps of a run, each in its own file: the command line (options),
// the answers (run_answers), the run's files (run_files), the report's
// figures (figures) and text (report), the picture (picture, decimate),
// gnuplot (gnuplot), and the operating system beyond the dialogue's own
// layer (plot_platform).

#include "dialogue/refusals.h"
#include "figures.h"
#include "files/files.h"
#include "gnuplot.h"
#include "io/errors.h"
#include "io/message_text.h"
#include "io/textout.h"
#include "options.h"
#include "picture.h"
#include "platform/platform.h"
#include "report.h"
#include "run_answers.h"
#include "run_files.h"
#include "tasks.h"
#include "version.h"

#include <future>
#include <new>
#include <string>

namespace {

using namespace tabfunc::plot;

int run(int argc, char **argv) {
    const CommandLine line = parse_command_line(argc, argv);
    tabfunc::TextOut &out = tabfunc::console();
    if (line.help) {
        out.write(help_text());
        return 0;
    }
    if (line.version) {
        out.write("tabfunc-plot " TABFUNC_VERSION "\n");
        return 0;
    }
    if (line.answers.size() != 5) {
        tabfunc::PlotProblem problem(tabfunc::PlotProblem::Kind::answer_count);
        problem.count = static_cast<long long>(line.answers.size());
        throw problem;
    }
    ImageFormat format;
    if (ends_with(line.output, ".png"))
        format = ImageFormat::png;
    else if (ends_with(line.output, ".svg"))
        format = ImageFormat::svg;
    else if (ends_with(line.output, ".json"))
        format = ImageFormat::json;
    else
        throw tabfunc::PlotProblem(tabfunc::PlotProblem::Kind::image_name, line.output);

    const RunAnswers answers = read_run_answers(line.answers);
    const RunTables tables = read_run(answers);
    // The figures are worked out while the picture is made and drawn.
    auto resampling = std::async(side_by_side, [&answers, &tables] {
        return resampling_figures(answers, tables.resampled());
    });
    auto fit = std::async(side_by_side, [&answers, &tables] {
        return fit_figures(answers, tables.resampled(), tables.line, tables.fitted());
    });
    const Picture picture = make_picture(answers, tables);
    if (format == ImageFormat::json)
        write_json_picture(picture_json(picture), line.output);
    else
        draw_with_gnuplot(gnuplot_script(picture, format), format, line.output, line.time_limit);
    out.write(report(answers, picture, resampling.get(), fit.get(), line.output));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    tabfunc::platform::prepare_process(tabfunc::files::interrupted);
    tabfunc::set_program_name("tabfunc-plot");
    tabfunc::speak_in_these_words();
    int status = 0;
    try {
        status = run(argc, argv);
    } catch (const tabfunc::PlotProblem &problem) {
        tabfunc::complain(tabfunc::refusal_text(problem));
        if (problem.of_usage())
            status = 2;
    } catch (const tabfunc::AnswerProblem &problem) {
        tabfunc::complain(tabfunc::refusal_text(problem));
    } catch (const tabfunc::TableProblem &problem) {
        tabfunc::complain(tabfunc::refusal_text(problem));
    } catch (const std::bad_alloc &) {
        tabfunc::complain(
            tabfunc::refusal_text(tabfunc::PlotProblem(tabfunc::PlotProblem::Kind::no_memory)));
    }
    tabfunc::finish_output();
    return status != 0 ? status : tabfunc::exit_status();
}
