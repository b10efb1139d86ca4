// The resource script parser: tokens in, a ResourceSet out, or the first
// error with its line. Every statement of the language is parsed in one
// routine of its own below.
#include <algorithm>
#include <cctype>
#include <set>

#include "platform/resources.h"
#include "platform/resources/script_internal.h"

using rcscript::Token;
using rcscript::TokenKind;
using rcscript::UpperCase;

// Turns the text of a resource script into dialogs, menus, accelerator tables, pictures and files,
// or into a failure that can be printed with its source and line. The script is tokenized, its
// directives are expanded, and a ScriptParser walks the resulting token list by recursive descent.
// A routine that fails stores line and message and returns false, which its callers pass straight
// up. Finished resources collect in a local ResourceSet while the caller's set is read for
// duplicate names. They are moved into the caller's set once the whole script has parsed.
std::string ResourceError::text() const {
    if (line <= 0) return source + ": " + message;
    return source + ":" + std::to_string(line) + ": " + message;
}

namespace {

// The entries are upper case and must be looked up with an UpperCase'd word. A new kind needs its
// entry here, so that unclosed blocks are noticed before it, and a branch in ParseResource.
const std::set<std::string> ResourceKinds = {"DIALOG", "MENU", "ACCELERATORS", "ICON", "BITMAP",
                                             "FILE"};

// Controls written in short form: the class and the styles they imply.
struct ControlShorthand {
    // Must be upper case, since ParseControl compares it with the upper-cased word.
    const char* keyword;
    const char* className;
    DWORD style;
    // True when a quoted text and a comma stand before the id, as in LTEXT "Name", 5, ...; false
    // when the id follows the keyword directly.
    bool hasText;
};
// ParseControl takes the first entry whose keyword matches. The style given here is added to
// ChildStyle, and the script may then add to it or take bits away.
const ControlShorthand Shorthands[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"ICON", "STATIC", SS_ICON, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
    {"COMBOBOX", "COMBOBOX", WS_TABSTOP, false},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON, true},
};

// Every control starts from these bits, in the CONTROL form as well as the short ones, so a script
// hides a control with NOT WS_VISIBLE.
constexpr DWORD ChildStyle = WS_CHILD | WS_VISIBLE;
// Popups within popups: far beyond any real menu, and a bound on the
// recursion of the reader and of everything that walks a menu later.
constexpr int MaxPopupDepth = 32;
// Stays in force when a dialog has no STYLE statement; the first STYLE drops it entirely.
constexpr DWORD DefaultDialogStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Words a token for an error message. Strings get double quotes and other tokens single ones, so a
// quoted "BEGIN" can be told from the keyword.
std::string Describe(const Token& token) {
    switch (token.kind) {
    case TokenKind::String: return "\"" + token.text + "\"";
    case TokenKind::EndOfText: return "the end of the script";
    default: return "'" + token.text + "'";
    }
}

// Keeps references to the tokens, the file access and both resource sets, so all of them must
// outlive the parser. The position moves forward and is never set back; choices are made by
// looking ahead. After a failed Run the output set may already hold the resources parsed before
// the error, so the caller has to drop it.
class ScriptParser {
public:
    ScriptParser(const std::vector<Token>& tokens, const ScriptFiles& files, const ResourceSet& existing,
                 ResourceSet* parsed)
        : tokens_(tokens), files_(files), existing_(existing), out_(*parsed) {}

    // Parses one resource after another and stops at the first failure, whose position and text
    // are then in errorLine and errorMessage.
    bool Run() {
        while (Peek().kind != TokenKind::EndOfText) {
            if (!ParseResource()) return false;
        }
        return true;
    }

