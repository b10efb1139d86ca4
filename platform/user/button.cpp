// Buttons: push buttons (drawn with the library's faces), check boxes and
// radio buttons (automatic or not), group boxes.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <type_traits>

#include "platform/user/bwcc_look.h"
#include "platform/user/controls.h"

namespace user {
namespace {

// Paints itself entirely through look::PaintPushButton, whether or not its class belongs to the
// library; library_ only decides if the text may be turned into a face with a glyph.
class PushButton : public QPushButton {
public:
    PushButton(const QString& text, int id, bool library, QWidget* parent)
        : QPushButton(text, parent), id_(id), library_(library) {}
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        look::ButtonLook l;
        std::string raw = text().toStdString();
        // FaceOf also fills l.text, so the plain text is set separately only for other classes. A
        // library button with id IDOK and the text "Button" shows "OK" with a check mark.
        l.glyph = library_ ? look::FaceOf(id_, raw, &l.text) : look::Glyph::None;
        if (!library_) l.text = text();
        // The default ring goes to the push button that has the focus, and
        // back to the dialog's default one when none has it.
        auto* focused = dynamic_cast<PushButton*>(QApplication::focusWidget());
        // The cast gives null when the focus is on something else, such as an edit field, and the
        // default button then keeps its ring. Buttons under another parent do not count.
        bool focusInDialog = focused && focused->parentWidget() == parentWidget();
        l.isDefault = hasFocus() || (isDefault() && !focusInDialog);
        l.down = isDown();
        l.focus = hasFocus();
        l.enabled = isEnabled();
        look::PaintPushButton(p, rect(), l, font());
    }
    void focusInEvent(QFocusEvent* event) override {
        QPushButton::focusInEvent(event);
        // A focus change can move the default ring between two other buttons' faces, so all
        // siblings are repainted, not just this one.
        RepaintButtons();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QPushButton::focusOutEvent(event);
        RepaintButtons();
    }
private:
    void RepaintButtons() {
        if (!parentWidget()) return;
        for (QPushButton* other : parentWidget()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
            other->update();
    }
    int id_;
    bool library_;
};

// Check boxes and radio buttons that leave their state to the program.
template <typename Base>
class StateButton : public Base {
public:
    StateButton(const QString& text, bool automatic, bool library, QWidget* parent)
        : Base(text, parent), automatic_(automatic), library_(library) {}
protected:
    void paintEvent(QPaintEvent* event) override {
        if (!library_) {
            Base::paintEvent(event);
            return;
        }
        QPainter p(this);
        look::StateLook l;
        l.text = this->text();
        l.radio = std::is_same_v<Base, QRadioButton>;
        l.checked = this->isChecked();
        l.down = this->isDown();
        l.focus = this->hasFocus();
        l.enabled = this->isEnabled();
        look::PaintStateButton(p, this->rect(), l, this->font());
    }
    // The whole control takes the click, as the system's buttons do.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
    // Qt calls this on a click, before clicked is emitted. Without automatic_ the mark stays as it
    // was, and the program sets it itself with BM_SETCHECK.
    void nextCheckState() override {
        if (automatic_) Base::nextCheckState();
    }
private:
    bool automatic_;
    bool library_;
};

// MakeButton sets exactly one of the two pointers. A group box leaves button null, which is why
// the message handling below tests it each time.
struct ButtonState : WindowState {
    QAbstractButton* button = nullptr;
    QGroupBox* group = nullptr;
    std::string text() const override {
        if (group) return FromQt(group->title());
        return button ? FromQt(button->text()) : std::string();
    }
    void setText(const std::string& text) override {
        if (group) group->setTitle(ToQt(text));
        if (button) {
            button->setText(ToQt(text));
            button->update();
        }
    }
};

}  // namespace

void MakeButton(WindowRecord& record, const std::string& text, QWidget* parent) {
    auto state = std::make_unique<ButtonState>();
    DWORD kind = record.style & 0x0F;
    QString label = ToQt(text);
    HWND hwnd = record.handle;
    // Any class name that begins with "Bor", in upper or lower case, gets the library's look.
    bool library = QString::fromStdString(record.className).startsWith("Bor", Qt::CaseInsensitive);
    if (kind == BS_GROUPBOX) {
        state->group = new QGroupBox(label, parent);
        // The frame lies over the same area as the controls it surrounds, so clicks have to pass
        // through it to reach them.
        state->group->setAttribute(Qt::WA_TransparentForMouseEvents);
        record.widget = state->group;
    } else {
        QAbstractButton* button = nullptr;
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
            auto* b = new StateButton<QCheckBox>(label, kind == BS_AUTOCHECKBOX, library, parent);
            button = b;
        } else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
            auto* b = new StateButton<QRadioButton>(label, kind == BS_AUTORADIOBUTTON, library, parent);
            // Left on, this would make Qt treat all radio buttons under one parent as a single
            // group, even in a dialog with several groups.
            b->setAutoExclusive(false);
            button = b;
        } else {
            auto* b = new PushButton(label, record.id, library, parent);
            // Qt would otherwise let a focused button in a QDialog take over as the default one;
            // here only the style and BM_SETSTYLE decide.
            b->setAutoDefault(false);
            b->setDefault(kind == BS_DEFPUSHBUTTON);
            button = b;
        }
        button->setFocusPolicy(Qt::StrongFocus);
        // The handle is captured by value because the record is only a reference here. setChecked
        // does not emit clicked, so BM_SETCHECK sends no BN_CLICKED.
        QObject::connect(button, &QAbstractButton::clicked, button, [hwnd] { NotifyParent(hwnd, BN_CLICKED); });
        state->button = button;
        record.widget = button;
    }
    record.state = std::move(state);
}

LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<ButtonState>(hwnd);
    if (!state) return 0;
    QAbstractButton* button = state->button;
    switch (message) {
    case BM_GETCHECK:
        return button && button->isCheckable() && button->isChecked() ? 1 : 0;
    case BM_SETCHECK:
        if (button && button->isCheckable()) {
            // Holds back the button's signals while the program sets the mark. Any wParam other
            // than 0 checks it, 2 included.
            QSignalBlocker quiet(button);
            button->setChecked(wParam != 0);
        }
        return 0;
    case BM_GETSTATE:
        // Bit 1 is the check, 4 the held-down state and 8 the focus: a checked button with the
        // focus gives 9.
        return (button && button->isChecked() ? 1 : 0) | (button && button->isDown() ? 4 : 0) |
               (button && button->hasFocus() ? 8 : 0);
    case BM_SETSTATE:
        if (button) button->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        if (WindowRecord* record = FindRecord(hwnd)) {
            // Only the low four bits, the button kind, are replaced. The widget is not rebuilt, so
            // for a push button just the default flag follows, and a check box keeps its widget
            // class.
            record->style = (record->style & ~0x0Fu) | (static_cast<DWORD>(wParam) & 0x0F);
            if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault((wParam & 0x0F) == BS_DEFPUSHBUTTON);
        }
        return 0;
    case BM_CLICK:
        // click() takes the same path as the mouse: nextCheckState first, then clicked, which
        // notifies the parent.
        if (button && button->isEnabled()) button->click();
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace user
