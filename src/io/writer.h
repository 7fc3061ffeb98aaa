// What the program writes goes out on threads of their own, in the order it
// was handed over within each lane, while the program goes on with its
// next lines: the write calls, and each file's sync and rename at its end,
// overlap the work of making the next lines. In the web page, which has no
// threads, each job runs at once.
#pragma once

#include <cstdint>
#include <functional>

namespace tabfunc::writer {

using Ticket = std::uint64_t;

// The lanes, each a thread of its own, so that the console's bytes and the
// files' go out at once.
inline constexpr int files_lane = 0, console_lane = 1, lane_count = 2;

// Runs `job` on the writer after every job handed over before it to the
// same lane: its ticket.
Ticket later(std::function<void()> job, int lane = files_lane);

// Whether the job of `ticket` has run; waits until it has; waits until
// every job handed over so far has.
bool done(Ticket ticket);
void wait_for(Ticket ticket);
void wait_all();

// Whether this thread is the writer's.
bool on_writer();

// For an interruption (async-signal-safe): the writer starts no other job,
// and this returns once it is in none, so that a file's way back is never
// taken while the writer is still writing it.
void stop();

} // namespace tabfunc::writer