    int errorLine = 0;
    std::string errorMessage;

private:
    // Looking past the end gives the last token again: with 10 tokens and pos_ 9, Peek(1) yields
    // token 9. The list must hold at least one token, as an empty one has no last token to give.
    const Token& Peek(std::size_t ahead = 0) const {
        const std::size_t i = pos_ + ahead;
        return i < tokens_.size() ? tokens_[i] : tokens_.back();
    }
    // Never steps beyond the last token, so at the end of the script it returns the same token
    // again and again. The reference points into tokens_, not at the position, and stays valid
    // after later calls.
    const Token& Next() {
        const Token& token = Peek();
        if (pos_ < tokens_.size() - 1) ++pos_;
        return token;
    }
    // Returns false in every case so that a routine can record the error and leave in one
    // statement. A second call would overwrite the first error, which is why callers return at
    // once.
    bool Fail(int line, const std::string& message) {
        errorLine = line;
        errorMessage = message;
        return false;
    }
    bool FailAt(const Token& token, const std::string& message) {
        return Fail(token.line, message);
    }
    // The word to compare with must be given in upper case; the script's spelling may be of either
    // case. A quoted string never matches, even with the same letters.
    bool PeekWord(const char* upperWord, std::size_t ahead = 0) const {
        const Token& token = Peek(ahead);
        return token.kind == TokenKind::Word && UpperCase(token.text) == upperWord;
    }
    // A word followed by a resource kind starts the next resource: the block
    // before it was never closed.
    bool StartsResource() const {
        // In an unclosed dialog, MAIN MENU ends the block, while the control ICON "app" does not,
        // because a string follows the word there.
        const Token& name = Peek();
        return (name.kind == TokenKind::Word || name.kind == TokenKind::String) &&
               Peek(1).kind == TokenKind::Word && ResourceKinds.count(UpperCase(Peek(1).text));
    }
    // Inside a BEGIN ... END block: 1 when an item follows, 0 when END
    // came (and is taken), -1 when the block was never closed.
    int NextInBlock(int beginLine, const std::string& what) {
        if (Peek().kind == TokenKind::End) {
            Next();
            return 0;
        }
        if (Peek().kind == TokenKind::EndOfText || StartsResource()) {
            // The error is placed at the block's BEGIN, since the spot where the END was missed
            // may be far below it.
            Fail(beginLine, "missing END for " + what);
            return -1;
        }
        return 1;
    }

    // Takes the token when it is of the wanted kind. Otherwise the position stays where it is and
    // the message describes what was found.
    bool Expect(TokenKind kind, const char* what) {
        if (Peek().kind != kind)
            return FailAt(Peek(), std::string("expected ") + what + " but found " + Describe(Peek()));
        Next();
        return true;
    }
    bool ExpectComma() { return Expect(TokenKind::Comma, "','"); }

    bool ParseString(std::string* text, const char* what) {
        if (Peek().kind != TokenKind::String)
            return FailAt(Peek(), std::string("expected ") + what + " (a quoted string) but found " +
                                      Describe(Peek()));
        *text = Next().text;
        return true;
    }
    // A resource or file name: a bare word (dots allowed), a quoted string
    // or a number.
    bool ParseName(std::string* name, const char* what) {
        const Token& token = Peek();
        if (token.kind != TokenKind::Word && token.kind != TokenKind::String &&
            token.kind != TokenKind::Number)
            return FailAt(token, std::string("expected ") + what + " but found " + Describe(token));
        *name = Next().text;
        return true;
    }

    // A number or a constant's name.
    bool ParseTerm(std::int64_t* term, const char* nameKind, const std::string& what) {
        // The token is consumed at the end, after it has proved usable, so on failure the position
        // still points at the offending one. A sign is not handled here; ParseValue takes it
        // beforehand.
        const Token& token = Peek();
        if (token.kind == TokenKind::Number) {
            *term = token.number;
        } else if (token.kind == TokenKind::Word) {
            if (!rcscript::LookupConstant(token.text, term))
                return FailAt(token, std::string("unknown ") + nameKind + " '" + token.text + "'");
        } else {
            return FailAt(token, "expected " + what + " but found " + Describe(token));
        }
        Next();
        return true;
    }

