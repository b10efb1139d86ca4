#include "tests/support/mounts.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/kernel.h"

namespace {

std::string& Why() {
    static std::string why = "not tried";
    return why;
}
bool available = false;

void Unmount(const std::string& directory) {
    // A process whose current directory lies below (the program's own, after
    // it entered a project) keeps the mount busy: it goes when that is left.
    if (umount2(directory.c_str(), 0) != 0) umount2(directory.c_str(), MNT_DETACH);
    DosFlushDirectoryCache();
}

}  // namespace

void EnterPrivateMounts() {
    // Kept to go back: a namespace that cannot be made private (a chroot,
    // where "/" is no mount) would leave the other tests a world apart.
    // Going back also takes that namespace's root and current directory,
    // outside a chroot: both are kept too, and taken again.
    const int original = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    const int root = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int current = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (unshare(CLONE_NEWNS) != 0) {
        Why() = std::string("unshare: ") + std::strerror(errno);
    } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        // Nothing mounted here may reach the namespace the program came from.
        Why() = std::string("making the mounts private: ") + std::strerror(errno);
        if (original >= 0 && setns(original, CLONE_NEWNS) == 0 && root >= 0 && fchdir(root) == 0 &&
            chroot(".") == 0 && current >= 0)
            (void)!fchdir(current);
    } else {
        available = true;
        Why().clear();
    }
    for (int fd : {original, root, current})
        if (fd >= 0) close(fd);
}

bool PrivateMountsAvailable() { return available; }
const std::string& PrivateMountsWhy() { return Why(); }

namespace {

// Copies a tree with its modes and last-write times (files and directories).
void CopyTree(const std::string& from, const std::string& to) {
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::string target = to + "/" + entry.path().filename().string();
        struct stat st;
        if (lstat(entry.path().c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            mkdir(target.c_str(), 0700);
            CopyTree(entry.path(), target);
        } else if (S_ISREG(st.st_mode)) {
            std::filesystem::copy_file(entry.path(), target);
        } else {
            continue;
        }
        chmod(target.c_str(), st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        utimensat(AT_FDCWD, target.c_str(), times, 0);
    }
}

}  // namespace

SmallDisk::SmallDisk(const std::string& directory, std::size_t bytes) : directory_(directory) {
    if (!available) return;
    std::filesystem::create_directories(directory_);
    // What the directory holds goes onto the disk, by way of a copy beside it.
    const std::string held = directory_ + ".held";
    std::filesystem::create_directory(held);
    CopyTree(directory_, held);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = mount("tmpfs", directory_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (mounted_) CopyTree(held, directory_);
    std::filesystem::remove_all(held);
    DosFlushDirectoryCache();
}

SmallDisk::~SmallDisk() {
    if (mounted_) Unmount(directory_);
}

void SmallDisk::fill(std::size_t room) {
    const int fd = open((directory_ + "/.filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // Page by page, so that the room left is whole pages.
    const std::vector<char> page(Page, 'f');
    while (write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
    }
    const off_t size = lseek(fd, 0, SEEK_END);
    const off_t pages = static_cast<off_t>((room + Page - 1) / Page);
    if (ftruncate(fd, size > pages * static_cast<off_t>(Page) ? size - pages * static_cast<off_t>(Page) : 0) != 0) {
    }
    close(fd);
    DosFlushDirectoryCache();
}

std::size_t SmallDisk::room() const {
    struct statvfs st;
    if (statvfs(directory_.c_str(), &st) != 0) return 0;
    return static_cast<std::size_t>(st.f_bavail) * st.f_bsize;
}

ReadOnlyMount::ReadOnlyMount(const std::string& directory) : directory_(directory) {
    if (!available) return;
    if (mount(directory_.c_str(), directory_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    mounted_ = true;
    if (mount(nullptr, directory_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        Unmount(directory_);
        mounted_ = false;
    }
    DosFlushDirectoryCache();
}

ReadOnlyMount::~ReadOnlyMount() {
    if (mounted_) Unmount(directory_);
}

namespace {

constexpr unsigned AccessOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool Capabilities(bool set, __user_cap_data_struct data[2]) {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

}  // namespace

WithoutAccessOverride::WithoutAccessOverride() {
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(false, data)) return;
    saved_[0] = data[0].effective;
    saved_[1] = data[1].effective;
    data[0].effective &= ~AccessOverrides;
    dropped_ = Capabilities(true, data);
}

WithoutAccessOverride::~WithoutAccessOverride() {
    if (!dropped_) return;
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(false, data)) return;
    data[0].effective = saved_[0];
    data[1].effective = saved_[1];
    Capabilities(true, data);
}
