// The page's one module for both programs: tabfunc and tabfunc-plot share
// most of their code (the arithmetic, the tables, the text, the C and C++
// libraries, emscripten's runtime), which the page then loads once. Each
// program's main is its own, renamed when it is built into this module
// (web/CMakeLists.txt); a module instance runs one of them, once.

#include <cstring>

int tabfunc_main(int argc, char **argv);
int tabfunc_plot_main(int argc, char **argv);

// tabfunc-plot when the first argument names it, with the arguments after
// it; tabfunc, the dialogue, otherwise.
int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "tabfunc-plot") == 0)
        return tabfunc_plot_main(argc - 1, argv + 1);
    return tabfunc_main(argc, argv);
}
