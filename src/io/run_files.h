// The five files a run writes, in the order it writes them: the one table
// of their names, which both programs read and from which the build makes
// the page's list (web/CMakeLists.txt reads the names between the quotes
// below, in this order).
#pragma once

namespace tabfunc {

enum class RunFile { cubes, sines, combined, resampled, line };

struct RunFileEntry {
    const char *name;
    bool appended; // added to by every run, never replaced
};

inline constexpr RunFileEntry run_files[] = {
    {"f1.txt", false},            // x cubed
    {"f2.txt", false},            // sin x
    {"f3.txt", false},            // the two combined
    {"Interpol.txt", true},       // the combined table resampled, every run's
    {"approximation.txt", false}, // the least-squares line on the new grid
};

constexpr const char *file_name(RunFile f) {
    return run_files[static_cast<int>(f)].name;
}

} // namespace tabfunc
