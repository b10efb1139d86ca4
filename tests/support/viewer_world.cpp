/*
 * Starts each viewer test from default settings and gives it report files and a scripted viewer.
 * The same bare name serves both ways: report("a.txt", ...) returns "C:\a.txt" for the viewer,
 * while read("a.txt") fetches the bytes through the host path.
 */
#include "tests/support/viewer_world.h"

#include <fstream>
#include <sstream>

#include "app/hooks.h"
#include "settings/settings_file.h"
#include "viewer/text_viewer.h"

ViewerWorld::ViewerWorld() {
    // The viewer's Display command reaches the preferences through them.
    InstallHooks();
    Settings = SettingsRecord{};
    DosFlushDirectoryCache();
}

std::string ViewerWorld::report(const std::string& name, const std::string& bytes) {
    drives.write(name, bytes);
    DosFlushDirectoryCache();
    return "C:\\" + name;
}

std::string ViewerWorld::read(const std::string& name) const {
    std::ifstream in(drives.home() + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int OpenViewer(Ui& ui, const std::string& fileName, std::function<void(Dialog&)> handler) {
    ui.onDialog(ViewerTemplate, std::move(handler));
    return OpenTextViewer(0, fileName, "Report", "Diff");
}
