// The job files the operations write for the runner: list files and the
// comment file. A write that fails (a full disk) is reported like a file
// that cannot be created, so that no command runs on half a job.
#include <vector>

#include "app/dialog_services.h"
#include "runner/runner.h"

namespace {

bool WriteWholeFile(const std::string& fileName, const std::string& content) {
    OFSTRUCT of;
    HFILE file = OpenFile(fileName.c_str(), &of, OF_CREATE);
    if (file == HFILE_ERROR) return false;
    bool written = content.empty() ||
                   _lwrite(file, content.data(), static_cast<unsigned>(content.size())) ==
                       static_cast<int>(content.size());
    if (_lclose(file) == HFILE_ERROR) written = false;
    if (!written) DosUnlink(fileName);
    return written;
}

}  // namespace

int WriteFileList(HWND owner, HWND listBox, const std::string& directory,
                  const std::string& listFileName) {
    std::string content;
    LRESULT count = SendMessage(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = SendMessage(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length < 0) continue;
        std::vector<char> item(static_cast<std::size_t>(length) + 1, '\0');
        SendMessage(listBox, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        // Lines are not cut to a buffer: a cut line would name another file.
        content += directory + "\\" + item.data() + "\r\n";
    }
    if (!WriteWholeFile(listFileName, content)) {
        ShowMessage(owner, MB_ICONHAND, "Cannot create file %s", listFileName);
        return 0;
    }
    return 1;
}

int SaveWindowText(HWND owner, HWND window, const std::string& fileName) {
    std::string text = GetWindowString(window);
    if (!WriteWholeFile(fileName, text)) {
        ShowMessage(owner, MB_ICONHAND, "Cannot create file %s.", fileName);
        return 0;
    }
    return 1;
}
