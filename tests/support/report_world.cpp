/*
 * Builds RCS archives with the real rcs and ci programs, takes snapshots of host files and runs
 * the report dialogs under scripted handlers. The Open functions queue the handler and then block
 * in the modal run until the dialog ends. What the viewer showed goes into a ViewerSeen owned by
 * the test, which must still exist when that step runs.
 */
#include "tests/support/report_world.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "operations/contents.h"
#include "operations/diff.h"
#include "operations/history.h"
#include "services/dialog_services.h"
#include "viewer/text_viewer.h"

// A project must be current, since the results go to its directories, and texts must not be empty
// because the last one is read back.
void CheckedInRevisions(World& world, const std::string& name, const std::vector<std::string>& texts,
                        bool binary) {
    std::string scratch = world.drives.root() + "/ci-" + name;
    std::filesystem::create_directories(scratch);
    if (binary) {
        // The archive has to exist with -kb before the first ci, which would otherwise create it
        // with default keyword handling.
        std::string command = "cd '" + scratch + "' && rcs -q -i -kb -t-'the file' '" + name + "' </dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // ci reads it.
        std::ofstream(scratch + "/" + name, std::ios::binary) << texts[i];
        // With -l the new revision stays locked and the file writable, so the next pass can
        // overwrite it and check it in.
        std::string command = "cd '" + scratch + "' && ci -q -l -t-'the file' -m'revision " +
                              std::to_string(i + 1) + "' '" + name + "' </dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The ",v" is dropped here: "a.c,v" becomes "a.c" in the RCS directory.
    std::filesystem::rename(scratch + "/" + name + ",v", world.rcsPath(name));
    std::filesystem::remove_all(scratch);
    world.workFile(name, BaseTime, texts.back());
    // Comes after workFile, which has to write the file first.
    std::filesystem::permissions(world.workPath(name), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    DosFlushDirectoryCache();
}

FileState StateOf(const World& world, const std::string& hostPath) {
    FileState state;
    struct stat st;
    // A missing file keeps mode 0, so it differs from an empty file that exists.
    if (stat(hostPath.c_str(), &st) != 0) return state;
    state.content = world.read(hostPath);
    state.mode = st.st_mode;
    state.writeTime = st.st_mtime;
    return state;
}

std::vector<std::string> Entries(const std::string& hostPath) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed, a missing directory gives an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(hostPath, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void ExpectViewer(Ui& ui, ViewerSeen* seen) {
    ui.onDialog(ViewerTemplate, [seen](Dialog& v) {
        seen->opened = true;
        seen->caption = v.caption();
        seen->text = v.text(ViewerTextId);
        const ViewerInputs* inputs = ViewerInputsOf(v.hwnd());
        ASSERT_NE(inputs, nullptr);
        seen->fileName = inputs->ViewerFileName;
        seen->helpKeyword = inputs->ViewerHelpKeyword;
        // The report dialog waits, disabled, under the viewer.
        EXPECT_FALSE(IsWindowEnabled(GetParent(v.hwnd())));
        v.click(IDOK);
    });
}

namespace {

int Open(Ui& ui, const char* name, DLGPROC procedure, std::function<void(Dialog&)> handler) {
    ui.onDialog(name, std::move(handler));
    return ModalDialog(GetAppInstance(), name, 0, procedure);
}

}  // namespace

int OpenHistory(Ui& ui, std::function<void(Dialog&)> handler) {
    return Open(ui, "History", HISTORYDLGPROC, std::move(handler));
}

int OpenDiff(Ui& ui, std::function<void(Dialog&)> handler) {
    return Open(ui, "Diff", DIFFDLGPROC, std::move(handler));
}

int OpenContents(Ui& ui, std::function<void(Dialog&)> handler) {
    return Open(ui, "Contents", CONTENTSDLGPROC, std::move(handler));
}
