// rcembed: checks the resource scripts and writes a C++ source that embeds
// them, and every file they name, as byte arrays (EmbeddedResourceFiles).
//
//   rcembed -o out.cpp [-d out.d] [-I dir]... script.rc...
//
// Files named by a script are looked up in the -I directories in order; a
// file an #include names, first beside the file that includes it, then in
// the -I directories. A malformed script fails the build with
// "source:line: message".
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/resources/script_internal.h"

namespace {

struct EmbeddedInput {
    std::string name;  // as the program asks for it
    std::string path;  // where the build read it
    std::vector<std::uint8_t> bytes;
    bool script = false;
};

struct Inputs {
    std::vector<std::string> searchDirs;
    std::vector<EmbeddedInput> files;
};

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    bytes->assign(text.begin(), text.end());
    return !in.bad();
}

bool LoadNamedFile(const std::string& fileName, std::vector<std::uint8_t>* bytes, void* context) {
    Inputs& inputs = *static_cast<Inputs*>(context);
    for (const EmbeddedInput& file : inputs.files) {
        if (!file.script && file.name == fileName) {
            *bytes = file.bytes;
            return true;
        }
    }
    // A name is a file name, never a path: nothing outside the directories.
    if (fileName.empty() || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos || fileName == "." || fileName == "..")
        return false;
    for (const std::string& dir : inputs.searchDirs) {
        const std::string path = dir + "/" + fileName;
        if (ReadWholeFile(path, bytes)) {
            inputs.files.push_back(EmbeddedInput{fileName, path, *bytes, false});
            return true;
        }
    }
    return false;
}

// An included file, embedded under the name its #include gives, which the
// program asks for. Every script must reach the same file by that name.
bool LoadInclude(const std::string& name, const std::string& from, std::string* text, std::string* found,
                 void* context) {
    namespace fs = std::filesystem;
    Inputs& inputs = *static_cast<Inputs*>(context);
    if (name.empty() || name[0] == '/') return false;
    std::vector<std::string> dirs = {fs::path(from).parent_path().string()};
    dirs.insert(dirs.end(), inputs.searchDirs.begin(), inputs.searchDirs.end());
    for (const std::string& dir : dirs) {
        const std::string path = fs::path(dir.empty() ? name : dir + "/" + name).lexically_normal().string();
        std::error_code error;
        std::vector<std::uint8_t> bytes;
        if (!fs::is_regular_file(path, error) || !ReadWholeFile(path, &bytes)) continue;
        bool known = false;
        for (const EmbeddedInput& file : inputs.files)
            known = known || (!file.script && file.name == name && file.path == path);
        if (!known) inputs.files.push_back(EmbeddedInput{name, path, bytes, false});
        text->assign(bytes.begin(), bytes.end());
        *found = path;
        return true;
    }
    return false;
}

