// A fresh folder for the file layer's tests, opened as the layer opens the
// run's folder, with its files written and read as bytes; removed with
// everything in it afterwards. Portable: the same tests run on Linux, on
// Windows (under wine) and under node.
#pragma once

#include "files/parts.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

// The web page's file system (emscripten's, here over node's) has one user
// and no locks, hard links or FIFOs, and follows a link where it should
// not: the primitives there are the simple single-user ones.
#ifdef __EMSCRIPTEN__
#define SKIP_ON_THE_PAGES_FILE_SYSTEM(what) GTEST_SKIP() << "emscripten's file system has no " what
#else
#define SKIP_ON_THE_PAGES_FILE_SYSTEM(what)
#endif

namespace testing_support {

class Folder {
  public:
    Folder() {
        std::random_device entropy;
        do
            path_ = std::filesystem::temp_directory_path() /
                    ("tabfunc-files-" + std::to_string(entropy()));
        while (!std::filesystem::create_directory(path_));
        EXPECT_EQ(tabfunc::platform::open_folder(path_.string(), folder_), 0);
    }
    ~Folder() {
        tabfunc::platform::close(folder_.handle);
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    const tabfunc::platform::Folder &opened() const { return folder_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

    void write(const std::string &name, const std::string &bytes) const {
        std::ofstream(path_ / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string read(const std::string &name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool has(const std::string &name) const {
        return std::filesystem::exists(std::filesystem::symlink_status(path_ / name));
    }
    // Every name in the folder.
    std::set<std::string> names() const {
        std::set<std::string> all;
        for (const auto &entry : std::filesystem::directory_iterator(path_))
            all.insert(entry.path().filename().string());
        return all;
    }

  private:
    std::filesystem::path path_;
    tabfunc::platform::Folder folder_;
};

// Writes all of `text` to the handle of a journal.
inline void put(tabfunc::platform::Handle h, const std::string &text) {
    ASSERT_EQ(tabfunc::platform::write_all(h, text.data(), text.size()), 0);
}

} // namespace testing_support
