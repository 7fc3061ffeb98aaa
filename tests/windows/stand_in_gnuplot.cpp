// A stand-in for gnuplot.exe, for the Windows tests of tabfunc-plot's
// process plumbing: it reads the script from its standard input and, as
// TABFUNC_STAND_IN says, draws (the first bytes of the PNG or SVG the
// script asks for, on standard output), fails as gnuplot fails on a bad
// script, or hangs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

int main() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string script((std::istreambuf_iterator<char>(std::cin)),
                             std::istreambuf_iterator<char>());
    const char *mode = std::getenv("TABFUNC_STAND_IN");
    const std::string how = mode != nullptr ? mode : "draws";
    if (how == "fails") {
        std::fputs("         plot $x\n              ^\n\"-\" line 3: undefined variable: x\n\n",
                   stderr);
        return 1;
    }
    if (how == "hangs") {
        std::this_thread::sleep_for(std::chrono::seconds(100));
        return 0;
    }
    if (script.find("set terminal svg") != std::string::npos)
        std::fputs("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg></svg>\n", stdout);
    else
        std::fwrite("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 1, 16, stdout);
    return 0;
}
