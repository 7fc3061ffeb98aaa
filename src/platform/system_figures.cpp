#include "platform/system_figures.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace tabfunc::platform {

namespace {

// The number a control group's file starts with; false for "max" (no
// limit), and for a file that is absent or holds no number.
bool group_figure(GroupFileReader read, const std::string &path, std::uint64_t &value) {
    std::string text;
    unsigned long long v = 0;
    if (!read(path, text) || std::sscanf(text.c_str(), "%llu", &v) != 1)
        return false;
    value = v;
    return true;
}

// The figure of `key` in a memory.stat, 0 when it is not there.
std::uint64_t stat_figure(GroupFileReader read, const std::string &path, std::string_view key) {
    std::string text;
    if (!read(path, text))
        return 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, end - at);
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == ' ')
            return std::strtoull(text.c_str() + at + key.size() + 1, nullptr, 10);
        at = end + 1;
    }
    return 0;
}

struct GroupFiles {
    const char *limit, *usage, *inactive;
};

// What the limits of the group at `path` under `folder`, and of each group
// above it, leave: the least of them.
std::uint64_t left_in_groups(GroupFileReader read, const std::string &folder, std::string path,
                             const GroupFiles &files) {
    std::uint64_t least = UINT64_MAX;
    for (;;) {
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        const std::string at = folder + path + "/";
        std::uint64_t limit = 0, usage = 0;
        if (group_figure(read, at + files.limit, limit) &&
            group_figure(read, at + files.usage, usage)) {
            const std::uint64_t inactive = stat_figure(read, at + "memory.stat", files.inactive);
            least = std::min(least, address_space_left(limit, usage - std::min(usage, inactive)));
        }
        if (path.empty())
            return least;
        const std::size_t slash = path.rfind('/');
        path.erase(slash == std::string::npos ? 0 : slash);
    }
}

} // namespace

std::uint64_t meminfo_available(const char *text) {
    std::uint64_t total_kb = 0;
    int found = 0;
    for (const char *line = text; line != nullptr && *line != '\0';) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1 ||
            std::sscanf(line, "SwapFree: %llu kB", &kb) == 1) {
            total_kb += kb;
            ++found;
        }
        line = std::strchr(line, '\n');
        if (line != nullptr)
            ++line;
    }
    return found == 0 ? UINT64_MAX : total_kb * 1024;
}

std::uint64_t address_space_left(std::uint64_t limit, std::uint64_t used) {
    return limit > used ? limit - used : 0;
}

std::uint64_t cgroup_memory_left(const char *proc_self_cgroup, const std::string &root,
                                 GroupFileReader read) {
    std::uint64_t least = UINT64_MAX;
    for (const char *line = proc_self_cgroup; line != nullptr && *line != '\0';) {
        // hierarchy:controllers:path
        const char *end = std::strchr(line, '\n');
        const std::string_view text(line, end != nullptr ? static_cast<std::size_t>(end - line)
                                                         : std::strlen(line));
        line = end != nullptr ? end + 1 : nullptr;
        const std::size_t first = text.find(':');
        const std::size_t second =
            first == std::string_view::npos ? first : text.find(':', first + 1);
        if (second == std::string_view::npos)
            continue;
        const std::string_view controllers = text.substr(first + 1, second - first - 1);
        const std::string path(text.substr(second + 1));
        if (text.substr(0, first) == "0" && controllers.empty()) {
            least =
                std::min(least, left_in_groups(read, root, path,
                                               {"memory.max", "memory.current", "inactive_file"}));
            continue;
        }
        // Version 1: the memory controller's own hierarchy.
        bool memory = false;
        for (std::size_t at = 0; at <= controllers.size();) {
            const std::size_t comma = std::min(controllers.find(',', at), controllers.size());
            memory = memory || controllers.substr(at, comma - at) == "memory";
            at = comma + 1;
        }
        if (memory)
            least =
                std::min(least, left_in_groups(read, root + "/memory", path,
                                               {"memory.limit_in_bytes", "memory.usage_in_bytes",
                                                "total_inactive_file"}));
    }
    return least;
}

bool read_system_file(const std::string &path, std::string &text) {
    // Absolute: the folder is not asked.
    Handle h = no_handle;
    FileInfo info;
    std::size_t got = 0;
    text.assign(64 * 1024, '\0');
    const bool ok = open_at(Folder{}, path.c_str(), read | follow, h) == 0 &&
                    info_of(h, info) == 0 && info.kind == Kind::regular &&
                    read_at(h, text.data(), text.size(), 0, got) == 0;
    close(h);
    text.resize(got);
    return ok && got > 0;
}

std::uint64_t usable_bytes(std::uint64_t free_blocks, std::uint64_t available_blocks,
                           std::uint64_t block_size, bool root) {
    return (root ? free_blocks : available_blocks) * block_size;
}

} // namespace tabfunc::platform
