// The helpers of in_slices: a few threads started once, each taking the
// next slice to make from a window of slots, which the program's thread
// empties in order. A slot is made by one helper and taken by the
// program's thread, each under the one lock; the making itself is outside
// it.

#include "table/slices.h"

#include "platform/platform.h"

#ifndef __EMSCRIPTEN__
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace tabfunc {

#ifdef __EMSCRIPTEN__

bool in_slices(int, const std::function<void(int, int, SliceText &)> &,
               const std::function<void(const SliceText &)> &) {
    return false;
}

void in_parts(int n, const std::function<void(int, int)> &work) {
    work(0, n);
}

#else

namespace {

// Helpers beside the program's thread: up to three, and no more than the
// processors there are beside the program's own.
int helper_count() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::min(3u, cores > 1 ? cores - 1 : 0u));
}

struct Pool {
    std::mutex mutex;
    std::condition_variable work, made;
    // The table in hand: its slices, the next to hand out, how many have
    // been taken in order.
    const std::function<void(int, int, SliceText &)> *make = nullptr;
    int n = 0, slices = 0, next = 0, taken = 0;
    std::vector<SliceText> slots;
    std::vector<int> ready; // per slot: the slice it holds once made, or -1
    int helpers = 0;

    void help() {
        platform::block_signals_in_this_thread(); // handled where the program runs
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // A slice to make, once its slot has been taken.
            work.wait(lock, [this] {
                return make != nullptr && next < slices &&
                       next < taken + static_cast<int>(slots.size());
            });
            const int slice = next++;
            const auto &made_by = *make;
            SliceText &text = slots[static_cast<std::size_t>(slice) % slots.size()];
            const int first = slice * slice_points, last = std::min(n, first + slice_points);
            lock.unlock();
            made_by(first, last, text);
            lock.lock();
            ready[static_cast<std::size_t>(slice) % slots.size()] = slice;
            // Only the program's thread waits for a slot made, and only
            // for the next one in order: a slot made out of order wakes
            // no one.
            if (slice == taken)
                made.notify_one();
        }
    }
};

Pool &pool() {
    // Left to the end of the process: helpers waiting for work then.
    static Pool &p = []() -> Pool & {
        Pool &q = *new Pool;
        q.helpers = helper_count();
        q.slots.resize(static_cast<std::size_t>(2 * q.helpers));
        q.ready.assign(q.slots.size(), -1);
        for (int i = 0; i < q.helpers; ++i)
            std::thread([&q] { q.help(); }).detach();
        return q;
    }();
    return p;
}

} // namespace

bool in_slices(int n, const std::function<void(int, int, SliceText &)> &make,
               const std::function<void(const SliceText &)> &take) {
    if (n < 4 * slice_points)
        return false;
    Pool &p = pool();
    if (p.helpers == 0)
        return false;
    std::unique_lock<std::mutex> lock(p.mutex);
    p.make = &make;
    p.n = n;
    p.slices = (n + slice_points - 1) / slice_points;
    p.next = p.taken = 0;
    std::fill(p.ready.begin(), p.ready.end(), -1);
    p.work.notify_all();
    while (p.taken < p.slices) {
        const std::size_t slot = static_cast<std::size_t>(p.taken) % p.slots.size();
        p.made.wait(lock, [&] { return p.ready[slot] == p.taken; });
        lock.unlock();
        take(p.slots[slot]);
        lock.lock();
        ++p.taken;
        // One slot freed: one slice more for one helper to make.
        p.work.notify_one();
    }
    p.make = nullptr;
    return true;
}

void in_parts(int n, const std::function<void(int, int)> &work) {
    constexpr int part = 1 << 16;
    const int helpers = helper_count();
    if (n < 2 * part || helpers == 0) {
        work(0, n);
        return;
    }
    // Parts taken in turn by whoever is free: threads of their own for the
    // call (a few a run), their signals left to the program's thread.
    std::atomic<int> next{0};
    const auto take = [&] {
        for (int first; (first = next.fetch_add(part)) < n;)
            work(first, std::min(n, first + part));
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i)
        threads.emplace_back([&take] {
            platform::block_signals_in_this_thread();
            take();
        });
    take();
    for (std::thread &t : threads)
        t.join();
}

#endif

} // namespace tabfunc
