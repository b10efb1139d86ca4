// The resource-script reader on any text: it gives resources or the first
// error with a line of the script or of the file it includes where the
// error lies; a failure adds nothing; a name that the
// set holds already cannot be defined again; menus nest within their bound.
#include <algorithm>
#include <cctype>
#include <map>

#include "platform/resources.h"
#include "support/fuzz_world.h"

namespace {

// A 2 by 1 bitmap of 24 bits, and a 1 by 1 icon of one bit with its mask.
const std::vector<std::uint8_t> Bitmap = {
    'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
    40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
    1, 2, 3, 4, 5, 6, 0, 0};
const std::vector<std::uint8_t> Icon = {
    0, 0, 1, 0, 1, 0, 1, 1, 2, 0, 1, 0, 1, 0, 56, 0, 0, 0, 22, 0, 0, 0,  // directory
    40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,  // info header
    0, 0, 0, 0, 255, 255, 255, 0,                     // two colours
    0x80, 0, 0, 0, 0, 0, 0, 0};                       // bits, mask

// Files by the first letter of their name: a bitmap, an icon, some text, or
// none at all.
bool Load(const std::string& name, std::vector<std::uint8_t>* bytes, void*) {
    const char first = name.empty() ? 'x' : static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (first == 'b') *bytes = Bitmap;
    else if (first == 'i') *bytes = Icon;
    else if (first == 't') *bytes = {'h', 'i'};
    else return false;
    return true;
}

// Included files by the first letter of their name: definitions read once,
// one that includes itself, one that includes the first, or none at all.
const std::map<char, std::string> Headers = {
    {'h', "#pragma once\n// ids\n#define H_ONE 1\n#define H_TWO (H_ONE + WS_TABSTOP)\n#define H_TEXT \"t.hlp\"\n"},
    {'c', "#include \"c.h\"\n"},
    {'n', "#define N_ONE 7\n#include \"h.h\"\n"},
};

bool LoadInclude(const std::string& name, const std::string&, std::string* text, std::string* found, void*) {
    const auto header = Headers.find(name.empty() ? 'x' : static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))));
    if (header == Headers.end()) return false;
    *text = header->second;
    *found = name;
    return true;
}

const ScriptFiles Files = {.loadFile = Load, .loadInclude = LoadInclude};

int Lines(const std::string& text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

int Depth(const std::vector<MenuItemTemplate>& items) {
    int deepest = 0;
    for (const MenuItemTemplate& item : items) deepest = std::max(deepest, 1 + Depth(item.items));
    return deepest;
}

std::size_t Count(const ResourceSet& set) {
    return set.dialogs.size() + set.menus.size() + set.accelerators.size() + set.images.size() +
           set.files.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = Lines(text);
    ResourceSet set;
    ResourceError error;
    if (!ParseResourceScript(text, "fuzz.rc", Files, &set, &error)) {
        Require(Count(set) == 0, "a script that failed added resources");
        // An error lies in the script or in the included file it names.
        std::string header, found;
        const int within = error.source == "fuzz.rc" ? lines
                           : LoadInclude(error.source, "", &header, &found, nullptr) ? Lines(header)
                                                                                     : 0;
        Require(!error.message.empty() && error.line >= 1 && error.line <= within,
                "an error at " + error.source + ":" + std::to_string(error.line) + " of " +
                    std::to_string(within) + " lines: " + error.message);
        return 0;
    }
    for (const auto& [name, dialog] : set.dialogs) {
        Require(dialog.line >= 1 && dialog.line <= lines, "a dialog defined at no line of the script");
        for (const ControlTemplate& control : dialog.controls)
            Require(control.line >= dialog.line && control.line <= lines,
                    "a control defined at no line of its dialog");
    }
    for (const auto& [name, menu] : set.menus)
        Require(Depth(menu.items) <= 33, "a menu nests " + std::to_string(Depth(menu.items)) + " deep");
    for (const auto& [name, image] : set.images) {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        Require(DecodeImage(image, &width, &height, &pixels), "a picture taken that cannot be read");
    }

    // The same script again defines every name a second time.
    const std::size_t count = Count(set);
    ResourceError again;
    const bool parsedAgain = ParseResourceScript(text, "fuzz.rc", Files, &set, &again);
    Require(parsedAgain == (count == 0), "a name was defined twice: " + again.message);
    Require(Count(set) == count, "a script that failed changed the resources");
    return 0;
}
