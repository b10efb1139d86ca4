// Window icons: every window shows the program's icon at each size of the
// desktop's icon themes, a dialog and a message box as much as a window
// given a class icon, which then shows that very icon at every size; every
// icon is clear around its arrows.
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <set>

#include "platform/user/gdi_objects.h"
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
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Premultiplied, as a pixmap keeps its pixels: a picture and its pixmap
// compare equal where partly clear pixels would differ by rounding.
QImage Drawn(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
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

// Around the arrows and in the ring's middle an icon is clear, so that a
// title bar, a panel or a dialog shows through; the arrows are opaque.
void ExpectClearGround(const QImage& image, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.hasAlphaChannel());
    const int w = image.width(), h = image.height();
    for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, h / 2)})
        EXPECT_EQ(qAlpha(image.pixel(p)), 0) << p.x() << "," << p.y();
    int opaque = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
    EXPECT_GT(opaque, w * h / 4);
}

TEST(Icons, EveryIconIsClearAroundItsArrows) {
    LoadTemplates();
    for (const char* frame : {"VERDEX0", "VERDEX1", "VERDEX2"}) {
        // The classic icon, as a dialog's icon control draws it...
        HICON classic = LoadIcon(GetAppInstance(), frame);
        ExpectClearGround(user::PictureOfHandle(classic).convertToFormat(QImage::Format_ARGB32), frame);
        // ...and each other size a window's title bar and the panel are given.
        for (int size : DesktopSizes)
            if (size != 32)
                ExpectClearGround(FileResourcePicture(std::string(frame) + "-" + std::to_string(size) + ".png"),
                                  std::string(frame) + " at " + std::to_string(size));
    }
    QIcon program = user::ProgramIcon();
    for (int size : DesktopSizes) ExpectClearGround(Drawn(program, size), "the program's icon at " + std::to_string(size));
}

}  // namespace
}  // namespace layertest
