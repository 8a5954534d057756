// A folder of its own under the tests' temporary folder: emptied when it is
// made, removed with all it holds when it goes. Its name carries the process
// id and, unless the whole process owns it, the running test's name, so that
// tests run side by side (several processes under `ctest -j`, or the tests of
// one process one after another) never meet each other's files, and a folder
// left behind by an earlier process of the same id is cleared first.
// Tests only: GoogleTest and the standard library.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace glintvale::test_support {

class ScratchFolder {
  public:
    // Whose folder it is: the test running now, or the whole test process
    // (files that several of its tests share; removed at the process's end).
    enum class Owner { Test, Process };

    explicit ScratchFolder(std::string_view prefix, Owner owner = Owner::Test)
        : path_(std::filesystem::path(::testing::TempDir()) / name(prefix, owner)) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        if (kept_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Leaves the folder on disk when this goes, for a failure to be looked
    // into.
    void keep() { kept_ = true; }

  private:
    static std::string name(std::string_view prefix, Owner owner) {
        std::string text = std::string(prefix) + "-" + std::to_string(::getpid());
        const ::testing::TestInfo* test =
            ::testing::UnitTest::GetInstance()->current_test_info();
        if (owner == Owner::Test && test != nullptr) {
            std::string full = std::string(test->test_suite_name()) + "." + test->name();
            // Parameterised tests have slashes in their names.
            for (char& c : full) {
                if (c == '/') c = '_';
            }
            text += "-" + full;
        }
        return text;
    }

    std::filesystem::path path_;
    bool kept_ = false;
};

}  // namespace glintvale::test_support
