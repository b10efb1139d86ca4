// The directives of a resource script: #define gives a name a number or a
// string, #include reads a file of definitions (a C++ header the program's
// code reads too), #pragma once reads such a file once. They are carried
// out on the tokens before the parser sees them, so the parser meets only
// numbers and strings where a script names a definition.
#include <map>
#include <set>

#include "platform/resources/script_internal.h"

namespace rcscript {

namespace {

// Far beyond any real script: bounds on the reader's recursion.
constexpr std::size_t MaxIncludeDepth = 32;
// Both bounds count the levels inside the outermost one: a value may sit within 32 signs or
// parentheses, and the 33rd fails.
constexpr int MaxExpressionDepth = 32;
// What a term of a definition may reach on its way: whatever 32 bits hold,
// either sign, so that no sum of such terms overflows.
constexpr std::int64_t ValueLimit = 0xFFFFFFFFLL;

// What a #define stored: its evaluated result, not the tokens of its line. With A defined as 1 +
// 2, -A therefore gives -3, where the textual replacement of C would give 1.
struct Definition {
    bool isString = false;
    std::int64_t number = 0;
    std::string text;
    std::string where;  // "source:line", for a clash

    // Leaves out where, so that one value defined at two places counts as equal, and so do 2 and 1
    // + 1. A string never equals a number.
    bool operator==(const Definition& other) const {
        return isString == other.isString && (isString ? text == other.text : number == other.number);
    }
};

// The lexer lets a word hold dots, so they are refused here. BEGIN and END never get this far:
// they are not Word tokens.
bool IsDefinableName(const std::string& name) {
    return name.find('.') == std::string::npos;
}

// Holds the state of one script and all it includes. Expand hands each directive to Directive, and
// Include calls Expand again for the file it loads, so definitions made in an included file reach
// the script. A failing step fills error through Fail and every caller returns false at once, so
// the first error stands.
class DirectiveReader {
public:
    // Keeps a reference to files, which must outlive the reader; the source name is copied.
    DirectiveReader(const std::string& sourceName, const ScriptFiles& files)
        : top_(sourceName), files_(files) {}

    // The script itself, which stands first among the files being read.
    bool Read(const std::vector<Token>& tokens, std::vector<Token>* out) {
        // With the script in the list, a file that includes it back is a cycle, provided
        // loadInclude reports it under this same name.
        reading_.push_back(top_);
        return Expand(tokens, top_, false, out);
    }

    ResourceError error;

private:
    // The tokens of one file: the script itself, or (header) an included
    // file, which adds nothing to *out.
    bool Expand(const std::vector<Token>& tokens, const std::string& source, bool header,
                std::vector<Token>* out) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const Token& token = tokens[i];
            // The end token is not copied; ExpandDirectives adds one when all has gone well.
            if (token.kind == TokenKind::EndOfText) break;
            if (token.kind == TokenKind::Directive) {
                std::vector<Token> line;
                // token still refers to the directive while i moves to the end of its line; the
                // for loop's ++i then steps over the EndOfLine.
                while (++i < tokens.size() && tokens[i].kind != TokenKind::EndOfLine &&
                       tokens[i].kind != TokenKind::EndOfText)
                    line.push_back(tokens[i]);
                if (!Directive(token, line, source)) return false;
                continue;
            }
            // Returning here also keeps an included file from reaching the push_back below, where
            // out would be null.
            if (header)
                return Fail(source, token.line,
                            "an included file holds directives only, not " + Describe(token));
            out->push_back(Substituted(token));
        }
        return true;
    }

    bool Fail(const std::string& source, int line, const std::string& message) {
        error.source = source;
        error.line = line;
        error.message = message;
        return false;
    }

    static std::string Describe(const Token& token) {
        if (token.kind == TokenKind::String) return "\"" + token.text + "\"";
        return "'" + token.text + "'";
    }
    // The token at a place of a directive's line, or its end.
    static std::string DescribeAt(const std::vector<Token>& line, std::size_t at) {
        return at < line.size() ? Describe(line[at]) : "the end of the line";
    }

    // A word that names a definition becomes its value; any other word is
    // remembered, so that a definition of it after this use fails.
    Token Substituted(const Token& token) {
        if (token.kind != TokenKind::Word) return token;
        const auto found = defined_.find(token.text);
        if (found == defined_.end()) {
            // emplace keeps the line of the first use when the word comes again.
            used_.emplace(token.text, token.line);
            return token;
        }
        // The copy keeps the line of the use, not that of the definition.
        Token value = token;
        if (found->second.isString) {
            value.kind = TokenKind::String;
            value.text = found->second.text;
        } else {
            // A definition of -5 becomes one Number with a negative value and no Minus before it,
            // which the lexer alone never produces.
            value.kind = TokenKind::Number;
            value.number = found->second.number;
            value.text = std::to_string(found->second.number);
        }
        return value;
    }

