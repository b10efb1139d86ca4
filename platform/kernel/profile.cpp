// The profile (INI) files: single keys read and written in place. Every byte
// that an operation does not touch stays as it was, the file's own line ends
// included, and each change replaces the file atomically.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

namespace {

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" for a last line without one
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < content.size()) {
        const size_t nl = content.find('\n', start);
        Line line;
        if (nl == std::string::npos) {
            line.text = content.substr(start);
            // A last line cut inside its CR LF: the CR is its end, so that
            // the line reads the same once that end is completed.
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r";
            }
            start = content.size();
        } else {
            const bool crlf = nl > start && content[nl - 1] == '\r';
            line.text = content.substr(start, nl - start - (crlf ? 1 : 0));
            line.end = crlf ? "\r\n" : "\n";
            start = nl + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
    std::string content;
    for (const Line& line : lines) content += line.text + line.end;
    return content;
}

// The line end the file uses already (a cut CR LF is one); a new file gets
// the host's.
std::string LineEndOf(const std::vector<Line>& lines) {
    for (const Line& line : lines)
        if (!line.end.empty()) return line.end == "\r" ? "\r\n" : line.end;
    return "\n";
}

// Gives a last line the end it lacks before a line is added after it.
void EndLine(Line* line, const std::string& lineEnd) {
    if (line->end.empty()) line->end = lineEnd;
    else if (line->end == "\r") line->end = "\r\n";
}

// An editor's UTF-8 byte-order mark is kept but is no part of the first name.
size_t SkipByteOrderMark(const std::string& text) {
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

bool SectionOf(const Line& line, std::string* name) {
    size_t first = SkipByteOrderMark(line.text);
    while (first < line.text.size() && IsBlank(line.text[first])) ++first;
    // Most lines are keys: only a "[" line is taken apart.
    if (first == line.text.size() || line.text[first] != '[') return false;
    const std::string t = Trim(line.text.substr(first));
    const size_t close = t.find(']');
    *name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// A key line: the key and where the value starts (after "=" and blanks).
bool KeyOf(const Line& line, std::string* key, size_t* valueStart) {
    const std::string& t = line.text;
    size_t first = SkipByteOrderMark(t);
    while (first < t.size() && IsBlank(t[first])) ++first;
    if (first == t.size() || t[first] == ';' || t[first] == '[') return false;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    *key = Trim(t.substr(first, eq - first));
    if (key->empty()) return false;
    size_t v = eq + 1;
    while (v < t.size() && IsBlank(t[v])) ++v;
    *valueStart = v;
    return true;
}

struct SectionSpan {
    size_t header = std::string::npos;  // npos when the section is missing
    size_t end = 0;                     // the next section's header or the end
};

SectionSpan FindSection(const std::vector<Line>& lines, const std::string& section) {
    SectionSpan span;
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!SectionOf(lines[i], &name)) continue;
        if (span.header != std::string::npos) {
            span.end = i;
            return span;
        }
        if (EqualNoCase(name, section)) span.header = i;
    }
    span.end = lines.size();
    return span;
}

size_t FindKey(const std::vector<Line>& lines, const SectionSpan& span, const std::string& key,
               size_t* valueStart) {
    if (span.header == std::string::npos) return std::string::npos;
    std::string name;
    for (size_t i = span.header + 1; i < span.end; ++i)
        if (KeyOf(lines[i], &name, valueStart) && EqualNoCase(name, key)) return i;
    return std::string::npos;
}

