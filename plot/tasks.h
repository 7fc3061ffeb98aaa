// How tabfunc-plot runs its pieces side by side.
#pragma once

#include <future>

namespace tabfunc::plot {

// A task given to std::async runs on a thread of its own; in WebAssembly
// built without threads, where a future would wait for a thread that
// never runs, when its result is asked for instead. No task of
// tabfunc-plot waits for another, so either way gives the same results.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr std::launch side_by_side = std::launch::deferred;
#else
inline constexpr std::launch side_by_side = std::launch::async;
#endif

} // namespace tabfunc::plot