    // term { "|" term }, a term being a number, -number or a constant's name.
    bool ParseValue(std::int64_t* value, const char* what) {
        // The sum of terms is built in a local, and *value is written after the last one, so a
        // failure leaves the caller's value untouched. The terms are combined as bits: 1 | 4 gives
        // 5, and 1 | 1 stays 1.
        std::int64_t result = 0;
        for (;;) {
            bool negative = false;
            if (Peek().kind == TokenKind::Minus) {
                Next();
                negative = true;
            }
            std::int64_t term = 0;
            if (!ParseTerm(&term, "name", what)) return false;
            // The minus belongs to its own term and is applied before the bits are joined: -2 | 1
            // gives -1.
            result |= negative ? -term : term;
            if (Peek().kind != TokenKind::Bar) break;
            Next();
        }
        *value = result;
        return true;
    }
    bool ParseInt(int* value, const char* what, std::int64_t low, std::int64_t high) {
        // The line is noted before the value is read, because ParseValue moves past it and the
        // range error should name the line where the value began.
        const int line = Peek().line;
        std::int64_t v = 0;
        if (!ParseValue(&v, what)) return false;
        // The check is made on the 64-bit value before it is narrowed to int, so a large number is
        // refused instead of being cut to one that fits. Both limits are included.
        if (v < low || v > high)
            return Fail(line, std::string(what) + " " + std::to_string(v) + " is out of range");
        *value = static_cast<int>(v);
        return true;
    }
    // The range covers 16-bit ids written as signed or as unsigned numbers, so -1 and 65535 are
    // both accepted and stay different ints.
    bool ParseId(int* id) { return ParseInt(id, "id", -32768, 65535); }
    bool ParseCommand(UINT* command) {
        int id = 0;
        // Unlike a control's id, a command id may not be negative, which also keeps the cast to
        // UINT from changing its value.
        if (!ParseInt(&id, "command id", 0, 65535)) return false;
        *command = static_cast<UINT>(id);
        return true;
    }
    bool ParseRect(int* x, int* y, int* cx, int* cy) {
        // The && chain reads the four numbers and three commas in script order and stops at the
        // first failure, so the recorded error is the one met first. Numbers before it have
        // already been stored.
        return ParseInt(x, "x", -32768, 32767) && ExpectComma() &&
               ParseInt(y, "y", -32768, 32767) && ExpectComma() &&
               ParseInt(cx, "width", -32768, 32767) && ExpectComma() &&
               ParseInt(cy, "height", -32768, 32767);
    }

    // Style names joined by "|"; "NOT X" takes X's bits away.
    bool ParseStyle(DWORD* style) {
        // Changes the bits already in *style, from left to right, so the caller decides the
        // starting value. With WS_CHILD | WS_VISIBLE to start from, NOT WS_VISIBLE leaves
        // WS_CHILD. Each NOT holds for one name and has to be repeated after a bar.
        for (;;) {
            bool negate = false;
            if (PeekWord("NOT")) {
                Next();
                negate = true;
            }
            std::int64_t bits = 0;
            if (!ParseTerm(&bits, "style name", "a style")) return false;
            if (negate) *style &= ~static_cast<DWORD>(bits);
            else *style |= static_cast<DWORD>(bits);
            if (Peek().kind != TokenKind::Bar) break;
            Next();
        }
        return true;
    }

    // A name is looked up among this script's resources and those loaded earlier, within one map.
    // A dialog and a menu may therefore share a name, whereas an icon and a bitmap may not, as
    // both live in images.
    template <typename Map>
    bool CheckUnique(const Map& parsed, const Map& existing, const std::string& key,
                     const char* kind, int line) {
        if (parsed.count(key) || existing.count(key))
            return Fail(line, std::string("duplicate ") + kind + " name '" + key + "'");
        return true;
    }

    bool ParseResource() {
        const Token& nameToken = Peek();
        // An unquoted kind in the name's place means the name was forgotten. A quoted one is taken
        // as a name, so "MENU" DIALOG defines a dialog called MENU.
        if (nameToken.kind == TokenKind::Word && ResourceKinds.count(UpperCase(nameToken.text)))
            return FailAt(nameToken, "missing resource name before " + UpperCase(nameToken.text));
        std::string name;
        if (!ParseName(&name, "a resource name")) return false;
        const int line = nameToken.line;
        const Token& kindToken = Peek();
        if (kindToken.kind != TokenKind::Word)
            return FailAt(kindToken, "expected a resource kind after '" + name + "' but found " +
                                         Describe(kindToken));
        const std::string kind = UpperCase(Next().text);
        // Names are stored in upper case, so Main and MAIN are the same resource and the second
        // definition is a duplicate. Error messages about an unknown kind still show the script's
        // spelling.
        const std::string key = UpperCase(name);
        if (kind == "DIALOG") return ParseDialog(key, line);
        if (kind == "MENU") return ParseMenu(key, line);
        if (kind == "ACCELERATORS") return ParseAccelerators(key, line);
        if (kind == "ICON" || kind == "BITMAP") return ParseImage(key, kind == "ICON", line);
        if (kind == "FILE") return ParseFile(key, line);
        return FailAt(kindToken, "unknown keyword '" + kindToken.text + "'");
    }

