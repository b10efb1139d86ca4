// The profile (INI) files: single keys read and written in place. Every byte
// that an operation does not touch stays as it was, the file's own line ends
// included, and each change replaces the file atomically. The file is held
// as one text and taken apart by offsets, never copied line by line, so a
// read or a write costs about the file's size in memory.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

namespace {

constexpr size_t None = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// One line of the content: its text is [start, textEnd), its end
// [textEnd, next): "\r\n", "\n", "" for a last line without one, or "\r"
// for a last line cut inside its CR LF (so that it reads the same once that
// end is completed).
struct Line {
    size_t start = 0, textEnd = 0, next = 0;
    std::string_view text(std::string_view content) const {
        return content.substr(start, textEnd - start);
    }
    bool hasEnd() const { return next > textEnd; }
};

Line LineFrom(std::string_view content, size_t start) {
    const size_t nl = content.find('\n', start);
    if (nl == None) {
        size_t textEnd = content.size();
        if (textEnd > start && content[textEnd - 1] == '\r') --textEnd;
        return {start, textEnd, content.size()};
    }
    const bool crlf = nl > start && content[nl - 1] == '\r';
    return {start, nl - (crlf ? 1 : 0), nl + 1};
}

// The line end the file uses already (a cut CR LF is one); a new file gets
// the host's.
std::string LineEndOf(std::string_view content) {
    const size_t nl = content.find('\n');
    if (nl != None) return nl > 0 && content[nl - 1] == '\r' ? "\r\n" : "\n";
    return !content.empty() && content.back() == '\r' ? "\r\n" : "\n";
}

// An editor's UTF-8 byte-order mark is kept but is no part of the first name.
size_t SkipByteOrderMark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

bool SectionOf(std::string_view text, std::string_view* name) {
    size_t first = SkipByteOrderMark(text);
    while (first < text.size() && IsBlank(text[first])) ++first;
    // Most lines are keys: only a "[" line is taken apart.
    if (first == text.size() || text[first] != '[') return false;
    const std::string_view t = Trim(text.substr(first));
    const size_t close = t.find(']');
    *name = Trim(t.substr(1, close == None ? None : close - 1));
    return true;
}

// A key line: the key and where the value starts in the text (after "="
// and blanks).
bool KeyOf(std::string_view text, std::string_view* key, size_t* valueStart) {
    size_t first = SkipByteOrderMark(text);
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first == text.size() || text[first] == ';' || text[first] == '[') return false;
    const size_t eq = text.find('=');
    if (eq == None) return false;
    *key = Trim(text.substr(first, eq - first));
    if (key->empty()) return false;
    size_t v = eq + 1;
    while (v < text.size() && IsBlank(text[v])) ++v;
    *valueStart = v;
    return true;
}

// Where a section lies: its header line and the start of the next section's
// header (or the end of the content).
struct SectionSpan {
    size_t header = None;  // None when the section is missing
    size_t end = 0;
};

SectionSpan FindSection(std::string_view content, std::string_view section) {
    SectionSpan span;
    std::string_view name;
    for (size_t pos = 0; pos < content.size();) {
        const Line line = LineFrom(content, pos);
        if (SectionOf(line.text(content), &name)) {
            if (span.header != None) {
                span.end = line.start;
                return span;
            }
            if (SameName(name, section)) span.header = line.start;
        }
        pos = line.next;
    }
    span.end = content.size();
    return span;
}

// The first line of the section that holds the key, and where its value
// starts in the content; false when there is none.
bool FindKey(std::string_view content, const SectionSpan& span, std::string_view key, Line* found,
             size_t* valueStart) {
    if (span.header == None) return false;
    std::string_view name;
    for (size_t pos = LineFrom(content, span.header).next; pos < span.end;) {
        const Line line = LineFrom(content, pos);
        size_t v = 0;
        if (KeyOf(line.text(content), &name, &v) && SameName(name, key)) {
            *found = line;
            *valueStart = line.start + v;
            return true;
        }
        pos = line.next;
    }
    return false;
}