    bool Directive(const Token& directive, const std::vector<Token>& line, const std::string& source) {
        // Directive names are compared as written, so #DEFINE is unknown.
        if (directive.text == "define") return Define(directive, line, source);
        if (directive.text == "include") return Include(directive, line, source);
        if (directive.text == "pragma") {
            if (line.size() == 1 && line[0].kind == TokenKind::Word && line[0].text == "once") {
                once_.insert(source);
                return true;
            }
            return Fail(source, directive.line, "only '#pragma once' is known");
        }
        return Fail(source, directive.line, "unknown directive '#" + directive.text + "'");
    }

    bool Define(const Token& directive, const std::vector<Token>& line, const std::string& source) {
        if (line.empty() || line[0].kind != TokenKind::Word || !IsDefinableName(line[0].text))
            return Fail(source, directive.line,
                        "expected a name (letters, digits and '_') after #define but found " +
                            DescribeAt(line, 0));
        const std::string& name = line[0].text;
        const auto use = used_.find(name);
        // Only the script's own words are in used_, so the error points into the script at the
        // first use, even if the definition lies in an included file.
        if (use != used_.end())
            return Fail(top_, use->second,
                        "'" + name + "' is used before it is defined (at " + source + ":" +
                            std::to_string(directive.line) + ")");
        Definition definition;
        definition.where = source + ":" + std::to_string(directive.line);
        // A string must be the whole value. Followed by anything else it goes to Expression, which
        // refuses it.
        if (line.size() == 2 && line[1].kind == TokenKind::String) {
            definition.isString = true;
            definition.text = line[1].text;
        } else {
            if (line.size() == 1) return Fail(source, directive.line, "'" + name + "' is defined without a value");
            std::size_t at = 1;
            // Starts after the name and stops at the first token that cannot continue the value,
            // so for "5 6" the next check reports the '6'.
            if (!Expression(line, &at, 0, source, directive.line, &definition.number)) return false;
            if (at != line.size())
                return Fail(source, directive.line, "expected the end of the line but found " + DescribeAt(line, at));
            // Sums on the way may go lower than this: 1 - 0xFFFFFFFF + 0xFFFFFFFF passes and gives
            // 1. Only the final value must fit the signed 32-bit minimum.
            if (definition.number < -0x80000000LL)
                return Fail(source, directive.line, "the value of '" + name + "' is out of range");
        }
        // An existing entry stays as it is, so an equal definition is accepted and where keeps
        // naming the first place.
        const auto [existing, added] = defined_.emplace(name, definition);
        if (!added && !(existing->second == definition))
            return Fail(source, directive.line,
                        "'" + name + "' is defined again with another value (first at " +
                            existing->second.where + ")");
        return true;
    }

    // or := sum { "|" sum };  sum := term { ("+" | "-") term }
    bool Expression(const std::vector<Token>& line, std::size_t* at, int depth, const std::string& source,
                    int lineNumber, std::int64_t* value) {
        // Sums bind closer than "|", as in C: 1 | 2 + 4 is 1 | 6, which gives 7.
        std::int64_t result = 0;
        for (bool first = true;; first = false) {
            std::int64_t sum = 0;
            if (!Term(line, at, depth, source, lineNumber, &sum)) return false;
            while (*at < line.size() &&
                   (line[*at].kind == TokenKind::Plus || line[*at].kind == TokenKind::Minus)) {
                const bool minus = line[(*at)++].kind == TokenKind::Minus;
                std::int64_t term = 0;
                if (!Term(line, at, depth, source, lineNumber, &term)) return false;
                sum = minus ? sum - term : sum + term;
                // Tested after every step, so a long chain of terms cannot build up to an overflow
                // before it is caught.
                if (sum < -ValueLimit || sum > ValueLimit)
                    return Fail(source, lineNumber, "the value is out of range");
            }
            result = first ? sum : (result | sum);
            // The token that ends the value stays unread for the caller: Define wants the end of
            // the line there, Term a ")". After a "|" a term must follow, so "1 |" fails in Term.
            if (*at >= line.size() || line[*at].kind != TokenKind::Bar) break;
            ++*at;
        }
        *value = result;
        return true;
    }

