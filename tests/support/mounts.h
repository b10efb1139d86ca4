// Real file systems that misbehave, for as long as a test needs them: a
// small tmpfs that fills up, a directory mounted read-only. Every mount is
// made in the test program's own mount namespace (entered at start, before
// any thread), so none is seen outside it and none outlives the program,
// even one that crashes; each is also unmounted when its object goes.
#pragma once

#include <cstddef>
#include <string>

// Enters a private mount namespace; main() calls it first. Where that
// cannot be had (not root), Why() says so and the tests that need mounts
// skip.
void EnterPrivateMounts();
bool PrivateMountsAvailable();
const std::string& PrivateMountsWhy();

#define REQUIRE_PRIVATE_MOUNTS()                                                        \
    if (!PrivateMountsAvailable())                                                      \
    GTEST_SKIP() << "needs a mount namespace of its own, to mount a small file system " \
                    "(run as root): "                                                   \
                 << PrivateMountsWhy()

// A tmpfs of the given size mounted on a directory (made when missing);
// what the directory held is copied onto it, times and modes kept.
class SmallDisk {
public:
    static constexpr std::size_t Page = 4096;
    explicit SmallDisk(const std::string& directory, std::size_t bytes = 1024 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool ok() const { return mounted_; }
    // Takes all the room but that many bytes (whole pages), with a hidden
    // file at the disk's top.
    void fill(std::size_t room = 0);
    // The room still free, in bytes.
    std::size_t room() const;
    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
    bool mounted_ = false;
};

// A directory bind-mounted onto itself read-only: nothing in it can be
// created, written, renamed or removed, by root neither.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const std::string& directory);
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;
    bool ok() const { return mounted_; }

private:
    std::string directory_;
    bool mounted_ = false;
};

// While it lives, root's right to read and write any file is set aside, so
// that a file without read permission cannot be read by this process.
class WithoutAccessOverride {
public:
    WithoutAccessOverride();
    ~WithoutAccessOverride();
    WithoutAccessOverride(const WithoutAccessOverride&) = delete;
    WithoutAccessOverride& operator=(const WithoutAccessOverride&) = delete;

private:
    bool dropped_ = false;
    unsigned saved_[2] = {};
};