// The program finds an embedded file by its name alone: no name may stand
// for two files.
bool NamesAreUnique(const std::vector<EmbeddedInput>& files) {
    std::map<std::string, std::string> paths;
    for (const EmbeddedInput& file : files) {
        if (file.script) continue;
        const auto [known, added] = paths.emplace(file.name, file.path);
        if (!added && known->second != file.path) {
            std::fprintf(stderr, "'%s' names two files, %s and %s, and the program finds a file by its name alone\n",
                         file.name.c_str(), known->second.c_str(), file.path.c_str());
            return false;
        }
    }
    return true;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CString(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            quoted += octal;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::string GeneratedSource(const std::vector<EmbeddedInput>& files) {
    std::ostringstream out;
    out << "// Made by rcembed from the resource scripts; do not edit.\n"
        << "#include \"platform/resources.h\"\n\nnamespace {\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        out << "// " << files[i].name << "\nconst unsigned char File" << i << "["
            << (files[i].bytes.empty() ? 1 : files[i].bytes.size()) << "] = {";
        for (std::size_t j = 0; j < files[i].bytes.size(); ++j) {
            if (j % 20 == 0) out << "\n";
            out << static_cast<unsigned>(files[i].bytes[j]) << ",";
        }
        out << "\n};\n";
    }
    out << "const EmbeddedFile Files[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        out << "    {" << CString(files[i].name) << ", File" << i << ", " << files[i].bytes.size()
            << ", " << (files[i].script ? "true" : "false") << "},\n";
    if (files.empty()) out << "    {\"\", nullptr, 0, false},\n";
    out << "};\n}  // namespace\n\n"
        << "const EmbeddedFile* EmbeddedResourceFiles(std::size_t* count) {\n"
        << "    *count = " << files.size() << ";\n    return Files;\n}\n";
    return out.str();
}

std::string DepfilePath(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        if (c == ' ' || c == '#') escaped += '\\';
        if (c == '$') escaped += '$';
        escaped += c;
    }
    return escaped;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// What one script names in another must exist once all are read: a
// dialog's menu, and the icon a STATIC icon control shows.
bool CheckReferences(const ResourceSet& resources, const std::map<std::string, std::string>& sources,
                     ResourceError* error) {
    for (const auto& [key, dialog] : resources.dialogs) {
        error->source = sources.at(key);
        error->line = dialog.line;
        if (!dialog.menu.empty() && !resources.menus.count(rcscript::UpperCase(dialog.menu))) {
            error->message = "dialog '" + key + "' names the menu '" + dialog.menu + "', which is not defined";
            return false;
        }
        for (const ControlTemplate& control : dialog.controls) {
            const bool icon = rcscript::UpperCase(control.className) == "STATIC" && (control.style & 0xF) == SS_ICON;
            if (icon && !control.text.empty() && !resources.images.count(rcscript::UpperCase(control.text))) {
                error->line = control.line;
                error->message = "the icon '" + control.text + "' is not defined";
                return false;
            }
        }
    }
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: rcembed -o out.cpp [-d out.d] [-I dir]... script.rc...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Inputs inputs;
    std::string output, depfile;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "-o" || arg == "-d" || arg == "-I") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "-o") output = value;
            else if (arg == "-d") depfile = value;
            else inputs.searchDirs.push_back(value);
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            scripts.push_back(arg);
        }
    }
    if (output.empty()) return Usage();
    // A failed run leaves no output behind that a later build could take.
    std::remove(output.c_str());

    // All scripts go into one set, so that a name defined twice anywhere fails.
    ResourceSet resources;
    std::set<std::string> scriptNames;
    std::map<std::string, std::string> dialogSources;  // where each dialog is defined
    for (const std::string& path : scripts) {
        EmbeddedInput script{BaseName(path), path, {}, true};
        if (!ReadWholeFile(path, &script.bytes)) {
            std::fprintf(stderr, "%s: cannot read the script\n", path.c_str());
            return 1;
        }
        if (!scriptNames.insert(script.name).second) {
            std::fprintf(stderr, "%s: a script of this name is given twice\n", path.c_str());
            return 1;
        }
        const std::string text(script.bytes.begin(), script.bytes.end());
        inputs.files.push_back(script);
        ResourceError error;
        const ScriptFiles files = {.loadFile = LoadNamedFile, .loadInclude = LoadInclude, .context = &inputs};
        if (!ParseResourceScript(text, path, files, &resources, &error)) {
            std::fprintf(stderr, "%s\n", error.text().c_str());
            return 1;
        }
        for (const auto& entry : resources.dialogs) dialogSources.emplace(entry.first, path);
    }
    ResourceError error;
    if (!CheckReferences(resources, dialogSources, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return 1;
    }
    if (!NamesAreUnique(inputs.files)) return 1;

    if (!WriteText(output, GeneratedSource(inputs.files))) {
        std::fprintf(stderr, "%s: cannot write\n", output.c_str());
        return 1;
    }
    if (!depfile.empty()) {
        std::string rule = DepfilePath(output) + ":";
        for (const EmbeddedInput& file : inputs.files) rule += " \\\n  " + DepfilePath(file.path);
        if (!WriteText(depfile, rule + "\n")) {
            std::fprintf(stderr, "%s: cannot write\n", depfile.c_str());
            return 1;
        }
    }
    return 0;
}
