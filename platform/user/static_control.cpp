// Static controls: text (left, centred, right), icon frames and black
// rectangles or frames.
#include <QLabel>
#include <QPainter>

#include "platform/user/bwcc_look.h"
#include "platform/user/controls.h"
#include "platform/user/gdi_objects.h"

namespace user {
namespace {

// "&File" shows as "File" with the F marked; "&&" is one "&".
QString WithoutPrefix(const std::string& text) {
    QString source = ToQt(text), shown;
    for (qsizetype i = 0; i < source.size(); ++i) {
        // Stepping past the ampersand copies the next character whatever it is, so "A&&B" gives
        // "A&B". An ampersand at the very end has nothing after it and is dropped.
        if (source[i] == '&' && i + 1 < source.size()) ++i;
        else if (source[i] == '&') continue;
        shown += source[i];
    }
    return shown;
}

// Paints SS_BLACKRECT when filled and SS_BLACKFRAME otherwise. It lets the mouse through to the
// widget below.
class Frame : public QWidget {
public:
    Frame(bool filled, QWidget* parent) : QWidget(parent), filled_(filled) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (filled_) p.fillRect(rect(), Qt::black);
        else {
            p.setPen(Qt::black);
            // With a one-pixel pen drawRect covers one pixel more than the width and height it is
            // given, so a 10 by 10 widget passes 9 by 9 to keep the right and bottom lines inside.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
private:
    bool filled_;
};

// What a static control keeps beside its widget. The label belongs to its Qt parent, not to the
// state, and stays null for black rectangles and frames.
struct StaticState : WindowState {
    QLabel* label = nullptr;
    // The text as it was given, ampersands included, so that text() returns what was set and not
    // what is shown.
    std::string raw;
    bool prefix = true;
    HICON icon = 0;
    std::string text() const override { return raw; }
    void setText(const std::string& text) override {
        raw = text;
        // While an icon is set the new text is only stored, because setting it on the label would
        // replace the picture.
        if (label && !icon) label->setText(prefix ? WithoutPrefix(text) : ToQt(text));
    }
};

}  // namespace

// Fills in the record's widget and state from its style. A kind that is not named here becomes
// left-aligned text.
void MakeStatic(WindowRecord& record, const std::string& text, QWidget* parent) {
    auto state = std::make_unique<StaticState>();
    // The low four bits hold one kind, a number and not separate flags, so it is compared whole;
    // SS_NOPREFIX lies outside them.
    DWORD kind = record.style & 0x0F;
    state->raw = text;
    state->prefix = !(record.style & SS_NOPREFIX);
    if (kind == SS_BLACKRECT || kind == SS_BLACKFRAME) {
        record.widget = new Frame(kind == SS_BLACKRECT, parent);
    } else {
        auto* label = new QLabel(parent);
        // Without this Qt would guess the format and could render text that looks like HTML as
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The text of an icon control goes into the state but not onto the label; the picture
        // arrives with STM_SETICON.
        if (kind == SS_ICON) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        } else {
            Qt::Alignment horizontal = kind == SS_CENTER ? Qt::AlignHCenter : kind == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
            label->setAlignment(horizontal | Qt::AlignTop);
            label->setWordWrap(true);
            label->setText(state->prefix ? WithoutPrefix(text) : ToQt(text));
        }
        state->label = label;
        record.widget = label;
    }
    record.state = std::move(state);
}

// Handles only the icon itself. The rest, such as WM_SETTEXT, goes to DefWindowProc, which comes
// back to StaticState::setText through the record.
LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<StaticState>(hwnd);
    if (!state) return 0;
    if (message == STM_SETICON) {
        HICON previous = state->icon;
        state->icon = static_cast<HICON>(wParam);
        // A black rectangle or frame has no label, yet the handle is still stored and returned as
        // the previous one next time.
        if (state->label) {
            QImage picture = PictureOfHandle(state->icon);
            // A handle without a picture empties the label; the stored text is not put back until
            // it is set again.
            if (picture.isNull()) state->label->clear();
            else state->label->setPixmap(QPixmap::fromImage(picture));
        }
        return previous;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace {

class Shade : public QWidget {
public:
    Shade(DWORD style, QWidget* parent) : QWidget(parent), style_(style) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        look::PaintShade(p, rect(), style_);
    }
private:
    DWORD style_;
};

class MessageIcon : public QWidget {
public:
    MessageIcon(UINT icon, QWidget* parent) : QWidget(parent), icon_(icon) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        look::PaintMessageIcon(p, rect(), icon_);
    }
private:
    UINT icon_;
};

}  // namespace

// The text is ignored: a shade is drawn from its style alone, so a plain WindowState is enough.
void MakeShade(WindowRecord& record, const std::string&, QWidget* parent) {
    record.widget = new Shade(record.style, parent);
    record.state = std::make_unique<WindowState>();
}

void MakeMessageIcon(WindowRecord& record, const std::string&, QWidget* parent) {
    // Only the icon bits of the style reach the painter; the window bits beside them are masked
    // off.
    record.widget = new MessageIcon(record.style & MB_ICONMASK, parent);
    record.state = std::make_unique<WindowState>();
}

}  // namespace user
