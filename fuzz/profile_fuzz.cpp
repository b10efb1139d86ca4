// The profile reader and writer on any file: a write of one key keeps every
// other byte and reads back; a refused write leaves the file as it was; a
// write of several keys is the same as single writes in order; reads into
// buffers of every size stay inside them.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/kernel.h"
#include "support/fuzz_world.h"

namespace {

const char* const FileName = "fuzz.ini";
const char* const CopyName = "copy.ini";
constexpr int NoLimit = 1 << 20;

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A list of names as the reader gives it (each ended by a zero), read into
// an exactly sized buffer; the count tells an empty name from the list's end.
std::vector<std::string> NameList(const char* section, const std::string& file, size_t room) {
    const int size = static_cast<int>(room);
    std::unique_ptr<char[]> buffer(new char[room]);
    const int used = GetPrivateProfileString(section, nullptr, "", buffer.get(), size, file.c_str());
    Require(used >= 0 && used < size, "a name list overran its buffer");
    std::vector<std::string> names;
    size_t start = 0;
    for (int i = 0; i < used; ++i) {
        if (buffer[i] != '\0') continue;
        names.emplace_back(buffer.get() + start, i - start);
        start = static_cast<size_t>(i) + 1;
    }
    return names;
}

struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // as read back, value by value
    bool operator==(const Section&) const = default;
};

// Everything a reader can see of a file.
std::vector<Section> Snapshot(const std::string& file, size_t fileSize) {
    const size_t room = fileSize + 2;
    std::vector<Section> sections;
    for (const std::string& name : NameList(nullptr, file, room)) {
        Section section{name, {}};
        for (const std::string& key : NameList(name.c_str(), file, room))
            section.keys.emplace_back(key, GetPrivateProfileString(name, key, "\x01", NoLimit, file));
        sections.push_back(std::move(section));
    }
    return sections;
}

std::string Describe(const std::vector<Section>& sections) {
    std::string text;
    for (const Section& s : sections) {
        text += "[" + Escaped(s.name) + "]";
        for (const auto& [key, value] : s.keys) text += " " + Escaped(key) + "=" + Escaped(value);
        text += "; ";
    }
    return text;
}

// What a reader must see after key = value was written into section.
void ExpectWrite(std::vector<Section>* sections, const std::string& section, const std::string& key,
                 const std::string& value) {
    bool found = false;
    // Every listed section of that name shows the first one's keys.
    for (Section& s : *sections) {
        if (!EqualNoCase(s.name, section)) continue;
        found = true;
        bool replaced = false;
        for (auto& [name, v] : s.keys)
            if (EqualNoCase(name, key)) v = value, replaced = true;
        if (!replaced) s.keys.emplace_back(key, value);
    }
    if (!found) sections->push_back(Section{section, {{key, value}}});
}

// Only one line's value may change: what differs between the files starts
// after an "=" of its line and holds no line end of the old file.
void ExpectOneValueChanged(const std::string& before, const std::string& after) {
    size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
    size_t s = 0;
    while (s < before.size() - p && s < after.size() - p &&
           before[before.size() - 1 - s] == after[after.size() - 1 - s])
        ++s;
    const std::string changed = before.substr(p, before.size() - p - s);
    if (changed.empty()) return;  // lines were only added
    Require(changed.find('\n') == std::string::npos,
            "a write removed or joined lines: " + Escaped(changed));
    const size_t lineStart = p == 0 ? 0 : before.rfind('\n', p - 1) + 1;
    Require(before.substr(lineStart, p - lineStart).find('=') != std::string::npos,
            "a write changed bytes before a value: " + Escaped(changed));
}

bool RefusedSection(const std::string& section) {
    return HasLineBreak(section) || section.find(']') != std::string::npos;
}

bool RefusedKey(const std::string& key) {
    const std::string name = Trim(key);
    return HasLineBreak(key) || name.empty() || name.find('=') != std::string::npos ||
           name[0] == '[' || name[0] == ';' || name.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

std::string CString(std::string s) { return s.substr(0, s.find('\0')); }

// The buffer reader gives the start of the value that fits, in a buffer of
// exactly that size.
void CheckBufferRead(const std::string& section, const std::string& key, int size,
                     const std::string& value, const std::string& file) {
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size)]);
    const int got = GetPrivateProfileString(section.c_str(), key.c_str(), "\x01", buffer.get(), size,
                                            file.c_str());
    const size_t fit = Utf8FitLength(value, static_cast<size_t>(size - 1));
    Require(got == static_cast<int>(fit) && std::string(buffer.get(), static_cast<size_t>(got)) ==
                                                value.substr(0, fit),
            "a buffer read of " + Escaped(key) + " gave another start of " + Escaped(value));
}

