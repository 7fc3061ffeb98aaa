// The ways back of the journals under way, for an interruption to take.

#include "files/parts.h"

#include <atomic>

namespace tabfunc::files {

namespace {

// Two files are ever in flight at once; room for more.
constexpr int slots = 4;
UndoStep steps[slots];
std::atomic<int> armed[slots];
bool taken[slots];
// The handler's own buffer: it may interrupt a put-back using the other.
char handler_buffer[1 << 16];
char buffer[1 << 16];

void undo(const UndoStep &s, char *copy_buffer) {
    namespace platform = tabfunc::platform;
    switch (s.kind) {
    case UndoStep::remove_name:
        platform::remove_at(*s.folder, s.file, s.name);
        break;
    case UndoStep::put_back:
        if (put_back(s.kept, Kept{0, 0, s.at, s.size}, s.file, copy_buffer, sizeof buffer) == 0)
            platform::remove_at(*s.folder, s.kept, s.name);
        break;
    case UndoStep::cut_back:
        // The size before this run, and the cut line this run wrote over;
        // then the history's record, no longer wanted.
        if (platform::set_size(s.file, s.size) == 0 && s.cut_size > 0)
            platform::write_at(s.file, s.cut, s.cut_size, s.at);
        if (s.kept != platform::no_handle)
            platform::remove_at(*s.folder, s.kept, s.name);
        break;
    case UndoStep::none:
        break;
    }
}

} // namespace

int claim_undo() {
    for (int i = 0; i < slots; ++i) {
        if (!taken[i]) {
            taken[i] = true;
            return i;
        }
    }
    return -1;
}

void set_undo(int slot, const UndoStep &step) {
    if (slot < 0)
        return;
    armed[slot].store(UndoStep::none);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    steps[slot] = step;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    armed[slot].store(step.kind);
}

void release_undo(int &slot) {
    if (slot < 0)
        return;
    armed[slot].store(UndoStep::none);
    taken[slot] = false;
    slot = -1;
}

void renew_handle(int slot, platform::Handle was, platform::Handle now) {
    if (slot < 0 || was == now)
        return;
    UndoStep step = steps[slot];
    step.kind = static_cast<UndoStep::Kind>(armed[slot].load());
    if (step.file == was)
        step.file = now;
    if (step.kept == was)
        step.kept = now;
    set_undo(slot, step);
}

void undo_now(int slot) {
    if (slot >= 0 && armed[slot].load() != UndoStep::none)
        undo(steps[slot], buffer);
}

void undo_everything() {
    for (int i = 0; i < slots; ++i)
        if (armed[i].load() != UndoStep::none)
            undo(steps[i], handler_buffer);
}

namespace {
void (*tidy_ups[4])() = {};
std::atomic<int> tidy_count{0};
} // namespace

void on_interruption(void (*tidy)()) {
    for (int i = 0; i < tidy_count.load(); ++i)
        if (tidy_ups[i] == tidy)
            return;
    if (tidy_count.load() < 4) {
        tidy_ups[tidy_count.load()] = tidy;
        tidy_count.store(tidy_count.load() + 1);
    }
}

void interrupted() {
    // A child that draws into a file is stopped before the file is undone.
    for (int i = tidy_count.load(); i > 0; --i)
        tidy_ups[i - 1]();
    undo_everything();
}

} // namespace tabfunc::files