    // Reads position and size, then the options in whatever order they come, then the controls.
    // The dialog is built in a local and entered into the output after its END.
    bool ParseDialog(const std::string& key, int line) {
        if (!CheckUnique(out_.dialogs, existing_.dialogs, key, "dialog", line)) return false;
        DialogTemplate dialog;
        dialog.name = key;
        dialog.line = line;
        dialog.style = DefaultDialogStyle;
        if (!ParseRect(&dialog.x, &dialog.y, &dialog.cx, &dialog.cy)) return false;
        bool styled = false;
        // BEGIN is a token kind of its own and no Word, so it ends the options; any other token
        // that ends them is refused by the Expect below.
        while (Peek().kind == TokenKind::Word) {
            const Token& option = Next();
            const std::string word = UpperCase(option.text);
            if (word == "STYLE") {
                if (!styled) dialog.style = 0;  // STYLE replaces the default
                // Remembered so that a second STYLE statement adds to the first instead of
                // starting again from zero.
                styled = true;
                if (!ParseStyle(&dialog.style)) return false;
            } else if (word == "CLASS") {
                if (!ParseString(&dialog.className, "a class name")) return false;
            } else if (word == "CAPTION") {
                if (!ParseString(&dialog.caption, "a caption")) return false;
            } else if (word == "MENU") {
                if (!ParseName(&dialog.menu, "a menu name")) return false;
            } else if (word == "FONT") {
                if (!ParseInt(&dialog.fontSize, "font size", 1, 127) || !ExpectComma() ||
                    !ParseString(&dialog.fontName, "a font name"))
                    return false;
                dialog.style |= DS_SETFONT;
            } else {
                return FailAt(option, "unknown keyword '" + option.text + "'");
            }
        }
        // Done after all options are read, so a STYLE that comes after CAPTION cannot clear the
        // bit again.
        if (!dialog.caption.empty()) dialog.style |= WS_CAPTION;
        // Taken before Expect moves past the BEGIN, for the message about a missing END.
        const int beginLine = Peek().line;
        if (!Expect(TokenKind::Begin, "BEGIN")) return false;
        const std::string what = "dialog '" + key + "'";
        for (int next; (next = NextInBlock(beginLine, what)) != 0;) {
            if (next < 0) return false;
            const Token& token = Peek();
            if (token.kind != TokenKind::Word)
                return FailAt(token, "expected a control but found " + Describe(token));
            ControlTemplate control;
            if (!ParseControl(&control)) return false;
            dialog.controls.push_back(control);
        }
        out_.dialogs[key] = dialog;
        return true;
    }

    // The caller has checked that a Word is next. The two forms order their fields differently:
    // CONTROL has text, id, class, style and rectangle, while the short forms have text where they
    // use one, id, rectangle and an optional style.
    bool ParseControl(ControlTemplate* control) {
        const Token& keyword = Next();
        const std::string word = UpperCase(keyword.text);
        control->line = keyword.line;
        control->style = ChildStyle;
        if (word == "CONTROL") {
            if (!ParseString(&control->text, "the control's text") || !ExpectComma() ||
                !ParseId(&control->id) || !ExpectComma() ||
                !ParseName(&control->className, "a class name") || !ExpectComma())
                return false;
            // Here the style is required and stands before the rectangle; its bits are added to
            // ChildStyle.
            return ParseStyle(&control->style) && ExpectComma() &&
                   ParseRect(&control->x, &control->y, &control->cx, &control->cy);
        }
        for (const ControlShorthand& shorthand : Shorthands) {
            if (word != shorthand.keyword) continue;
            control->className = shorthand.className;
            control->style |= shorthand.style;
            if (shorthand.hasText &&
                !(ParseString(&control->text, "the control's text") && ExpectComma()))
                return false;
            if (!ParseId(&control->id) || !ExpectComma()) return false;
            if (word == "ICON") {
                // An icon's size is its picture's; width and height may follow.
                if (!ParseInt(&control->x, "x", -32768, 32767) || !ExpectComma() ||
                    !ParseInt(&control->y, "y", -32768, 32767))
                    return false;
                // A comma after y always announces the width, so a style for an icon can follow
                // only when width and height are given. With ICON "app", 5, 10, 20 the size fields
                // keep their initial values.
                if (Peek().kind == TokenKind::Comma) {
                    Next();
                    if (!ParseInt(&control->cx, "width", -32768, 32767) || !ExpectComma() ||
                        !ParseInt(&control->cy, "height", -32768, 32767))
                        return false;
                }
            } else if (!ParseRect(&control->x, &control->y, &control->cx, &control->cy)) {
                return false;
            }
            // The optional style works on top of the shorthand's own bits, so PUSHBUTTON with NOT
            // WS_TABSTOP loses its tab stop and keeps the rest.
            if (Peek().kind == TokenKind::Comma) {
                Next();
                if (!ParseStyle(&control->style)) return false;
            }
            return true;
        }
        return FailAt(keyword, "unknown keyword '" + keyword.text + "'");
    }

