// Reading the locks of an RCS file from its header, as GNU RCS writes it
// ("locks" alone on its line, each user:revision pair on a line of its own,
// then "; strict;") and as the classic layout has it (the fifth line,
// "locks" padded to nine characters, pairs and fields on that one line).
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/kernel.h"
#include "runner/file_operations.h"
#include "runner/rcs_header.h"
#include "runner/runner.h"
#include "services/dialog_services.h"

namespace {

// The header is read in growing steps; its first 4 KB hold the locks of
// nearly every file, a long list of symbolic names needs more.
constexpr std::size_t FirstRead = 4096;
// No header is read beyond this: a file of another kind is not read whole.
constexpr std::size_t HeaderLimit = 1 << 20;

}  // namespace

std::optional<std::string> LockTextFromHeader(const std::string& headerBytes, bool complete) {
    using rcsheader::Scan;
    rcsheader::Cursor h{headerBytes};
    RcsHeader header;
    Scan scan = rcsheader::ReadThroughLocks(h, &header);
    if (scan == Scan::NeedMore && !complete) return std::nullopt;
    if (scan != Scan::Ok) return std::string(NotRcsFileText);
    if (header.locks.empty()) return std::string(UnlockedText);
    // The pairs in the order of the file, separated by single blanks.
    std::string pairs;
    for (const RcsLock& lock : header.locks) pairs += (pairs.empty() ? "" : " ") + lock.user + ":" + lock.revision;
    // The rest of the line that ends the locks, up to its last ";": the
    // fields that follow on it, such as "strict".
    std::size_t lineEnd = headerBytes.find('\n', h.pos);
    if (lineEnd == std::string::npos) {
        if (!complete) return std::nullopt;
        lineEnd = headerBytes.size();
    }
    std::string rest = headerBytes.substr(h.pos, lineEnd - h.pos);
    std::size_t lastSemicolon = rest.rfind(';');
    if (lastSemicolon == std::string::npos) return pairs;
    rest.erase(lastSemicolon);
    for (char& c : rest)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';  // a tab or a stray CR
    return pairs + ";" + rest;
}

std::optional<std::string> ReadLockLine(const std::string& rcsPath) {
    OFSTRUCT of;
    HFILE file = OpenFile(rcsPath.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) {
        // The open refuses a FIFO, a device or a directory without touching
        // it; each of them gets a line of its own.
        const std::string host = DosToHostPath(rcsPath);
        std::error_code error;
        const auto status = std::filesystem::status(host, error);
        if (!host.empty() && !error && std::filesystem::exists(status) &&
            !std::filesystem::is_regular_file(status))
            return std::string(NotRegularFileText);
        ShowMessage(0, MB_ICONHAND, "Cannot open %s", rcsPath);
        return std::nullopt;
    }
    const std::string text = ReadHeaderInSteps(file, FirstRead, HeaderLimit, LockTextFromHeader);
    _lclose(file);
    return std::optional<std::string>(text);
}

std::string ReadLockTextQuietly(const std::string& rcsPath) {
    OFSTRUCT of;
    HFILE file = OpenFile(rcsPath.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return "";
    const std::string text = ReadHeaderInSteps(file, FirstRead, HeaderLimit, LockTextFromHeader);
    _lclose(file);
    return text;
}
