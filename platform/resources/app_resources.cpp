// The program's resources: every embedded script, parsed once on first use.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/resources.h"
#include "platform/resources/script_internal.h"

namespace {

// Files named or included by a script come from the embedded set, which the
// build made from the same names (an included one by its #include's name,
// which the build found for one file only).
const EmbeddedFile* FindEmbeddedFile(const std::string& name) {
    std::size_t count = 0;
    const EmbeddedFile* files = EmbeddedResourceFiles(&count);
    for (std::size_t i = 0; i < count; ++i)
        if (!files[i].script && name == files[i].name) return &files[i];
    return nullptr;
}

bool LoadEmbeddedFile(const std::string& fileName, std::vector<std::uint8_t>* bytes, void*) {
    const EmbeddedFile* file = FindEmbeddedFile(fileName);
    if (!file) return false;
    bytes->assign(file->data, file->data + file->size);
    return true;
}

bool LoadEmbeddedInclude(const std::string& name, const std::string&, std::string* text,
                         std::string* found, void*) {
    const EmbeddedFile* file = FindEmbeddedFile(name);
    if (!file) return false;
    text->assign(reinterpret_cast<const char*>(file->data), file->size);
    *found = name;
    return true;
}

const ScriptFiles EmbeddedScriptFiles = {.loadFile = LoadEmbeddedFile, .loadInclude = LoadEmbeddedInclude};

ResourceSet& Resources() {
    static ResourceSet resources;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        std::size_t count = 0;
        const EmbeddedFile* files = EmbeddedResourceFiles(&count);
        for (std::size_t i = 0; i < count; ++i) {
            if (!files[i].script) continue;
            const std::string text(reinterpret_cast<const char*>(files[i].data), files[i].size);
            ResourceError error;
            if (!ParseResourceScript(text, files[i].name, EmbeddedScriptFiles, &resources, &error)) {
                // The build refuses such a script, so only a broken build gets here.
                std::fprintf(stderr, "%s\n", error.text().c_str());
                std::abort();
            }
        }
    }
    return resources;
}

template <typename Map>
const typename Map::mapped_type* FindIn(const Map& map, const std::string& name) {
    const auto found = map.find(rcscript::UpperCase(name));
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

const ResourceSet& AppResources() { return Resources(); }

bool AddResourceScript(const std::string& text, const std::string& sourceName,
                       ResourceError* error) {
    // A test's template replaces one of the same name, so that a fixture may
    // add its script again in every test.
    ResourceSet added;
    if (!ParseResourceScript(text, sourceName, EmbeddedScriptFiles, &added, error))
        return false;
    rcscript::MergeResources(&Resources(), &added);
    return true;
}

const DialogTemplate* FindDialogTemplate(const std::string& name) {
    return FindIn(Resources().dialogs, name);
}
const MenuTemplate* FindMenuTemplate(const std::string& name) {
    return FindIn(Resources().menus, name);
}
const AcceleratorTable* FindAcceleratorTable(const std::string& name) {
    return FindIn(Resources().accelerators, name);
}
const ImageResource* FindImageResource(const std::string& name) {
    return FindIn(Resources().images, name);
}
const std::string* FindResourceFile(const std::string& name) {
    return FindIn(Resources().files, name);
}
const ImageResource* FirstIconResource() {
    const ResourceSet& resources = Resources();
    return resources.iconOrder.empty() ? nullptr : FindIn(resources.images, resources.iconOrder.front());
}
