// Window icons: every window shows the program's icon at each size of the
// desktop's icon themes, a dialog and a message box as much as a window
// given a class icon, which then shows that very icon at every size.
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <set>

#include "platform/user/window_table.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

const std::set<int> DesktopSizes = {16, 22, 24, 32, 48, 64, 128, 256};

std::set<int> SizesOf(const QIcon& icon) {
    std::set<int> sizes;
    for (const QSize& size : icon.availableSizes()) sizes.insert(size.width());
    return sizes;
}

QImage FileResourcePicture(const std::string& name) {
    const std::string* bytes = FindResourceFile(name);
    QImage image;
    if (bytes) image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage Drawn(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(Icons, DialogsAndMessageBoxesShowTheProgramsIconAtEverySize) {
    LoadTemplates();
    HWND dialog = BWCCModelessDialog(GetAppInstance(), "LayerNested", 0, nullptr);
    ASSERT_NE(dialog, 0u);
    QIcon icon = user::WidgetOf(dialog)->windowIcon();
    EXPECT_EQ(SizesOf(icon), DesktopSizes);
    // The first frame of the animation, as the desktop's menu entry shows it.
    EXPECT_EQ(Drawn(icon, 16), FileResourcePicture("VERDEX0-16.png"));
    DestroyWindow(dialog);

    testdriver::Ui ui;
    ui.onMessage("Saved", [](Dialog& box) {
        EXPECT_EQ(SizesOf(user::WidgetOf(box.hwnd())->windowIcon()), DesktopSizes);
        box.click(IDOK);
    });
    BWCCMessageBox(0, "Saved.", "Quillmark", MB_OK);
    EXPECT_TRUE(ui.scriptDone());
}

TEST(Icons, AClassIconIsShownAtEverySizeOfThatVeryIcon) {
    LoadTemplates();
    HWND window = BWCCModelessDialog(GetAppInstance(), "LayerMain", 0, nullptr);
    ASSERT_NE(window, 0u);
    HICON frame = LoadIcon(GetAppInstance(), "verdex1");
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(LoadIcon(GetAppInstance(), "VERDEX1"), frame) << "an icon is loaded once and shared";
    SetClassWord(window, GCW_HICON, static_cast<WORD>(frame));
    QIcon icon = user::WidgetOf(window)->windowIcon();
    EXPECT_EQ(SizesOf(icon), DesktopSizes);
    for (int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Drawn(icon, size), FileResourcePicture("VERDEX1-" + std::to_string(size) + ".png"));
        EXPECT_NE(Drawn(icon, size), FileResourcePicture("VERDEX0-" + std::to_string(size) + ".png"));
    }
    DestroyWindow(window);
}

}  // namespace
}  // namespace layertest
