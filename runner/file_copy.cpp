// Copying a file with its date, time and read-only state.
#include "platform/kernel.h"
#include "runner/file_operations.h"

int CopyFileKeepingStamp(DosCopyBatch& batch, const std::string& targetDir, const std::string& targetName,
                         const std::string& sourceDir, const std::string& sourceName, bool replace, bool move) {
    // The layer's copy keeps the permissions (and so the read-only state)
    // and the time, and leaves nothing of a copy that fails.
    return batch.add(sourceDir, sourceName, targetDir, targetName, replace, move) ? 0 : 1;
}
