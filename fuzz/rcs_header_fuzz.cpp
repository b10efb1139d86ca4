// The RCS header readers: the head revision (and the revision a check-out
// gives), the locks, and the one reading of every field before the
// revisions (head, default branch, locks, strict, expand). Headers made in
// GNU RCS's layout and in the classic padded one from the input read as
// they were made; any bytes at all read the same from a file as in memory,
// a reader's answer on a start of the bytes, once it gives one, is its
// answer on the whole, and the one reading agrees with the other readers.
// The revision list reads any bytes without harm, and a file it lists is
// an RCS file to the other readers too, its head among its revisions.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>

#include "runner/file_operations.h"
#include "runner/rcs_header.h"
#include "runner/revision_list.h"
#include "runner/runner.h"
#include "support/fuzz_world.h"

namespace {

constexpr std::size_t RevisionReach = 16u << 20;  // what ReadHeadRevision reads at most
constexpr std::size_t LockReach = 1 << 20;        // what ReadLockLine reads at most

using Reader = std::optional<std::string> (*)(const std::string&, bool);

void ExpectEarlyAnswersHold(const char* what, Reader read, const std::string& bytes,
                            const std::string& whole) {
    for (std::size_t part = 1; part < bytes.size(); part *= 2) {
        const std::optional<std::string> early = read(bytes.substr(0, part), false);
        if (!early) continue;
        Require(*early == whole, std::string("the ") + what + " of the first " + std::to_string(part) +
                                     " bytes read " + Escaped(*early) + ", the whole file " + Escaped(whole));
        return;
    }
}

// Up to 18 numbers: branches of branches, as GNU RCS numbers them.
std::string Revision(FuzzedDataProvider& in) {
    std::string revision = std::to_string(in.ConsumeIntegralInRange(1, 99));
    const int numbers = in.ConsumeIntegralInRange(1, 17);
    for (int i = 0; i < numbers; ++i) revision += "." + std::to_string(in.ConsumeIntegralInRange(0, 999));
    return revision;
}

// A user or symbolic name: letters, digits, a few marks, and UTF-8 letters.
std::string Name(FuzzedDataProvider& in) {
    static const char* const pieces[] = {"a", "n", "b", "Z", "0", "7", "_", "-", ".", "~", "+", "!",
                                         "\xC3\xA9", "\xE2\x82\xAC"};
    std::string name = in.PickValueInArray(pieces);
    const int more = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < more; ++i) name += in.PickValueInArray(pieces);
    return name;
}

struct Header {
    std::string bytes;
    std::string head;
    std::string checkOut;  // the revision a check-out without -r gives
    std::string locks;     // the text the lock reader must give
    std::string branch;
    std::string pairs;     // the locks, "user:rev" joined by blanks
    bool strict = false;
    std::string expand;
};

std::string Pairs(const RcsHeader& header) {
    std::string text;
    for (const RcsLock& lock : header.locks) text += (text.empty() ? "" : " ") + lock.user + ":" + lock.revision;
    return text;
}

// Every field of the one reading, for a message.
std::string Shown(const std::optional<bool>& read, const RcsHeader& header) {
    if (!read) return "(more)";
    if (!*read) return "(no RCS file)";
    return "head " + Escaped(header.head) + ", branch " + Escaped(header.branch) + ", locks " +
           Escaped(Pairs(header)) + (header.strict ? ", strict" : "") + ", expand " + Escaped(header.expand) +
           ", default " + Escaped(header.defaultRevision);
}

bool Same(const std::optional<bool>& readA, const RcsHeader& a, const std::optional<bool>& readB, const RcsHeader& b) {
    if (readA != readB) return false;
    if (!readA || !*readA) return true;
    return a.head == b.head && a.branch == b.branch && Pairs(a) == Pairs(b) && a.strict == b.strict &&
           a.expand == b.expand && a.defaultRevision == b.defaultRevision;
}

