// The RCS header readers: the head revision (and the revision a check-out
// gives) and the locks. Headers made in GNU RCS's layout and in the classic
// padded one from the input read as they were made; any bytes at all read
// the same from a file as in memory, and a reader's answer on a start of
// the bytes, once it gives one, is its answer on the whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>

#include "runner/file_operations.h"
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
};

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
    h.locks = pairs.empty() ? UnlockedText : pairs + (strict ? "; strict" : "");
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

    // The same from a real file, as the dialogs read it.
    WriteHostFile(world.home + "/header.c", bytes);
    if (bytes.size() <= RevisionReach)
        Require(ReadHeadRevision(0, "C:\\header.c") == *revision,
                "the revision to check out of a file differs from its bytes'");
    if (bytes.size() <= LockReach)
        Require(ReadLockLine("C:\\header.c") == whole, "the locks of a file differ from its bytes'");
    return 0;
}