    // Checks the name before reading the items, so a duplicate is reported at the menu's own line
    // whatever its block contains.
    bool ParseMenu(const std::string& key, int line) {
        if (!CheckUnique(out_.menus, existing_.menus, key, "menu", line)) return false;
        MenuTemplate menu;
        menu.name = key;
        if (!ParseMenuItems(&menu.items, "menu '" + key + "'")) return false;
        out_.menus[key] = menu;
        return true;
    }

    // Item options follow the item, with or without commas between them.
    bool ParseMenuFlags(UINT* flags) {
        for (;;) {
            // Looks past a comma without taking it. For ", GRAYED" ahead is 1 and the token
            // examined is GRAYED; for a bare GRAYED it is 0.
            std::size_t ahead = 0;
            if (Peek().kind == TokenKind::Comma) ahead = 1;
            const Token& token = Peek(ahead);
            if (token.kind != TokenKind::Word) {
                if (ahead) return FailAt(token, "expected a menu option but found " + Describe(token));
                return true;
            }
            // After a comma the word must be an option, or it is an error. Without one, an unknown
            // word such as MENUITEM belongs to the next item and is left in place for the caller.
            const std::string word = UpperCase(token.text);
            UINT flag;
            if (word == "GRAYED") flag = MF_GRAYED;
            else if (word == "CHECKED") flag = MF_CHECKED;
            else if (word == "INACTIVE") flag = MF_DISABLED;
            else if (ahead) return FailAt(token, "unknown menu option '" + token.text + "'");
            else return true;
            *flags |= flag;
            // Steps over the comma, if there was one, so that Next takes the option word itself.
            pos_ += ahead;
            Next();
        }
    }

    // Reads one BEGIN ... END block and calls itself for the block of a popup, which gives the
    // items their tree shape. Items are appended in script order.
    bool ParseMenuItems(std::vector<MenuItemTemplate>* items, const std::string& what) {
        const int beginLine = Peek().line;
        if (!Expect(TokenKind::Begin, "BEGIN")) return false;
        for (int next; (next = NextInBlock(beginLine, what)) != 0;) {
            if (next < 0) return false;
            const Token& token = Peek();
            MenuItemTemplate item;
            if (PeekWord("MENUITEM")) {
                Next();
                if (PeekWord("SEPARATOR")) {
                    Next();
                    // A separator has neither text nor command, so nothing more is read for it.
                    item.flags = MF_SEPARATOR;
                } else if (!ParseString(&item.text, "the item's text") || !ExpectComma() ||
                           !ParseCommand(&item.id) || !ParseMenuFlags(&item.flags)) {
                    return false;
                }
            } else if (PeekWord("POPUP")) {
                // popupDepth_ counts the popups already open around this one: the 32nd level is
                // entered with a count of 31, and the next one is refused.
                if (popupDepth_ >= MaxPopupDepth)
                    return FailAt(token, "popups nested more than " + std::to_string(MaxPopupDepth) + " deep");
                Next();
                item.flags = MF_POPUP;
                ++popupDepth_;
                bool parsed = ParseString(&item.text, "the popup's text") && ParseMenuFlags(&item.flags) &&
                              ParseMenuItems(&item.items, "popup \"" + item.text + "\"");
                // Counted down before the result is looked at, so the depth is right on the
                // failing path too.
                --popupDepth_;
                if (!parsed) return false;
            } else if (token.kind == TokenKind::Word) {
                return FailAt(token, "unknown keyword '" + token.text + "'");
            } else {
                return FailAt(token, "expected MENUITEM or POPUP but found " + Describe(token));
            }
            items->push_back(item);
        }
        return true;
    }

