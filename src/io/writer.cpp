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

Ticket later(std::function<void()> job) {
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

// Never destroyed: the writer waits on them to the process's very end.
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> queue;
    Ticket handed = 0; // under `mutex`
};
State &state = *new State;
std::mutex &mutex = state.mutex;
std::condition_variable &changed = state.changed;
std::deque<std::function<void()>> &queue = state.queue;
Ticket &handed = state.handed;
std::atomic<Ticket> ran{0}; // jobs run so far
std::atomic<bool> busy{false}, stopping{false};
thread_local bool is_writer = false;

void run() {
    is_writer = true;
    platform::block_signals_in_this_thread(); // handled where the program runs
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [] { return !queue.empty(); });
            job = std::move(queue.front());
            queue.pop_front();
        }
        // Busy before it looks at `stopping`, and stop() looks at `busy`
        // after it sets `stopping`: either this job never starts, or stop()
        // waits for its end.
        busy.store(true);
        while (stopping.load()) {
            busy.store(false);
            std::this_thread::sleep_for(std::chrono::seconds(1)); // until the process ends
        }
        job();
        busy.store(false);
        {
            // Under the lock, so that a waiter that has just found it not
            // done is waiting by the time it is told.
            std::lock_guard<std::mutex> lock(mutex);
            ran.fetch_add(1);
        }
        changed.notify_all();
    }
}

void start() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::thread(run).detach();
        files::on_interruption(stop);
    });
}

} // namespace

Ticket later(std::function<void()> job) {
    start();
    Ticket ticket;
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(job));
        ticket = ++handed;
    }
    changed.notify_all();
    return ticket;
}

bool done(Ticket ticket) {
    return ran.load() >= ticket;
}

void wait_for(Ticket ticket) {
    if (done(ticket))
        return;
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [ticket] { return done(ticket); });
}

void wait_all() {
    Ticket last;
    {
        std::lock_guard<std::mutex> lock(mutex);
        last = handed;
    }
    wait_for(last);
}

bool on_writer() {
    return is_writer;
}

void stop() {
    stopping.store(true);
    while (busy.load()) {
    }
}

#endif

} // namespace tabfunc::writer