// A header as GNU RCS writes it, or padded to nine characters a keyword as
// the classic layout has it (the locks then on their keyword's line).
Header MakeHeader(FuzzedDataProvider& in) {
    const bool classic = in.ConsumeBool();
    const std::string end = classic && in.ConsumeBool() ? "\r\n" : "\n";
    auto keyword = [&](const char* word) {
        std::string text = word;
        if (classic) text.resize(std::max<std::size_t>(9, text.size()), ' ');
        return text;
    };
    Header h;
    h.head = Revision(in);
    h.bytes = keyword("head") + (classic ? "" : "\t") + h.head + ";" + end;
    // A default branch without revisions on it leaves the head as what a
    // check-out gives; a revision number there (an even count of fields)
    // stands for itself.
    const bool branch = in.ConsumeBool();
    const std::string number = branch ? Revision(in) : "";
    if (classic || branch) h.bytes += keyword("branch") + (branch ? (classic ? "" : "\t") + number : "") + ";" + end;
    h.checkOut = std::count(number.begin(), number.end(), '.') % 2 == 1 ? number : h.head;
    std::string access = keyword("access");
    for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) access += (classic ? " " : end + "\t") + Name(in);
    h.bytes += access + ";" + end;
    std::string symbols = keyword("symbols");
    for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i)
        symbols += (classic ? " " : end + "\t") + Name(in) + ":" + Revision(in);
    h.bytes += symbols + ";" + end;
    std::string locks = keyword("locks");
    std::string pairs;
    for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        const std::string pair = Name(in) + ":" + Revision(in);
        locks += (classic ? (pairs.empty() ? "" : " ") : end + "\t") + pair;
        pairs += (pairs.empty() ? "" : " ") + pair;
    }
    const bool strict = in.ConsumeBool();
    h.bytes += locks + ";" + (strict ? " strict;" : "") + end;
    h.bytes += classic ? keyword("comment") + "@ * @;" + end : "comment\t@# @;" + end;
    static const char* const expansions[] = {"", "b", "kv", "kvl", "o", "k"};
    h.expand = in.PickValueInArray(expansions);
    if (!h.expand.empty()) h.bytes += keyword("expand") + (classic ? "" : "\t") + "@" + h.expand + "@;" + end;
    h.locks = pairs.empty() ? UnlockedText : pairs + (strict ? "; strict" : "");
    h.branch = number;
    h.pairs = pairs;
    h.strict = strict;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzWorld& world = MakeFuzzWorld();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    FuzzedDataProvider in(data, size);
    const Header made = MakeHeader(in);
    Require(HeadRevisionFromHeader(made.bytes) == made.head,
            "the head revision of " + Escaped(made.bytes) + " reads as " +
                Escaped(HeadRevisionFromHeader(made.bytes)));
    Require(DefaultRevisionFromHeader(made.bytes, true) == made.checkOut,
            "the revision to check out of " + Escaped(made.bytes) + " reads as " +
                Escaped(DefaultRevisionFromHeader(made.bytes, true).value_or("(more)")));
    Require(LockTextFromHeader(made.bytes, true) == made.locks,
            "the locks of " + Escaped(made.bytes) + " read as " +
                Escaped(LockTextFromHeader(made.bytes, true).value_or("(more)")));

    RcsHeader fields;
    Require(RcsHeaderFromBytes(made.bytes, true, &fields) == true && fields.head == made.head &&
                fields.branch == made.branch && Pairs(fields) == made.pairs && fields.strict == made.strict &&
                fields.expand == made.expand && fields.defaultRevision == made.checkOut,
            "the fields of " + Escaped(made.bytes) + " read as " + Shown(true, fields));

    const std::string head = HeadRevisionFromHeader(bytes);
    Require(head.empty() || (bytes.compare(0, 4, "head") == 0 && head.size() <= MaxRevision),
            "a head revision " + Escaped(head) + " from a file that has none");
    for (char c : head)
        Require(std::isgraph(static_cast<unsigned char>(c)), "a head revision holds " + Escaped(head));

    const std::optional<std::string> revision = DefaultRevisionFromHeader(bytes, true);
    Require(revision.has_value(), "the revision reader asked for more of a whole file");
    Require(revision->size() <= MaxRevision && (head.empty() ? revision->empty() : true),
            "a revision to check out " + Escaped(*revision) + " beside the head " + Escaped(head));
    const std::optional<std::string> whole = LockTextFromHeader(bytes, true);
    Require(whole.has_value(), "the lock reader asked for more of a whole file");
    // The readers read in growing steps: each answer they give early must be
    // the answer for the whole file.
    ExpectEarlyAnswersHold("locks", LockTextFromHeader, bytes, *whole);
    ExpectEarlyAnswersHold("revision", DefaultRevisionFromHeader, bytes, *revision);

    // The one reading: no RCS file exactly where the lock reader finds none,
    // and the same locks and revision as the other readers.
    RcsHeader all;
    const std::optional<bool> read = RcsHeaderFromBytes(bytes, true, &all);
    Require(read.has_value(), "the fields' reader asked for more of a whole file");
    Require(*read == (*whole != NotRcsFileText), "the fields' reader and the lock reader disagree on " + Escaped(bytes));
    if (*read) {
        Require(all.defaultRevision == *revision,
                "the fields give the revision " + Escaped(all.defaultRevision) + ", its reader " + Escaped(*revision));
        const std::string pairs = Pairs(all);
        Require(pairs.empty() ? *whole == UnlockedText : whole->compare(0, pairs.size(), pairs) == 0,
                "the fields give the locks " + Escaped(pairs) + ", the lock reader " + Escaped(*whole));
    }
    std::vector<RcsRevisionEntry> listed;
    std::string problem;
    if (RevisionListFromBytes(bytes, &listed, &problem)) {
        Require(read == true, "the revision list reads " + Escaped(bytes) + ", which the fields' reader refuses");
        bool headListed = all.head.empty();
        for (const RcsRevisionEntry& entry : listed) headListed = headListed || entry.revision == all.head;
        Require(headListed, "the revision list of " + Escaped(bytes) + " lacks its head " + Escaped(all.head));
    } else {
        Require(!problem.empty(), "the revision list refused " + Escaped(bytes) + " without saying why");
    }
    for (std::size_t part = 1; part < bytes.size(); part *= 2) {
        RcsHeader early;
        const std::optional<bool> answer = RcsHeaderFromBytes(bytes.substr(0, part), false, &early);
        if (!answer) continue;
        Require(Same(answer, early, read, all), "the fields of the first " + std::to_string(part) + " bytes read " +
                                                     Shown(answer, early) + ", the whole file " + Shown(read, all));
        break;
    }

    // The same from a real file, as the dialogs read it.
    WriteHostFile(world.home + "/header.c", bytes);
    if (bytes.size() <= RevisionReach)
        Require(ReadHeadRevision(0, "C:\\header.c") == *revision,
                "the revision to check out of a file differs from its bytes'");
    if (bytes.size() <= LockReach)
        Require(ReadLockLine("C:\\header.c") == whole, "the locks of a file differ from its bytes'");
    if (bytes.size() <= RevisionReach) {
        OFSTRUCT of;
        const HFILE file = OpenFile("C:\\header.c", &of, OF_READ);
        Require(file != HFILE_ERROR, "the header file cannot be opened");
        RcsHeader fromFile;
        const bool fileRead = ReadRcsHeader(file, &fromFile);
        _lclose(file);
        Require(Same(fileRead, fromFile, read, all), "the fields of a file read " + Shown(fileRead, fromFile) +
                                                          ", its bytes " + Shown(read, all));
    }
    return 0;
}
