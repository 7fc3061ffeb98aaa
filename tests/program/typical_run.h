// The typical run, the one the README shows: begin 0, end 1, step 0.5,
// the sum, new step 0.3. Its expected bytes are kept once, in
// tests/data/typical (also read by CI's fresh-machine check), and were
// worked out by hand:
// - the grid has 3 points, 0, 0.5 and 1: cubes 0, 0.125 and 1, sines 0,
//   0.4794255 and 0.8414710, sums 0, 0.6044255 and 1.8414710;
// - the new step: (1 - 0) / 0.3 + 1 = 4.33 gives 4 points 0, 0.3, 0.6, 0.9
//   (3 * 0.3 stored is 0.8999999999999999); 0.3 lies 0.3/0.5 of the way to
//   0.6044255 (0.362655); 0.6 is 0.2/0.5 of the way from 0.6044255 to
//   1.8414710 (0.851835); 0.9 is 0.8 of the way (1.59406);
// - the least-squares line through those 4 points is 1.75712 x - 0.0885668,
//   whose values there are -0.0885668, 0.43857, 0.965706 and 1.49284.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace typical_run {

inline std::string data(const std::string &name) {
    std::ifstream in(std::string(TABFUNC_TEST_DATA) + "/typical/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("the test data file typical/" + name + " is missing");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The five answers, the dialogue's standard output, and its five files.
inline const std::string input = data("stdin");
inline const std::string out = data("stdout");
inline const std::map<std::string, std::string> files = {
    {"f1.txt", data("f1.txt")},
    {"f2.txt", data("f2.txt")},
    {"f3.txt", data("f3.txt")},
    {"Interpol.txt", data("Interpol.txt")},
    {"approximation.txt", data("approximation.txt")},
};

} // namespace typical_run