    // Collects the entries in script order and stores the table after its END; a block without
    // entries gives an empty table.
    bool ParseAccelerators(const std::string& key, int line) {
        if (!CheckUnique(out_.accelerators, existing_.accelerators, key, "accelerator table", line))
            return false;
        AcceleratorTable table;
        table.name = key;
        const int beginLine = Peek().line;
        if (!Expect(TokenKind::Begin, "BEGIN")) return false;
        for (int next; (next = NextInBlock(beginLine, "accelerator table '" + key + "'")) != 0;) {
            if (next < 0) return false;
            AcceleratorEntry entry;
            if (!ParseAccelerator(&entry)) return false;
            table.entries.push_back(entry);
        }
        out_.accelerators[key] = table;
        return true;
    }

    // key, command { , option }: the key a one-character string ("^C" for a
    // control character), a number or a virtual-key name.
    bool ParseAccelerator(AcceleratorEntry* entry) {
        // A copy, because the key is checked again and quoted in messages after the options have
        // been read.
        const Token keyToken = Peek();
        bool named = false;
        std::int64_t key = 0;
        if (keyToken.kind == TokenKind::String) {
            const std::string& text = keyToken.text;
            if (text.size() == 1) {
                key = static_cast<unsigned char>(text[0]);
            } else if (text.size() == 2 && text[0] == '^' &&
                       std::isalpha(static_cast<unsigned char>(text[1]))) {
                // Gives the control character's code: for "^C" or "^c" it is 'C' - '@', 67 - 64 =
                // 3. The isalpha test above keeps the result within 1 to 26.
                key = std::toupper(static_cast<unsigned char>(text[1])) - '@';
            } else {
                return FailAt(keyToken, "an accelerator key must be one character, not " +
                                            Describe(keyToken));
            }
        } else if (keyToken.kind == TokenKind::Number) {
            key = keyToken.number;
        } else if (keyToken.kind == TokenKind::Word) {
            if (!rcscript::LookupConstant(keyToken.text, &key))
                return FailAt(keyToken, "unknown key name '" + keyToken.text + "'");
            named = true;
        } else {
            return FailAt(keyToken, "expected an accelerator key but found " + Describe(keyToken));
        }
        Next();
        if (!ExpectComma() || !ParseCommand(&entry->command)) return false;
        // Options act from left to right, so an ASCII after a VIRTKEY clears it again. A comma
        // without a known option behind it is an error.
        while (Peek().kind == TokenKind::Comma) {
            Next();
            const Token& option = Peek();
            const std::string word = option.kind == TokenKind::Word ? UpperCase(option.text) : "";
            if (word == "VIRTKEY") entry->flags |= FVIRTKEY;
            else if (word == "ASCII") entry->flags &= static_cast<BYTE>(~FVIRTKEY);
            else if (word == "SHIFT") entry->flags |= FSHIFT;
            else if (word == "CONTROL") entry->flags |= FCONTROL;
            else if (word == "ALT") entry->flags |= FALT;
            else if (word == "NOINVERT") entry->flags |= FNOINVERT;
            else return FailAt(option, "unknown accelerator option " + Describe(option));
            Next();
        }
        // The key stands before its options, so whether it suits VIRTKEY can be judged only here.
        // A key name needs the flag, while a number is accepted with or without it.
        const bool virtualKey = entry->flags & FVIRTKEY;
        if (named && !virtualKey)
            return FailAt(keyToken, "the key " + keyToken.text + " needs VIRTKEY");
        if (keyToken.kind == TokenKind::String && virtualKey) {
            if (keyToken.text[0] == '^')
                return FailAt(keyToken, "a control character cannot be a VIRTKEY");
            key = std::toupper(static_cast<int>(key));  // virtual keys of letters are upper case
        }
        entry->key = static_cast<UINT>(key);
        return true;
    }

    // Without a loadFile function the result is false, which the callers report as a file that
    // cannot be found.
    bool Load(const std::string& fileName, std::vector<std::uint8_t>* bytes) {
        return files_.loadFile && files_.loadFile(fileName, bytes, files_.context);
    }