// Reads a whole file of at most ProfileSizeLimit bytes; a missing one is
// empty. False when it exists but cannot be read (or is no regular file),
// so that it is never replaced by a guess. *larger tells that the file went
// on beyond the limit: content then holds its first ProfileSizeLimit bytes.
bool ReadProfileFile(const std::string& hostPath, std::string* content, bool* larger) {
    content->clear();
    *larger = false;
    const int fd = OpenRegularFile(hostPath, O_RDONLY);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0)
        content->reserve(std::min<size_t>(static_cast<size_t>(st.st_size), ProfileSizeLimit) + 1);
    char buffer[65536];
    for (;;) {
        const size_t room = ProfileSizeLimit + 1 - content->size();
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, room));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        content->append(buffer, static_cast<size_t>(n));
        if (content->size() > ProfileSizeLimit) {
            content->resize(ProfileSizeLimit);
            *larger = true;
            break;
        }
    }
    close(fd);
    return true;
}

mode_t DefaultFileMode() {
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

// Writes the new content beside the file and renames it over the old one, so
// that a reader sees the old file or the new one, never a part.
bool ReplaceFile(const std::string& hostPath, const std::string& content) {
    std::string target = hostPath;
    char real[PATH_MAX];
    if (realpath(hostPath.c_str(), real)) target = real;  // write through a link
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || IsReadOnlyMode(old.st_mode))) return false;
    std::string temp = JoinHost(HostDirName(target), "." + HostBaseName(target) + ".XXXXXX");
    const int fd = MakeTemporaryFile(&temp);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, content.data(), content.size());
    ok = ok && fchmod(fd, exists ? (old.st_mode & 07777) : DefaultFileMode()) == 0;
    if (ok && exists && fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only a privileged user can hand a file back; the content matters.
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    const int dirFd = open(HostDirName(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    ForgetDirectory(HostDirName(target));
    return true;
}

bool IsBareName(const std::string& fileName) {
    return fileName.find_first_of("\\/:") == std::string::npos;
}

bool HasLineBreak(const char* text) { return text && std::strpbrk(text, "\r\n") != nullptr; }

// The names of a file's sections, or of one section's keys, each ended by a
// zero and the whole list by another, cut to the buffer as the system does.
int CopyNameList(const std::vector<std::string_view>& names, char* buffer, int size) {
    if (size <= 0) return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    int used = 0;
    for (const std::string_view name : names) {
        if (used + static_cast<int>(name.size()) + 1 > size - 1) {
            const int room = size - 2 - used;
            if (room > 0) {
                std::memcpy(buffer + used, name.data(), static_cast<size_t>(room));
                used += room;
            }
            // The list ends in two zeros in the buffer's last bytes, also
            // when the name before filled it to its last byte.
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        buffer[used + static_cast<int>(name.size())] = '\0';
        used += static_cast<int>(name.size()) + 1;
    }
    buffer[used] = '\0';
    return used;
}

// A line break would smuggle further lines into the file; "]" would end
// the section's name early.
bool StorableSection(const char* section) {
    return !HasLineBreak(section) && !std::strchr(section, ']');
}

// A key that begins with a byte-order mark would be read without it.
bool StorableKey(const char* key) {
    if (HasLineBreak(key)) return false;
    const std::string_view name = Trim(key);
    return !name.empty() && name.find('=') == None && name[0] != '[' && name[0] != ';' &&
           SkipByteOrderMark(name) == 0;
}

bool StorableValue(const char* value) { return !HasLineBreak(value); }

// One change of a profile file: read whole, edited in place, and written
// back in one replacement only when it changed. A file beyond
// ProfileSizeLimit is never written, nor one that a change would take
// beyond it: it could not be read back whole.
class ProfileEdit {
public:
    bool open(const std::string& fileName) {
        name_ = fileName;
        path_ = ProfileFilePath(name_);
        bool larger = false;
        if (path_.empty() || !ReadProfileFile(path_, &content_, &larger) || larger) return false;
        lineEnd_ = LineEndOf(content_);
        return true;
    }
    std::string_view content() const { return content_; }

    // Sets one key of a section whose place in the file is span (kept up to
    // date for the next key): in place when it is there, else after the
    // section's last line that is not blank, else in a new section at the end.
    void setKey(SectionSpan* span, std::string_view section, std::string_view key,
                std::string_view value) {
        Line line;
        size_t valueStart = 0;
        const std::string_view kept = Trim(value);
        if (FindKey(content_, *span, key, &line, &valueStart)) {
            replace(valueStart, line.textEnd - valueStart, kept, span);
        } else if (span->header != None) {
            // The last line of the section that is not blank, the header at least.
            Line last = LineFrom(content_, span->header);
            for (size_t pos = last.next; pos < span->end;) {
                const Line l = LineFrom(content_, pos);
                if (!Trim(l.text(content_)).empty()) last = l;
                pos = l.next;
            }
            std::string added = EndOf(last) + std::string(key) + "=" + std::string(kept) + lineEnd_;
            replace(last.textEnd, last.next - last.textEnd, added, span);
        } else {
            std::string added;
            if (!content_.empty()) {
                const Line last = LastLine();
                added = EndOf(last);
                if (!Trim(last.text(content_)).empty()) added += lineEnd_;
                content_.replace(last.textEnd, last.next - last.textEnd, "");
            }
            span->header = content_.size() + added.size();
            added += "[" + std::string(section) + "]" + lineEnd_ + std::string(key) + "=" +
                     std::string(kept) + lineEnd_;
            content_ += added;
            changed_ = true;
            span->end = content_.size();
        }
    }
    void eraseLines(size_t from, size_t to) {
        if (to <= from) return;
        content_.erase(from, to - from);
        changed_ = true;
    }
    bool commit() const {
        if (!changed_) return true;
        if (content_.size() > ProfileSizeLimit) return false;
        if (IsBareName(name_) && !MakeHostDirs(ProfileDirectory())) return false;
        return ReplaceFile(path_, content_);
    }

private:
    Line LastLine() const {
        Line line;
        for (size_t pos = 0; pos < content_.size(); pos = line.next) line = LineFrom(content_, pos);
        return line;
    }
    // A line's end as it is to stay when a line follows it: one it lacks is
    // added, and a cut CR LF completed.
    std::string EndOf(const Line& line) const {
        if (!line.hasEnd()) return lineEnd_;
        const std::string_view end = std::string_view(content_).substr(line.textEnd, line.next - line.textEnd);
        return end == "\r" ? "\r\n" : std::string(end);
    }
    void replace(size_t at, size_t length, std::string_view text, SectionSpan* span) {
        if (std::string_view(content_).substr(at, length) == text) return;
        content_.replace(at, length, text);
        span->end = span->end + text.size() - length;
        changed_ = true;
    }

    std::string name_, path_, content_, lineEnd_;
    bool changed_ = false;
};

}  // namespace

bool ReadProfileDirectoryFile(const std::string& relativePath, std::string* text) {
    bool larger = false;
    return ReadProfileFile(JoinHost(ProfileDirectory(), relativePath), text, &larger);
}

bool WriteProfileDirectoryFile(const std::string& relativePath, const std::string& text) {
    const std::string path = JoinHost(ProfileDirectory(), relativePath);
    return MakeHostDirs(HostDirName(path)) && ReplaceFile(path, text);
}

bool RemoveProfileDirectoryFile(const std::string& relativePath) {
    const std::string path = JoinHost(ProfileDirectory(), relativePath);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) && unlink(path.c_str()) == 0;
}

std::string ProfileFilePath(const std::string& fileName) {
    if (fileName.empty()) return "";
    if (fileName[0] == '/') return fileName;
    if (!IsBareName(fileName)) return DosToHostPath(fileName);
    const std::string dir = ProfileDirectory();
    const std::string entry = FindEntry(dir, fileName);
    return JoinHost(dir, entry.empty() ? fileName : entry);
}

ProfileSnapshot::ProfileSnapshot(const std::string& fileName) {
    const std::string path = ProfileFilePath(fileName);
    bool larger = false;
    if (path.empty() || !ReadProfileFile(path, &content_, &larger)) {
        content_.clear();
        return;
    }
    // What lies beyond the limit is not read: neither is the line it cuts.
    if (larger) {
        const size_t lastEnd = content_.rfind('\n');
        content_.resize(lastEnd == None ? 0 : lastEnd + 1);
    }
}

bool ProfileSnapshot::lookUp(const std::string& section, const std::string& key,
                             std::string* value) const {
    const std::string_view sectionName = Trim(section);
    if (!sectionKnown_ || !SameName(sectionName, sectionName_)) {
        const SectionSpan span = FindSection(content_, sectionName);
        sectionName_ = sectionName;
        sectionHeader_ = span.header;
        sectionEnd_ = span.end;
        sectionKnown_ = true;
    }
    Line line;
    size_t valueStart = 0;
    if (!FindKey(content_, SectionSpan{sectionHeader_, sectionEnd_}, Trim(key), &line, &valueStart))
        return false;
    *value = Trim(std::string_view(content_).substr(valueStart, line.textEnd - valueStart));
    return true;
}

std::string ProfileSnapshot::getString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue, int maxLength) const {
    std::string value;
    if (!lookUp(section, key, &value)) value = defaultValue;
    if (maxLength < 0) maxLength = 0;
    value.resize(Utf8FitLength(value, static_cast<size_t>(maxLength)));
    return value;
}

