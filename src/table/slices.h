// A long table's lines made on helper threads, a slice of points at a
// time, while the program's thread hands the finished slices on in their
// order: the same bytes as making them one after another, in less time
// where there are processors to spare. The web page's build has no
// threads and makes them on its one thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tabfunc {

// A slice's text: its console lines and its file lines, the first
// `listed_size` and `saved_size` bytes of buffers kept from slice to slice
// (never shrunk, so never cleared again for each slice).
struct SliceText {
    std::string listed, saved;
    std::size_t listed_size = 0, saved_size = 0;
    std::string_view listed_text() const { return {listed.data(), listed_size}; }
    std::string_view saved_text() const { return {saved.data(), saved_size}; }
};

// Points per slice: the text of a few of them stays small beside a
// million-point table (about 40 bytes a point).
inline constexpr int slice_points = 4096;

// Calls make(first, last, text) for each slice [first, last) of [0, n),
// somewhere, and take(text) for each, in order, on this thread. False,
// having done nothing, where it would not pay (a short table, one
// processor, no threads): the caller then makes the lines itself.
bool in_slices(int n, const std::function<void(int, int, SliceText &)> &make,
               const std::function<void(const SliceText &)> &take);

// Calls work(first, last) for parts [first, last) that cover [0, n) once,
// on this thread and on the helpers at once, and returns when all are done
// (one call for all of it where it would not pay). For work whose every
// point depends on nothing but its index: the same values either way.
void in_parts(int n, const std::function<void(int, int)> &work);

} // namespace tabfunc