// A deletion: the new file is the old one less one stretch, which holds at
// most one line when only a key went.
void ExpectOnlyRemoved(const std::string& before, const std::string& after, bool oneLine) {
    size_t p = 0;
    while (p < after.size() && p < before.size() && before[p] == after[p]) ++p;
    Require(after.size() <= before.size() &&
                before.compare(before.size() - (after.size() - p), std::string::npos, after, p) == 0,
            "a deletion changed bytes it did not remove");
    const std::string removed = before.substr(p, before.size() - after.size());
    const size_t lineEnds = static_cast<size_t>(std::count(removed.begin(), removed.end(), '\n'));
    Require(!oneLine || lineEnds <= 1, "a deletion of a key removed more lines: " + Escaped(removed));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzWorld& world = MakeFuzzWorld();
    FuzzedDataProvider in(data, size);
    const int operation = in.ConsumeIntegralInRange(0, 3);
    const uint8_t choice = in.ConsumeIntegral<uint8_t>();
    const int bufferSize = in.ConsumeIntegralInRange(1, 40);
    std::string section = CString(in.ConsumeRandomLengthString(40));
    std::string key = CString(in.ConsumeRandomLengthString(40));
    const std::string value = CString(in.ConsumeRandomLengthString(80));
    const std::string key2 = CString(in.ConsumeRandomLengthString(40));
    const std::string value2 = CString(in.ConsumeRandomLengthString(40));
    const std::string before = in.ConsumeRemainingBytesAsString();

    const std::string path = world.profile + "/" + FileName;
    const bool noFile = before.empty() && (choice & 1);
    if (noFile)
        std::remove(path.c_str());
    else
        WriteHostFile(path, before);
    const std::vector<Section> old = Snapshot(FileName, before.size());
    // Names taken from the file reach its own sections and keys.
    if ((choice & 2) && !old.empty()) {
        const Section& s = old[(choice >> 2) % old.size()];
        section = s.name;
        if (!s.keys.empty()) key = s.keys[(choice >> 4) % s.keys.size()].first;
    }
    if (!old.empty() && !old[0].keys.empty())
        CheckBufferRead(old[0].name, old[0].keys[0].first, bufferSize, old[0].keys[0].second,
                        FileName);
    NameList(nullptr, FileName, static_cast<size_t>(bufferSize));

    const std::string sectionName = Trim(section), keyName = Trim(key), valueText = Trim(value);
    if (operation == 3) {
        // Several keys at once: the same file as single writes in order, or
        // no change at all.
        const std::vector<ProfileKey> keys = {{key, value}, {key2, value2}};
        const std::string copyPath = world.profile + "/" + CopyName;
        if (noFile)
            std::remove(copyPath.c_str());
        else
            WriteHostFile(copyPath, before);
        bool singles = true;
        for (const ProfileKey& k : keys)
            singles = singles && WritePrivateProfileString(section.c_str(), k.key.c_str(),
                                                           k.value.c_str(), CopyName);
        const BOOL together = WritePrivateProfileKeys(section, keys, FileName);
        if (together) {
            Require(singles, "several keys were written where a single one is refused");
            Require(ReadHostFile(path) == ReadHostFile(copyPath),
                    "several keys at once differ from single writes in order: " +
                        Escaped(ReadHostFile(path)) + " against " + Escaped(ReadHostFile(copyPath)) +
                        " from " + Escaped(before));
        } else {
            Require(!singles, "several keys were refused that single writes take");
            Require(ReadHostFile(path) == before && HostFileExists(path) == !noFile,
                    "a refused write of several keys changed the file");
        }
        return 0;
    }

    BOOL written;
    if (operation == 0)
        written = WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), FileName);
    else if (operation == 1)
        written = WritePrivateProfileString(section.c_str(), key.c_str(), nullptr, FileName);
    else
        written = WritePrivateProfileString(section.c_str(), nullptr, nullptr, FileName);
    const std::string after = ReadHostFile(path);

    const bool refusable = RefusedSection(section) || (operation < 2 && RefusedKey(key)) ||
                           (operation == 0 && HasLineBreak(value));
    if (!written) {
        Require(refusable, "a storable write was refused");
        Require(after == before && HostFileExists(path) == !noFile, "a refused write changed the file");
        return 0;
    }
    Require(!refusable, "a write that must be refused was taken: section " + Escaped(section) +
                            ", key " + Escaped(key));

    std::vector<Section> now = Snapshot(FileName, after.size());
    // A name list cannot show a name that holds a zero byte: such files are
    // judged by their bytes and by reading the key back only.
    const bool listable = before.find('\0') == std::string::npos;
    if (operation == 0) {
        const std::string readBack = GetPrivateProfileString(section, key, "\x01", NoLimit, FileName);
        Require(readBack == valueText, "key " + Escaped(key) + " in " + Escaped(section) +
                                           " reads back as " + Escaped(readBack) + ", not " +
                                           Escaped(valueText));
        std::vector<Section> expected = old;
        ExpectWrite(&expected, sectionName, keyName, valueText);
        Require(!listable || now == expected, "a write of one key changed what other keys read: " + Describe(now) +
                                     " instead of " + Describe(expected) + " from " + Escaped(before) +
                                     " to " + Escaped(after));
        ExpectOneValueChanged(before, after);
        Require(WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), FileName) &&
                    ReadHostFile(path) == after,
                "writing the same value again changed the file");
    } else {
        // Deletions take lines out and change nothing else: a key's one
        // line, or a section's lines; other sections read as before.
        ExpectOnlyRemoved(before, after, operation == 1);
        auto others = [&](const std::vector<Section>& sections) {
            std::vector<Section> kept;
            for (const Section& s : sections)
                if (!EqualNoCase(s.name, sectionName)) kept.push_back(s);
            return kept;
        };
        Require(!listable || others(now) == others(old), "a deletion changed another section");
        if (operation == 1 && listable) {
            Require(now.size() == old.size(), "a deletion of a key changed the sections");
            for (size_t i = 0; i < old.size(); ++i) {
                if (!EqualNoCase(old[i].name, sectionName)) continue;
                std::vector<std::string> expected, left;
                bool removed = false;
                for (const auto& k : old[i].keys) {
                    if (!removed && EqualNoCase(k.first, keyName)) removed = true;
                    else expected.push_back(k.first);
                }
                for (const auto& k : now[i].keys) left.push_back(k.first);
                Require(left == expected, "a deletion of a key removed other keys");
            }
        }
    }
    return 0;
}
