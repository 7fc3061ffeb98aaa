#include "io/writer.h"

#include "files/files.h"
#include "platform/platform.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tabfunc::writer {

#if (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)) || TABFUNC_INLINE_WRITER

Ticket later(std::function<void()> job, int) {
    job();
    return 0;
}
bool done(Ticket) {
    return true;
}
void wait_for(Ticket) {}
void wait_all() {}
bool on_writer() {
    return false;
}
void stop() {}

#else

namespace {

// A lane: one thread and its queue. Never destroyed: the writer waits on
// them to the process's very end.
struct Lane {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> queue;
    Ticket handed = 0;          // under `mutex`
    std::atomic<Ticket> ran{0}; // jobs run so far
    std::atomic<bool> busy{false};
};
Lane *const lanes = new Lane[lane_count];
std::atomic<bool> stopping{false};
thread_local bool is_writer = false;

// A ticket names its lane in its top bit.
constexpr int lane_bit = 63;
Lane &lane_of(Ticket ticket) {
    return lanes[ticket >> lane_bit];
}
Ticket ticket_of(int lane_number, Ticket number) {
    return number | Ticket{static_cast<unsigned>(lane_number)} << lane_bit;
}
Ticket number_of(Ticket ticket) {
    return ticket & ~(Ticket{1} << lane_bit);
}

void run(Lane &lane) {
    is_writer = true;
    platform::block_signals_in_this_thread(); // handled where the program runs
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(lane.mutex);
            lane.changed.wait(lock, [&lane] { return !lane.queue.empty(); });
            job = std::move(lane.queue.front());
            lane.queue.pop_front();
        }
        // Busy before it looks at `stopping`, and stop() looks at `busy`
        // after it sets `stopping`: either this job never starts, or stop()
        // waits for its end.
        lane.busy.store(true);
        while (stopping.load()) {
            lane.busy.store(false);
            std::this_thread::sleep_for(std::chrono::seconds(1)); // until the process ends
        }
        job();
        lane.busy.store(false);
        {
            // Under the lock, so that a waiter that has just found it not
            // done is waiting by the time it is told.
            std::lock_guard<std::mutex> lock(lane.mutex);
            lane.ran.fetch_add(1);
        }
        lane.changed.notify_all();
    }
}

void start() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < lane_count; ++i)
            std::thread([i] { run(lanes[i]); }).detach();
        files::on_interruption(stop);
    });
}

} // namespace

Ticket later(std::function<void()> job, int lane_number) {
    start();
    Lane &lane = lanes[lane_number];
    Ticket ticket;
    {
        std::lock_guard<std::mutex> lock(lane.mutex);
        lane.queue.push_back(std::move(job));
        ticket = ticket_of(lane_number, ++lane.handed);
    }
    lane.changed.notify_all();
    return ticket;
}

bool done(Ticket ticket) {
    return lane_of(ticket).ran.load() >= number_of(ticket);
}

void wait_for(Ticket ticket) {
    if (done(ticket))
        return;
    Lane &lane = lane_of(ticket);
    std::unique_lock<std::mutex> lock(lane.mutex);
    lane.changed.wait(lock, [ticket] { return done(ticket); });
}

void wait_all() {
    for (int i = 0; i < lane_count; ++i) {
        Ticket last;
        {
            std::lock_guard<std::mutex> lock(lanes[i].mutex);
            last = ticket_of(i, lanes[i].handed);
        }
        wait_for(last);
    }
}

bool on_writer() {
    return is_writer;
}

void stop() {
    stopping.store(true);
    for (int i = 0; i < lane_count; ++i)
        while (lanes[i].busy.load()) {
        }
}

#endif

} // namespace tabfunc::writer
