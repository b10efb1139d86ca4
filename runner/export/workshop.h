// Where the repository is built: a directory of its own beside the target
// (".<target>.export-XXXXXX", mode 0700, locked for the exporter's life),
// renamed into the target's place only when the export is whole. A stopped
// or failed export removes it; one left by an exporter that was killed is
// removed by the next export beside the same target.
#pragma once

#include <string>

// Why the target cannot take a new repository ("" when it can): it must
// not exist, or be an empty directory (a link is neither).
std::string TargetProblem(const std::string& hostTarget);

class Workshop {
public:
    Workshop() = default;
    ~Workshop();
    Workshop(const Workshop&) = delete;
    Workshop& operator=(const Workshop&) = delete;
    // Makes it beside the target; false with the reason.
    bool make(const std::string& hostTarget, std::string* error);
    const std::string& path() const { return path_; }
    // Renames it into the target's place (the permissions a new directory
    // gets); false with the reason, and it stays to be removed.
    bool place(std::string* error);
    // Removes it and all it holds (links as links, never followed), while
    // its name still holds the directory made.
    void remove();

private:
    std::string target_, path_;
    int fd_ = -1;
    unsigned long long device_ = 0, inode_ = 0;
};

// Removes the workshops beside the target that no exporter holds any more.
void RemoveAbandonedWorkshops(const std::string& hostTarget);
// Removes what the directory open as fd holds, to any depth, by descriptors
// opened without following links.
void EmptyTree(int fd);
