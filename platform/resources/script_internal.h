// What the parts of the resource script reader share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace rcscript {

enum class TokenKind {
    Word, String, Number, Comma, Bar, Minus, Begin, End, EndOfText,
    // Only on a directive's line: "#name" starts it, EndOfLine ends it, and
    // its expressions may hold parentheses and "+".
    Directive, EndOfLine, LeftParen, RightParen, Plus,
};

struct Token {
    TokenKind kind = TokenKind::EndOfText;
    std::string text;         // a word as written, a string's value
    std::int64_t number = 0;  // a number's value
    int line = 0;
};

// Splits a script into tokens. Gives false, with the line and a message,
// for an unterminated string or comment, a bad number or a stray character.
// A "#" that begins a line starts a directive: its name, then the tokens of
// the rest of the line, then EndOfLine.
bool Tokenize(const std::string& text, std::vector<Token>* tokens, int* errorLine,
              std::string* errorMessage);

// Upper-cases ASCII letters: resource names and keywords ignore case.
std::string UpperCase(const std::string& text);

// The value of a constant of platform/wintypes.h that scripts may name
// (window, dialog and control styles, virtual keys, dialog ids).
bool LookupConstant(const std::string& name, std::int64_t* value);

// Carries out the directives (#define, #include, #pragma once) of a
// tokenized script: *out gets its other tokens, each defined name replaced
// by its value (a Number or a String). Included files are read through
// files.loadInclude and may hold directives only. False, with the first
// error (in the script or in the file where it lies), otherwise.
bool ExpandDirectives(const std::vector<Token>& tokens, const std::string& sourceName,
                      const ScriptFiles& files, std::vector<Token>* out, ResourceError* error);

// Moves every resource of from into into, replacing those of the same name.
void MergeResources(ResourceSet* into, ResourceSet* from);

}  // namespace rcscript
