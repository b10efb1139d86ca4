// GDI: stock fonts, icons and bitmaps from the resources, and device
// contexts. A window's context draws onto its painting layer above the
// controls (so that drawing outside WM_PAINT shows); a memory context draws
// onto the bitmap selected into it.
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QPainter>

#include <map>

#include "platform/resources.h"
#include "platform/user/dialog.h"
#include "platform/user/gdi_objects.h"
#include "platform/user/message_loop.h"

namespace user {
namespace {

constexpr HGDIOBJ StockBase = 0x8000;

struct Picture {
    QImage image;
    bool icon = false;
    std::string name;  // an icon's resource name (upper case)
};

struct Context {
    HWND window = 0;        // a window's context, else a memory one
    HGDIOBJ selected = 0;   // the bitmap of a memory context
    HGDIOBJ font = 0;
    int mapMode = MM_TEXT;
};

struct Gdi {
    std::map<HGDIOBJ, Picture> pictures;
    std::map<std::string, HGDIOBJ> icons;  // a loaded icon's handle by its name
    std::map<HDC, Context> contexts;
    HGDIOBJ nextObject = 1;
    HDC nextContext = 1;
};

Gdi& gdi() {
    static Gdi g;
    return g;
}

HGDIOBJ AddPicture(QImage image, bool icon, const std::string& name) {
    if (image.isNull()) return 0;
    Gdi& g = gdi();
    while (g.pictures.count(g.nextObject) || g.nextObject >= StockBase) g.nextObject = g.nextObject >= StockBase ? 1 : g.nextObject + 1;
    HGDIOBJ handle = g.nextObject++;
    g.pictures[handle] = Picture{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), icon, name};
    return handle;
}

// Read in the format named alone: guessing it would load every image
// plugin Qt has, at the program's start.
QImage ReadPicture(const void* data, std::size_t size, const char* format) {
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage Decode(const ImageResource& resource) {
    return ReadPicture(resource.data.data(), resource.data.size(), resource.icon ? "ico" : "bmp");
}

HGDIOBJ LoadPicture(const char* name, bool icon) {
    const ImageResource* resource = name ? FindImageResource(name) : nullptr;
    if (!resource || resource->icon != icon) return 0;
    if (!icon) return AddPicture(Decode(*resource), false, "");
    // An icon is loaded once and shared, as the system shared resources:
    // an animation that loads its frame at every tick takes no more room.
    Gdi& g = gdi();
    auto loaded = g.icons.find(resource->name);
    if (loaded != g.icons.end() && g.pictures.count(loaded->second)) return loaded->second;
    HGDIOBJ handle = AddPicture(Decode(*resource), true, resource->name);
    if (handle) g.icons[resource->name] = handle;
    return handle;
}

// The icon's picture together with its other sizes: the files named after
// it ("VERDEX0-16.PNG", ...) that the resources carry.
QIcon IconWithSizes(const std::string& name, const QImage& picture) {
    QIcon icon;
    if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
    const std::string prefix = name + "-";
    const auto& files = AppResources().files;
    for (auto it = files.lower_bound(prefix); it != files.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        if (it->first.size() < 4 || it->first.compare(it->first.size() - 4, 4, ".PNG") != 0) continue;
        const QImage size = ReadPicture(it->second.data(), it->second.size(), "png");
        if (!size.isNull() && size.size() != picture.size()) icon.addPixmap(QPixmap::fromImage(size));
    }
    return icon;
}

HDC NewContext(const Context& context) {
    Gdi& g = gdi();
    while (g.contexts.count(g.nextContext) || g.nextContext == 0) ++g.nextContext;
    HDC dc = g.nextContext++;
    g.contexts[dc] = context;
    return dc;
}

Context* FindContext(HDC dc) {
    auto it = gdi().contexts.find(dc);
    return it == gdi().contexts.end() ? nullptr : &it->second;
}

// Runs the drawing on what the context draws onto, in its coordinates.
template <typename Draw>
bool DrawOn(HDC dc, Draw draw) {
    Context* context = FindContext(dc);
    if (!context) return false;
    if (context->window) {
        HWND top = TopLevelOf(context->window);
        DialogState* dialog = DialogOf(top);
        if (!dialog || !dialog->overlay) return false;
        QPoint origin(0, 0);
        if (context->window != top)
            if (QWidget* w = WidgetOf(context->window)) origin = w->mapTo(dialog->window->client(), QPoint(0, 0));
        QImage& target = dialog->overlay->picture();
        {
            QPainter p(&target);
            p.translate(origin);
            draw(p);
        }
        dialog->overlay->update();
        return true;
    }
    auto it = gdi().pictures.find(context->selected);
    if (it == gdi().pictures.end()) return false;
    QPainter p(&it->second.image);
    draw(p);
    return true;
}

}  // namespace

namespace {

// The stock fonts on this host. The fixed ones are DejaVu Sans Mono, the
// host's standard fixed-pitch face and sharp at small sizes (the Courier
// twins drawn for print look faint on screen); the OEM font is a size
// larger, as the console font was. The ANSI proportional font asks for
// Helvetica, which the font configuration gives as its metric twin where
// the host has one, else DejaVu Sans. The system fonts are bold, as the
// classic ones were.
struct StockFont {
    int id;
    const char* family;
    int pixels;
    bool fixed;
    bool bold;
};

const StockFont StockFonts[] = {
    {OEM_FIXED_FONT, "DejaVu Sans Mono", 13, true, false},
    {ANSI_FIXED_FONT, "DejaVu Sans Mono", 12, true, false},
    {ANSI_VAR_FONT, "Helvetica", 12, false, false},
    {SYSTEM_FONT, "DejaVu Sans", 13, false, true},
    {DEVICE_DEFAULT_FONT, "DejaVu Sans", 13, false, true},
    {SYSTEM_FIXED_FONT, "DejaVu Sans Mono", 13, true, true},
};

}  // namespace

bool FontOfHandle(HFONT font, QFont* out) {
    for (const StockFont& stock : StockFonts) {
        if (font != StockBase + static_cast<HGDIOBJ>(stock.id)) continue;
        QFont f;
        f.setFamilies({QString::fromLatin1(stock.family), QString::fromLatin1(stock.fixed ? "DejaVu Sans Mono" : "DejaVu Sans")});
        f.setStyleHint(stock.fixed ? QFont::Monospace : QFont::SansSerif);
        f.setFixedPitch(stock.fixed);
        f.setStyleStrategy(QFont::PreferNoShaping);
        f.setPixelSize(stock.pixels);
        f.setBold(stock.bold);
        *out = f;
        return true;
    }
    return false;
}

QImage PictureOfHandle(HGDIOBJ object) {
    auto it = gdi().pictures.find(object);
    return it == gdi().pictures.end() ? QImage() : it->second.image;
}

QIcon WindowIconOf(HICON icon) {
    auto it = gdi().pictures.find(icon);
    if (it == gdi().pictures.end() || !it->second.icon) return QIcon();
    return IconWithSizes(it->second.name, it->second.image);
}

QIcon ProgramIcon() {
    const ImageResource* first = FirstIconResource();
    return first ? IconWithSizes(first->name, Decode(*first)) : QIcon();
}

void ReleaseWindowContexts(HWND hwnd) {
    auto& contexts = gdi().contexts;
    for (auto it = contexts.begin(); it != contexts.end();) {
        if (it->second.window == hwnd) it = contexts.erase(it); else ++it;
    }
}

}  // namespace user

