// The resource script: a small RC-like language of ours (DIALOG, CONTROL,
// MENU, POPUP, MENUITEM, ACCELERATORS, ICON, BITMAP; #define and #include
// for the ids it shares with the code) and the model it parses into. The build embeds the script and its pictures into the program; the
// layer finds resources by name without regard to case.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/wintypes.h"

struct ControlTemplate {
    std::string text;
    int id = -1;
    std::string className;  // "BorBtn", "LISTBOX", "EDIT", "STATIC", "COMBOBOX", ...
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    int line = 0;                       // where the script defines it
};

struct DialogTemplate {
    std::string name;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;
    std::string className;  // "bordlg" or empty
    std::string caption;
    std::string menu;
    int fontSize = 8;
    std::string fontName = "Helv";
    std::vector<ControlTemplate> controls;
    int line = 0;
};

struct MenuItemTemplate {
    std::string text;       // "&Contents\tF1"
    UINT id = 0;
    UINT flags = 0;         // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    std::vector<MenuItemTemplate> items;  // a POPUP's items
};

struct MenuTemplate {
    std::string name;
    std::vector<MenuItemTemplate> items;
};

struct AcceleratorEntry {
    UINT key = 0;      // a character, or a VK_ code with FVIRTKEY
    UINT command = 0;
    BYTE flags = 0;    // FVIRTKEY, FSHIFT, FCONTROL, FALT
};

struct AcceleratorTable {
    std::string name;
    std::vector<AcceleratorEntry> entries;
};

struct ImageResource {
    std::string name;
    bool icon = false;              // ICON, else BITMAP
    std::string fileName;           // as the script names it
    std::vector<std::uint8_t> data; // the file's bytes (.ico or .bmp)
};

struct ResourceSet {
    // Keyed by the upper-cased name.
    std::map<std::string, DialogTemplate> dialogs;
    std::map<std::string, MenuTemplate> menus;
    std::map<std::string, AcceleratorTable> accelerators;
    std::map<std::string, ImageResource> images;
    std::map<std::string, std::string> files;  // RCDATA-like: name -> bytes (the help file)
    // The icons' names in the order the scripts declare them.
    std::vector<std::string> iconOrder;
};

struct ResourceError {
    std::string source;
    int line = 0;
    std::string message;
    std::string text() const;  // "source:line: message"
};

// What a script reads beyond its own text; a loader left null finds nothing.
struct ScriptFiles {
    // The bytes of a file a resource names (a picture, the help file), by
    // the name the script gives it; false when missing.
    bool (*loadFile)(const std::string& fileName, std::vector<std::uint8_t>* bytes, void* context) = nullptr;
    // The text of the file an #include names, looked for from the file that
    // includes it (the script's source name, or an included file's found
    // name). *found is the name the file goes by in errors, the same for
    // the same file however it is reached; false when missing.
    bool (*loadInclude)(const std::string& name, const std::string& from, std::string* text,
                        std::string* found, void* context) = nullptr;
    void* context = nullptr;
};

// Parses a script. Gives false and the first error for a malformed script
// (its source is the included file where the error lies, if it does).
bool ParseResourceScript(const std::string& text, const std::string& sourceName,
                         const ScriptFiles& files, ResourceSet* out, ResourceError* error);

// The files the build embeds: every resources/*.rc script and the files
// they name (pictures, the help file) or include (by the name the #include
// gives). Defined by the generated blob.
struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;
    bool script;  // a resource script, else a file that a script names or includes
};
const EmbeddedFile* EmbeddedResourceFiles(std::size_t* count);

// The program's own resources: the embedded scripts, parsed on first use.
const ResourceSet& AppResources();
// Adds a script's resources to the program's (tests bring templates of their
// own). Gives false and the error for a malformed script.
bool AddResourceScript(const std::string& text, const std::string& sourceName,
                       ResourceError* error);

const DialogTemplate* FindDialogTemplate(const std::string& name);
const MenuTemplate* FindMenuTemplate(const std::string& name);
const AcceleratorTable* FindAcceleratorTable(const std::string& name);
const ImageResource* FindImageResource(const std::string& name);
const std::string* FindResourceFile(const std::string& name);
// The program's first icon (the one the classic shell showed for a
// program), nullptr when it has none.
const ImageResource* FirstIconResource();

// Turns an ICON or BITMAP resource into pixels: width by height 0xAARRGGBB
// values, top row first (an icon's mask gives transparent pixels). Reads
// uncompressed 1-, 4-, 8- and 24-bit bitmaps and icons holding one. Gives
// false for anything else or for a damaged file.
bool DecodeImage(const ImageResource& image, int* width, int* height,
                 std::vector<std::uint32_t>* argb);
