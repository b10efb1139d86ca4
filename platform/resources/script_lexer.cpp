/*
 * Turns the text of a script or an included file into tokens in one pass, from left to right.
 * Tokenize keeps the line number and two flags, one for a line that has no token yet and one for
 * being inside a directive; its newLine step updates them together, so every line break outside a
 * string must go through it. The flags decide where "#" may stand and whether parentheses and "+"
 * are accepted. Words, numbers and strings are gathered whole, and numbers are then checked by
 * ParseNumber. The first error ends the pass.
 */
#include "platform/resources/script_internal.h"

#include <cctype>

namespace rcscript {

std::string UpperCase(const std::string& text) {
    std::string upper = text;
    // toupper is undefined for negative values other than EOF, so a char above 127 must pass
    // through unsigned char first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

namespace {

bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
// The dot lets an unquoted file name such as app.ico be one word.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Decimal or 0x hexadecimal, at most 32 bits.
bool ParseNumber(const std::string& digits, std::int64_t* value) {
    std::size_t i = 0;
    int base = 10;
    // A bare "0x" is too short for this branch and fails below at its 'x'. A leading 0 does not
    // mean octal: 010 gives 10, where C++ reads 8.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        i = 2;
    }
    if (i >= digits.size()) return false;
    std::int64_t v = 0;
    for (; i < digits.size(); ++i) {
        const char c = digits[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * base + d;
        // Tested after each digit, so v cannot overflow: 0xFFFFFFFF passes, 4294967296 fails.
        if (v > 0xFFFFFFFFLL) return false;
    }
    *value = v;
    return true;
}

}  // namespace

bool Tokenize(const std::string& text, std::vector<Token>* tokens, int* errorLine,
              std::string* errorMessage) {
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Nothing but blanks and comments so far on this line; within a
    // directive's line.
    bool lineStart = true, inDirective = false;
    auto fail = [&](int at, const std::string& message) {
        *errorLine = at;
        *errorMessage = message;
        return false;
    };
    // EndOfLine is added before the count goes up, so it carries the number of the line it ends.
    auto newLine = [&] {
        if (inDirective) tokens->push_back(Token{TokenKind::EndOfLine, "", 0, line});
        inDirective = false;
        lineStart = true;
        ++line;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            newLine();
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const int start = line;
            i += 2;
            while (i < n && !(text[i] == '*' && i + 1 < n && text[i + 1] == '/')) {
                // A line break inside a comment ends a directive too, so a value placed after such
                // a comment is no longer part of its #define.
                if (text[i] == '\n') newLine();
                ++i;
            }
            if (i >= n) return fail(start, "unterminated comment");
            i += 2;
            continue;
        }
        // Comments and blanks never get here, so a directive may follow a comment on its line.
        const bool first = lineStart;
        lineStart = false;
        if (c == '#') {
            if (!first) return fail(line, "a directive ('#') must begin its line");
            ++i;
            while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
            Token token{TokenKind::Directive, "", 0, line};
            while (i < n && IsWordChar(text[i])) token.text += text[i++];
            if (token.text.empty()) return fail(line, "expected a directive's name after '#'");
            tokens->push_back(token);
            inDirective = true;
        } else if (inDirective && (c == '(' || c == ')' || c == '+')) {
            const TokenKind kind = c == '(' ? TokenKind::LeftParen
                                 : c == ')' ? TokenKind::RightParen
                                            : TokenKind::Plus;
            tokens->push_back(Token{kind, std::string(1, c), 0, line});
            ++i;
        } else if (c == '"') {
            Token token{TokenKind::String, "", 0, line};
            ++i;
            bool closed = false;
            while (i < n && text[i] != '\n') {
                const char d = text[i];
                if (d == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {  // "" stands for a quote
                        token.text += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                // A backslash before the closing quote takes that quote into the string, so a path
                // ending in one must double it. "a\nb" keeps its backslash and its n.
                if (d == '\\' && i + 1 < n) {
                    const char e = text[i + 1];
                    if (e == 't') { token.text += '\t'; i += 2; continue; }
                    if (e == '"') { token.text += '"'; i += 2; continue; }
                    if (e == '\\') { token.text += '\\'; i += 2; continue; }
                }
                token.text += d;  // any other backslash stands for itself
                ++i;
            }
            if (!closed) return fail(token.line, "unterminated string");
            tokens->push_back(token);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            Token token{TokenKind::Number, "", 0, line};
            // Takes letters and dots as well, so that 12ab is one bad number and not 12 followed
            // by a word.
            while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                             text[i] == '.'))
                token.text += text[i++];
            if (!ParseNumber(token.text, &token.number))
                return fail(line, "bad number '" + token.text + "'");
            tokens->push_back(token);
        } else if (IsWordStart(c)) {
            Token token{TokenKind::Word, "", 0, line};
            while (i < n && IsWordChar(text[i])) token.text += text[i++];
            // The keywords match in any case and give the same kinds as "{" and "}"; text stays as
            // written.
            const std::string upper = UpperCase(token.text);
            if (upper == "BEGIN") token.kind = TokenKind::Begin;
            else if (upper == "END") token.kind = TokenKind::End;
            tokens->push_back(token);
        } else if (c == ',' || c == '|' || c == '-' || c == '{' || c == '}') {
            TokenKind kind = c == ',' ? TokenKind::Comma
                           : c == '|' ? TokenKind::Bar
                           : c == '-' ? TokenKind::Minus
                           : c == '{' ? TokenKind::Begin
                                      : TokenKind::End;
            tokens->push_back(Token{kind, std::string(1, c), 0, line});
            ++i;
        } else {
            return fail(line, std::string("unexpected character '") + c + "'");
        }
    }
    // A directive on a last line without a line break still gets its EndOfLine.
    if (inDirective) tokens->push_back(Token{TokenKind::EndOfLine, "", 0, line});
    tokens->push_back(Token{TokenKind::EndOfText, "", 0, line});
    return true;
}

}  // namespace rcscript