    bool ParseImage(const std::string& key, bool icon, int line) {
        if (!CheckUnique(out_.images, existing_.images, key, "picture", line)) return false;
        ImageResource image;
        image.name = key;
        image.icon = icon;
        const Token& fileToken = Peek();
        if (!ParseName(&image.fileName, "a file name")) return false;
        if (!Load(image.fileName, &image.data))
            return FailAt(fileToken, "cannot find picture file '" + image.fileName + "'");
        // A bitmap file begins with the letters BM; the size is tested first so that a shorter
        // file is not read past its end.
        const bool isBitmap = image.data.size() >= 2 && image.data[0] == 'B' && image.data[1] == 'M';
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        // Equal flags mean the content contradicts the keyword: BM data under ICON, or other data
        // under BITMAP. The decoding is a trial whose size and pixels are dropped; the resource
        // keeps the file's bytes as loaded.
        if (isBitmap == icon || !DecodeImage(image, &width, &height, &pixels))
            return FailAt(fileToken, "'" + image.fileName + "' is not " +
                                         (icon ? "an icon" : "a bitmap") + " of a kind we read");
        out_.images[key] = image;
        // Records the order in which the script defines its icons, beside the map that is looked
        // up by name. Bitmaps are not listed.
        if (icon) out_.iconOrder.push_back(key);
        return true;
    }

    bool ParseFile(const std::string& key, int line) {
        if (!CheckUnique(out_.files, existing_.files, key, "file", line)) return false;
        const Token& fileToken = Peek();
        std::string fileName;
        if (!ParseName(&fileName, "a file name")) return false;
        std::vector<std::uint8_t> bytes;
        if (!Load(fileName, &bytes))
            return FailAt(fileToken, "cannot find file '" + fileName + "'");
        // Built from the byte range and not from a C string, so zero bytes in the file are kept.
        out_.files[key] = std::string(bytes.begin(), bytes.end());
        return true;
    }

    const std::vector<Token>& tokens_;
    std::size_t pos_ = 0;
    int popupDepth_ = 0;
    const ScriptFiles& files_;
    const ResourceSet& existing_;
    ResourceSet& out_;
};

// Moves the values and replaces an entry of the same key in the target. The source keeps its keys,
// but its values are moved from and should not be read afterwards.
template <typename Map>
void MergeInto(Map& target, Map& source) {
    for (auto& entry : source) target[entry.first] = std::move(entry.second);
}

}  // namespace

void rcscript::MergeResources(ResourceSet* into, ResourceSet* from) {
    MergeInto(into->dialogs, from->dialogs);
    MergeInto(into->menus, from->menus);
    MergeInto(into->accelerators, from->accelerators);
    MergeInto(into->images, from->images);
    MergeInto(into->files, from->files);
    // An icon already listed keeps its earlier place, so merging a set that redefines it does not
    // list it twice.
    for (const std::string& name : from->iconOrder)
        if (std::find(into->iconOrder.begin(), into->iconOrder.end(), name) == into->iconOrder.end())
            into->iconOrder.push_back(name);
}

bool ParseResourceScript(const std::string& text, const std::string& sourceName,
                         const ScriptFiles& files, ResourceSet* out, ResourceError* error) {
    ResourceError failure;
    failure.source = sourceName;
    std::vector<Token> tokens, expanded;
    ResourceSet parsed;
    // Each step runs only when the one before it succeeded. The first two write their error
    // straight into failure.
    bool ok = rcscript::Tokenize(text, &tokens, &failure.line, &failure.message) &&
              rcscript::ExpandDirectives(tokens, sourceName, files, &expanded, &failure);
    if (ok) {
        // The caller's set is passed for the duplicate check and the local one for the results, so
        // nothing in *out changes during parsing.
        ScriptParser parser(expanded, files, *out, &parsed);
        ok = parser.Run();
        failure.line = parser.errorLine;
        failure.message = parser.errorMessage;
    }
    if (!ok) {
        // The caller may pass a null error when it only wants to know whether the script was
        // accepted.
        if (error) *error = failure;
        return false;
    }
    // Only a whole script is taken: a failure leaves *out as it was.
    rcscript::MergeResources(out, &parsed);
    return true;
}
