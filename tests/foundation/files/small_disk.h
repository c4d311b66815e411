// A real, nearly full disk for tests: a small tmpfs mounted on a private folder. Mounting needs
// root; where it is refused the test is skipped.
#pragma once

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/mount.h>

namespace marlo::test {

class SmallDisk {
public:
    /// With `files`, the disk holds no more than that many files and folders, its own folder
    /// included.
    explicit SmallDisk(std::size_t bytes, std::size_t files = 0)
        : SmallDisk(std::filesystem::path(), bytes, files)
    { }
    /// The disk mounted on an existing folder `at` (which it hides while mounted) in place of a
    /// folder of its own.
    SmallDisk(std::filesystem::path at, std::size_t bytes, std::size_t files = 0)
        : at_(at.empty() ? dir_.path() : std::move(at))
    {
        std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (files > 0) {
            options += ",nr_inodes=" + std::to_string(files);
        }
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    /// Mounts the disk again read-only: nothing on it can be made, changed or removed, not even
    /// by root, whom permission bits do not stop.
    [[nodiscard]] bool MakeReadOnly()
    {
        return mounted_ && ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    std::filesystem::path operator/(std::string_view name) const { return at_ / name; }
    const std::filesystem::path& path() const { return at_; }

private:
    TempDir dir_;
    std::filesystem::path at_;
    bool mounted_ = false;
};

}  // namespace marlo::test

#define MARLO_REQUIRE_SMALL_DISK(disk)                                                                       \
    if (!(disk).Mounted()) {                                                                                 \
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root)";                                 \
    }
