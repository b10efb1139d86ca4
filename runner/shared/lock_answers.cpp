/*
 * Writes and reads the job file of agreed lock breaks. The encoder writes the parts as given; the
 * decoder does the checking, taking lines up to the first empty one as locks and the rest as the
 * reason, which goes through ReasonProblem. It clears the caller's answers first and fills them as
 * it reads, so after a false they may hold a part.
 */
#include "runner/shared/lock_answers.h"

namespace {

// A revision or a login is one word of an RCS file's header: no blank, no
// control character.
bool IsHeaderWord(const std::string& word) {
    if (word.empty()) return false;
    // The cast keeps bytes from 0x80 up, as in UTF-8 letters, from counting as negative where char
    // is signed.
    for (char c : word)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

std::string ReasonProblem(const std::string& reason) {
    if (reason.find('\0') != std::string::npos) return "it holds a NUL character";
    std::size_t start = 0;
    while (start <= reason.size()) {
        std::size_t end = reason.find('\n', start);
        if (end == std::string::npos) end = reason.size();
        std::string line = reason.substr(start, end - start);
        // Lines are split at LF alone, so the CR of a CR LF is taken off before the test: ".\r" is
        // refused, ".." is not.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == ".") return "a line of it holds \".\" alone, where the tool would end the reason";
        start = end + 1;
    }
    return "";
}

std::string EncodeLockAnswers(const LockAnswers& answers) {
    std::string text;
    for (const AgreedBreak& agreed : answers.breaks)
        text += agreed.revision + " " + agreed.holder + " " + agreed.rcsPath + "\r\n";
    return text + "\r\n" + answers.reason;
}

bool DecodeLockAnswers(const std::string& text, LockAnswers* answers, std::string* problem) {
    *answers = {};
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            *problem = "the list of locks to break is not ended";
            return false;
        }
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        if (line.empty()) break;
        const std::size_t first = line.find(' ');
        // Only the first two blanks split, so a path may hold blanks: "1.4 ann C:\a b.c,v" gives
        // "1.4", "ann" and "C:\a b.c,v". With fewer than two, the fields stay empty and the test
        // below refuses the line.
        const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        AgreedBreak agreed;
        if (second != std::string::npos) {
            agreed.revision = line.substr(0, first);
            agreed.holder = line.substr(first + 1, second - first - 1);
            agreed.rcsPath = line.substr(second + 1);
        }
        if (!IsHeaderWord(agreed.revision) || !IsHeaderWord(agreed.holder) || agreed.rcsPath.empty() ||
            agreed.rcsPath.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            *problem = "line " + std::to_string(answers->breaks.size() + 1) + " names no lock exactly";
            return false;
        }
        answers->breaks.push_back(agreed);
    }
    if (answers->breaks.empty()) {
        *problem = "it names no lock to break";
        return false;
    }
    // Empty lines within the reason stay in it, as only the first one ended the list.
    answers->reason = text.substr(pos);
    if (std::string why = ReasonProblem(answers->reason); !why.empty()) {
        *problem = "the reason cannot be given to the tool exactly: " + why;
        return false;
    }
    return true;
}
