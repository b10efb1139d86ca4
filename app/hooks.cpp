#include "app/hooks.h"

#include "app/main_window.h"
#include "services/dialog_services.h"
#include "viewer/text_viewer.h"

namespace {

// The viewer's Display command opens what the main window's command of the
// same number opens, owned by the viewer.
void OpenDisplayPreferences(HWND viewer) {
    const MenuCommand* row = FindMenuCommand(ViewerDisplayCommand);
    if (row == nullptr || row->templateName == nullptr || row->procedure == nullptr) return;
    ModalDialog(GetAppInstance(), row->templateName, viewer, row->procedure);
}

}  // namespace

void InstallHooks() {
    ViewerHooks = {.openDisplayPreferences = OpenDisplayPreferences};
}
