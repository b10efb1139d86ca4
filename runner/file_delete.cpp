// Creating and deleting files for the operations.
#include "runner/runner.h"
#include "services/dialog_services.h"

HFILE CreateProgramFile(const std::string& path) {
    // Whatever stands at the name (a stale copy, a link) goes as an entry,
    // so a link never has its target truncated or written.
    DosUnlink(path);
    return DosCreateNew(path);
}

void CreateEmptyFile(const std::string& path) {
    HFILE file = CreateProgramFile(path);
    if (file != HFILE_ERROR) _lclose(file);
}

void DeleteFileForced(const std::string& path) {
    // A link goes at once: the attribute it shows is that of the file it
    // points to, which the delete must leave as it is.
    if (DosUnlink(path) == 0) return;
    unsigned attributes = 0;
    bool readOnly = DosGetFileAttr(path, &attributes) == 0 && (attributes & DOS_A_RDONLY);
    if (readOnly) DosSetFileAttr(path, attributes & ~DOS_A_RDONLY);
    // A file the file system keeps (a write-protected directory) stays as it was.
    if (DosUnlink(path) != 0 && readOnly) DosSetFileAttr(path, attributes);
}

int ConfirmFileAction(HWND owner, const char* caption, BOOL confirm, const std::string& fileName) {
    if (!confirm) return IDYES;
    std::string question = std::string(caption) + " " + fileName + "?";
    switch (StyledMessageBox(owner, question.c_str(), caption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return IDYES;
    case IDNO: return IDNO;
    default: return IDCANCEL;
    }
}

int ConfirmAndDeleteFile(HWND owner, const char* caption, BOOL confirm,
                         const std::string& directory, const std::string& fileName) {
    std::string path = directory;
    if (path.empty() || path.back() != '\\') path += '\\';
    path += fileName;
    if (!DosFileExists(path)) return IDYES;
    int answer = ConfirmFileAction(owner, caption, confirm, fileName);
    if (answer == IDYES) DeleteFileForced(path);
    return answer;
}