UINT ProfileSnapshot::getInt(const std::string& section, const std::string& key,
                             int defaultValue) const {
    std::string value;
    if (!lookUp(section, key, &value)) return static_cast<UINT>(defaultValue);
    size_t i = 0;
    const bool negative = !value.empty() && value[0] == '-';
    if (negative) ++i;
    // Held, never wrapped: a large "on" must not come out as 0.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        number = std::min(number * 10 + (value[i] - '0'), limit);
    return static_cast<UINT>(static_cast<int>(negative ? -number : number));
}

int ProfileSnapshot::names(const char* section, char* buffer, int size) const {
    std::vector<std::string_view> names;
    std::string_view name;
    size_t valueStart = 0;
    const SectionSpan span = section ? FindSection(content_, Trim(section)) : SectionSpan{};
    if (!section || span.header != None) {
        const size_t from = section ? LineFrom(content_, span.header).next : 0;
        const size_t to = section ? span.end : content_.size();
        for (size_t pos = from; pos < to;) {
            const Line line = LineFrom(content_, pos);
            const std::string_view text = line.text(content_);
            if (!section ? SectionOf(text, &name) : KeyOf(text, &name, &valueStart))
                names.push_back(name);
            pos = line.next;
        }
    }
    return CopyNameList(names, buffer, size);
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* fileName) {
    if (!buffer || size <= 0) return 0;
    const ProfileSnapshot profile(fileName ? fileName : "");
    if (!section || !key) return profile.names(section, buffer, size);
    const std::string value =
        profile.getString(section, key, defaultValue ? defaultValue : "", size - 1);
    std::memcpy(buffer, value.data(), value.size());
    buffer[value.size()] = '\0';
    return static_cast<int>(value.size());
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, int maxLength,
                                    const std::string& fileName) {
    return ProfileSnapshot(fileName).getString(section, key, defaultValue, maxLength);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName) {
    if (!section || !key) return static_cast<UINT>(defaultValue);
    return ProfileSnapshot(fileName ? fileName : "").getInt(section, key, defaultValue);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
    if (!section) return key ? FALSE : TRUE;  // nothing cached to flush
    if (!StorableSection(section) || (key && !StorableKey(key)) || !StorableValue(value))
        return FALSE;
    ProfileEdit edit;
    if (!edit.open(fileName ? fileName : "")) return FALSE;
    const std::string_view sectionName = Trim(section);
    SectionSpan span = FindSection(edit.content(), sectionName);
    if (!key) {
        if (span.header != None) edit.eraseLines(span.header, span.end);
    } else if (!value) {
        Line line;
        size_t valueStart = 0;
        if (FindKey(edit.content(), span, Trim(key), &line, &valueStart))
            edit.eraseLines(line.start, line.next);
    } else {
        edit.setKey(&span, sectionName, Trim(key), value);
    }
    return edit.commit() ? TRUE : FALSE;
}

BOOL WritePrivateProfileKeys(const std::string& section, const std::vector<ProfileKey>& keys,
                             const std::string& fileName) {
    if (!StorableSection(section.c_str())) return FALSE;
    for (const ProfileKey& k : keys)
        if (!StorableKey(k.key.c_str()) || !StorableValue(k.value.c_str()) ||
            k.value.find('\0') != std::string::npos)
            return FALSE;
    ProfileEdit edit;
    if (!edit.open(fileName)) return FALSE;
    const std::string_view sectionName = Trim(section);
    SectionSpan span = FindSection(edit.content(), sectionName);
    for (const ProfileKey& k : keys) edit.setKey(&span, sectionName, Trim(k.key), k.value);
    return edit.commit() ? TRUE : FALSE;
}