// Reads a whole file; a missing one is empty. False when it exists but
// cannot be read (or is no regular file), so that it is never replaced by a
// guess.
bool ReadWholeFile(const std::string& hostPath, std::string* content) {
    content->clear();
    const int fd = OpenRegularFile(hostPath, O_RDONLY);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        content->append(buffer, static_cast<size_t>(n));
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

// The raw value of a key, or false when the key is missing. The names are
// trimmed as the writer trims them, so that what was written reads back.
bool LookUp(const std::string& content, const std::string& section, const std::string& key,
            std::string* value) {
    const std::vector<Line> lines = SplitLines(content);
    size_t valueStart = 0;
    const size_t at = FindKey(lines, FindSection(lines, Trim(section)), Trim(key), &valueStart);
    if (at == std::string::npos) return false;
    *value = Trim(lines[at].text.substr(valueStart));
    return true;
}

std::string ReadProfile(const std::string& fileName) {
    std::string content;
    const std::string path = ProfileFilePath(fileName);
    if (path.empty() || !ReadWholeFile(path, &content)) return "";
    return content;
}

// The names of a file's sections, or of one section's keys, each ended by a
// zero and the whole list by another, cut to the buffer as the system does.
int CopyNameList(const std::vector<std::string>& names, char* buffer, int size) {
    if (size <= 0) return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    int used = 0;
    for (const std::string& name : names) {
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
        std::memcpy(buffer + used, name.c_str(), name.size() + 1);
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
    const std::string name = Trim(key);
    return !name.empty() && name.find('=') == std::string::npos && name[0] != '[' && name[0] != ';' &&
           SkipByteOrderMark(name) == 0;
}

bool StorableValue(const char* value) { return !HasLineBreak(value); }

// Sets one key of a section whose place in the file is span (kept up to date
// for the next key): in place when it is there, else after the section's
// last line that is not blank, else in a new section at the end.
void SetKey(std::vector<Line>* lines, SectionSpan* span, const std::string& section,
            const std::string& key, const char* value, const std::string& lineEnd) {
    size_t valueStart = 0;
    const size_t at = FindKey(*lines, *span, key, &valueStart);
    if (at != std::string::npos) {
        (*lines)[at].text = (*lines)[at].text.substr(0, valueStart) + Trim(value);
    } else if (span->header != std::string::npos) {
        size_t last = span->end - 1;
        while (last > span->header && Trim((*lines)[last].text).empty()) --last;
        EndLine(&(*lines)[last], lineEnd);
        lines->insert(lines->begin() + static_cast<long>(last + 1), Line{key + "=" + Trim(value), lineEnd});
        ++span->end;
    } else {
        if (!lines->empty()) {
            EndLine(&lines->back(), lineEnd);
            if (!Trim(lines->back().text).empty()) lines->push_back(Line{"", lineEnd});
        }
        span->header = lines->size();
        lines->push_back(Line{"[" + section + "]", lineEnd});
        lines->push_back(Line{key + "=" + Trim(value), lineEnd});
        span->end = lines->size();
    }
}

// One change of a profile file: read whole, edited as lines, and written
// back in one replacement only when it changed.
struct ProfileEdit {
    std::string name, path, content, lineEnd;
    std::vector<Line> lines;

    bool open(const std::string& fileName) {
        name = fileName;
        path = ProfileFilePath(name);
        if (path.empty() || !ReadWholeFile(path, &content)) return false;
        lines = SplitLines(content);
        lineEnd = LineEndOf(lines);
        return true;
    }
    bool commit() const {
        const std::string updated = JoinLines(lines);
        if (updated == content) return true;
        if (IsBareName(name) && !MakeHostDirs(ProfileDirectory())) return false;
        return ReplaceFile(path, updated);
    }
};

}  // namespace

std::string ProfileFilePath(const std::string& fileName) {
    if (fileName.empty()) return "";
    if (fileName[0] == '/') return fileName;
    if (!IsBareName(fileName)) return DosToHostPath(fileName);
    const std::string dir = ProfileDirectory();
    const std::string entry = FindEntry(dir, fileName);
    return JoinHost(dir, entry.empty() ? fileName : entry);
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* fileName) {
    if (!buffer || size <= 0) return 0;
    const std::string content = ReadProfile(fileName ? fileName : "");
    if (!section || !key) {
        std::vector<std::string> names;
        std::string name;
        size_t valueStart = 0;
        const std::vector<Line> lines = SplitLines(content);
        const SectionSpan span = section ? FindSection(lines, Trim(section)) : SectionSpan{};
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!section && SectionOf(lines[i], &name)) names.push_back(name);
            if (section && span.header != std::string::npos && i > span.header && i < span.end &&
                KeyOf(lines[i], &name, &valueStart))
                names.push_back(name);
        }
        return CopyNameList(names, buffer, size);
    }
    std::string value;
    if (!LookUp(content, section, key, &value)) value = defaultValue ? defaultValue : "";
    const size_t n = Utf8FitLength(value, static_cast<size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, int maxLength,
                                    const std::string& fileName) {
    std::string value;
    if (!LookUp(ReadProfile(fileName), section, key, &value)) value = defaultValue;
    if (maxLength < 0) maxLength = 0;
    value.resize(Utf8FitLength(value, static_cast<size_t>(maxLength)));
    return value;
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName) {
    std::string value;
    if (!section || !key || !LookUp(ReadProfile(fileName ? fileName : ""), section, key, &value))
        return static_cast<UINT>(defaultValue);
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

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
    if (!section) return key ? FALSE : TRUE;  // nothing cached to flush
    if (!StorableSection(section) || (key && !StorableKey(key)) || !StorableValue(value))
        return FALSE;
    ProfileEdit edit;
    if (!edit.open(fileName ? fileName : "")) return FALSE;
    const std::string sectionName = Trim(section);
    SectionSpan span = FindSection(edit.lines, sectionName);
    if (!key) {
        if (span.header != std::string::npos)
            edit.lines.erase(edit.lines.begin() + static_cast<long>(span.header),
                             edit.lines.begin() + static_cast<long>(span.end));
    } else if (!value) {
        size_t valueStart = 0;
        const size_t at = FindKey(edit.lines, span, Trim(key), &valueStart);
        if (at != std::string::npos) edit.lines.erase(edit.lines.begin() + static_cast<long>(at));
    } else {
        SetKey(&edit.lines, &span, sectionName, Trim(key), value, edit.lineEnd);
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
    const std::string sectionName = Trim(section);
    SectionSpan span = FindSection(edit.lines, sectionName);
    for (const ProfileKey& k : keys)
        SetKey(&edit.lines, &span, sectionName, Trim(k.key), k.value.c_str(), edit.lineEnd);
    return edit.commit() ? TRUE : FALSE;
}