    // term := number | name | "-" term | "(" or ")"
    bool Term(const std::vector<Token>& line, std::size_t* at, int depth, const std::string& source,
              int lineNumber, std::int64_t* value) {
        // Only signs and parentheses add depth; the terms of one sum share theirs. Without the
        // bound, a long run of "-" or "(" could exhaust the stack.
        if (depth > MaxExpressionDepth)
            return Fail(source, lineNumber,
                        "the value nests more than " + std::to_string(MaxExpressionDepth) + " deep");
        if (*at >= line.size())
            return Fail(source, lineNumber, "expected a number or a name but found " + DescribeAt(line, *at));
        const Token& token = line[(*at)++];
        switch (token.kind) {
        case TokenKind::Number:
            *value = token.number;
            return true;
        case TokenKind::Minus:
            // The sign takes one term only: -1 + 2 gives 1, while -(1 | 2) gives -3.
            if (!Term(line, at, depth + 1, source, lineNumber, value)) return false;
            *value = -*value;
            return true;
        case TokenKind::LeftParen:
            if (!Expression(line, at, depth + 1, source, lineNumber, value)) return false;
            if (*at >= line.size() || line[*at].kind != TokenKind::RightParen)
                return Fail(source, lineNumber, "expected ')' but found " + DescribeAt(line, *at));
            ++*at;
            return true;
        case TokenKind::Word: {
            const auto found = defined_.find(token.text);
            // The script's definitions are tried before the built-in constants, so they win where
            // both have the name.
            if (found != defined_.end()) {
                if (found->second.isString)
                    return Fail(source, lineNumber, "'" + token.text + "' is a string, not a number");
                *value = found->second.number;
                return true;
            }
            if (LookupConstant(token.text, value)) return true;
            return Fail(source, lineNumber, "'" + token.text + "' is not defined");
        }
        default:
            return Fail(source, lineNumber, "expected a number or a name but found " + Describe(token));
        }
    }

    bool Include(const Token& directive, const std::vector<Token>& line, const std::string& source) {
        if (line.size() != 1 || line[0].kind != TokenKind::String)
            return Fail(source, directive.line, "expected a file name in quotes after #include");
        const std::string& name = line[0].text;
        std::string text, found;
        // A null loadInclude makes every #include fail. The loader also gets the including file's
        // name, and sets found to the name by which the cycle check, once_ and error messages know
        // the file.
        if (!files_.loadInclude || !files_.loadInclude(name, source, &text, &found, files_.context))
            return Fail(source, directive.line, "cannot find the included file '" + name + "'");
        for (const std::string& open : reading_)
            if (open == found)
                return Fail(source, directive.line,
                            "'" + name + "' is included again while it is being read (an include cycle)");
        if (once_.count(found)) return true;
        // The script itself counts in reading_, so a size of 33 means that 32 included files are
        // open and one more is refused.
        if (reading_.size() > MaxIncludeDepth)
            return Fail(source, directive.line,
                        "includes nested more than " + std::to_string(MaxIncludeDepth) + " deep");
        std::vector<Token> tokens;
        int errorLine = 0;
        std::string message;
        if (!Tokenize(text, &tokens, &errorLine, &message)) return Fail(found, errorLine, message);
        // source and found are not references into reading_, so they stay valid when the vector
        // grows.
        reading_.push_back(found);
        const bool expanded = Expand(tokens, found, true, nullptr);
        reading_.pop_back();
        return expanded;
    }

    const std::string top_;
    const ScriptFiles& files_;
    // Keyed by the name as written: unlike keywords and resource names, definitions heed case.
    std::map<std::string, Definition> defined_;
    std::map<std::string, int> used_;    // a word of the script that names nothing: its first line
    std::vector<std::string> reading_;   // the included files being read, outermost first
    std::set<std::string> once_;         // files that asked to be read once
};

}  // namespace

// Adds to *out without clearing it; after a failure *out may hold part of the script.
bool ExpandDirectives(const std::vector<Token>& tokens, const std::string& sourceName,
                      const ScriptFiles& files, std::vector<Token>* out, ResourceError* error) {
    DirectiveReader reader(sourceName, files);
    if (!reader.Read(tokens, out)) {
        *error = reader.error;
        return false;
    }
    // Copying the last token keeps its line number for the end mark, which is there even for an
    // empty input.
    out->push_back(tokens.empty() ? Token{} : tokens.back());
    out->back().kind = TokenKind::EndOfText;
    return true;
}

}  // namespace rcscript