using namespace user;

HGDIOBJ GetStockObject(int object) {
    if (object < OEM_FIXED_FONT || object > SYSTEM_FIXED_FONT || object == 15) return 0;
    return StockBase + static_cast<HGDIOBJ>(object);
}

HICON LoadIcon(HINSTANCE, const char* iconName) { return LoadPicture(iconName, true); }

HBITMAP LoadBitmap(HINSTANCE, const char* bitmapName) { return LoadPicture(bitmapName, false); }

BOOL DeleteObject(HGDIOBJ object) {
    if (object >= StockBase) return TRUE;
    auto& icons = gdi().icons;
    for (auto it = icons.begin(); it != icons.end(); ++it)
        if (it->second == object) {
            icons.erase(it);
            break;
        }
    return gdi().pictures.erase(object) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
    auto it = gdi().pictures.find(object);
    if (it == gdi().pictures.end() || !buffer || size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP info;
    info.bmWidth = it->second.image.width();
    info.bmHeight = it->second.image.height();
    info.bmBitsPixel = 32;
    info.bmWidthBytes = info.bmWidth * 4;
    *static_cast<BITMAP*>(buffer) = info;
    return static_cast<int>(sizeof(BITMAP));
}

HDC GetDC(HWND hwnd) {
    if (!IsWindow(hwnd)) return 0;
    Context c;
    c.window = hwnd;
    return NewContext(c);
}

int ReleaseDC(HWND, HDC dc) { return gdi().contexts.erase(dc) ? 1 : 0; }

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!IsWindow(hwnd)) return 0;
    CancelPaint(hwnd);
    bool erase = false;
    if (DialogState* dialog = DialogOf(hwnd)) {
        erase = dialog->eraseWanted;
        dialog->eraseWanted = false;
    }
    HDC dc = GetDC(hwnd);
    if (erase) SendMessage(hwnd, WM_ERASEBKGND, dc, 0);
    if (paint) {
        paint->hdc = dc;
        paint->fErase = erase ? TRUE : FALSE;
        GetClientRect(hwnd, &paint->rcPaint);
    }
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (paint) ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

HDC CreateCompatibleDC(HDC) { return NewContext(Context{}); }

BOOL DeleteDC(HDC dc) { return gdi().contexts.erase(dc) ? TRUE : FALSE; }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Context* context = FindContext(dc);
    if (!context) return 0;
    HGDIOBJ previous;
    if (object >= StockBase) {
        previous = context->font;
        context->font = object;
    } else {
        previous = context->selected;
        context->selected = object;
    }
    return previous;
}

int GetMapMode(HDC dc) {
    Context* context = FindContext(dc);
    return context ? context->mapMode : 0;
}

int SetMapMode(HDC dc, int mode) {
    Context* context = FindContext(dc);
    if (!context) return 0;
    int previous = context->mapMode;
    context->mapMode = mode;
    return previous;
}

BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy, DWORD) {
    Context* from = FindContext(source);
    if (!from) return FALSE;
    QImage picture = from->window ? QImage() : PictureOfHandle(from->selected);
    if (picture.isNull()) return FALSE;
    QImage part = picture.copy(sx, sy, cx, cy);
    return DrawOn(dest, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(x, y, part);
    }) ? TRUE : FALSE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    QImage picture = PictureOfHandle(icon);
    if (picture.isNull()) return FALSE;
    return DrawOn(dc, [&](QPainter& p) {
        // An icon replaces what was drawn there before, its transparent
        // parts showing the dialog again.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(x, y, picture);
    }) ? TRUE : FALSE;
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
    DialogState* dialog = DialogOf(TopLevelOf(hwnd));
    if (!dialog || index != GCW_HICON) return 0;
    WORD previous = static_cast<WORD>(dialog->icon);
    dialog->icon = value;
    if (dialog->window) dialog->window->setWindowIcon(WindowIconOf(value));
    return previous;
}
