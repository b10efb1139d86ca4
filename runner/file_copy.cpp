// Copying a file with its date, time and read-only state.
#include "platform/kernel.h"
#include "runner/file_operations.h"

int CopyFileKeepingStamp(const std::string& targetPath, const std::string& sourcePath) {
    // An existing target is never touched: the caller asks about it first.
    if (DosFileExists(targetPath) || DosDirectoryExists(targetPath)) return 1;
    // The layer's copy writes beside the target and moves the finished,
    // flushed file into place, keeping the time and the permissions (and so
    // the read-only state); a failure leaves no partial target behind.
    return DosCopyFile(sourcePath, targetPath, false) == 0 ? 0 : 1;
}

int ReplaceFileKeepingStamp(const std::string& targetPath, const std::string& sourcePath) {
    // Let go as DeleteFileForced would let it go, but only for the copy.
    unsigned attributes = 0;
    const bool readOnly = DosGetFileAttr(targetPath, &attributes) == 0 && (attributes & DOS_A_RDONLY);
    if (readOnly) DosSetFileAttr(targetPath, attributes & ~DOS_A_RDONLY);
    if (DosCopyFile(sourcePath, targetPath, true) == 0) return 0;
    if (readOnly) DosSetFileAttr(targetPath, attributes);
    return 1;
}
