// Edit controls: single-line (QLineEdit) and multi-line (QPlainTextEdit)
// with the text limit, letter case, selection, undo, clipboard and tab
// stops of the Win16 edit. Multi-line text travels with CR LF line ends and
// positions count a line end as two characters, as the program expects. The
// limit counts bytes of that text, as the program's widths do, so a text
// that fits the edit fits the program's buffer too.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>

#include <type_traits>

#include "platform/user/controls.h"
#include "platform/user/dialog.h"

namespace user {
namespace {

constexpr int DefaultLimit = 30000;
constexpr int SingleLineCapacity = 0x7FFE;
constexpr int MultiLineCapacity = 0xFFFF;

QString FromCrLf(const std::string& text) {
    QString q = ToQt(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QChar('\r'), QChar('\n'));
    return q;
}

std::string ToCrLf(const QString& text) {
    QString q(text);
    q.replace(QChar('\n'), QStringLiteral("\r\n"));
    return FromQt(q);
}

// The text of a multi-line edit as it was set: Qt's plain text would turn
// no-break spaces into blanks.
QString PlainText(const QPlainTextEdit* area) {
    QString text = area->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    return text;
}

// What a text costs against the limit: its bytes, a line end as CR LF.
int Cost(const QString& text) { return static_cast<int>(text.toUtf8().size() + text.count('\n')); }

struct EditState : WindowState {
    HWND hwnd = 0;
    QLineEdit* line = nullptr;
    QPlainTextEdit* area = nullptr;
    int limit = DefaultLimit;
    bool atCapacity = false;  // the limit is the control's whole room
    bool lower = false;
    bool upper = false;
    int tabStop = 32;  // dialog units
    bool quiet = false;

    std::string text() const override {
        if (line) return FromQt(line->text());
        return area ? ToCrLf(PlainText(area)) : std::string();
    }
    void setText(const std::string& text) override {
        if (line) {
            // A single-line edit reports the change (EN_CHANGE); the text
            // limit is for the user's typing only.
            line->setMaxLength(SingleLineCapacity + 1);
            line->setText(FromCrLf(text).section('\n', 0, 0));
            line->setCursorPosition(0);
        } else if (area) {
            quiet = true;
            area->setPlainText(FromCrLf(text));
            quiet = false;
        }
    }
    // The length as the program counts it.
    int length() const { return Cost(line ? line->text() : PlainText(area)); }
    int selectedLength() const {
        if (line) return Cost(line->selectedText());
        QString t = area->textCursor().selectedText();
        t.replace(QChar(0x2029), QChar('\n'));
        return Cost(t);
    }
    QString cased(QString text) const {
        if (lower) return text.toLower();
        if (upper) return text.toUpper();
        return text;
    }
    // What fits of an insertion; the control reports when it had to cut.
    QString fit(QString text) {
        int room = limit - (length() - selectedLength());
        if (Cost(text) <= room) return text;
        QString kept;
        int used = 0;
        for (qsizetype i = 0; i < text.size();) {
            qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            QString letter = text.mid(i, n);
            int cost = Cost(letter);
            if (used + cost > room) break;
            kept += letter;
            used += cost;
            i += n;
        }
        NotifyParent(hwnd, atCapacity ? EN_ERRSPACE : EN_MAXTEXT);
        return kept;
    }
    void paste() {
        QString clip = QGuiApplication::clipboard()->text();
        clip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (line) clip = clip.section('\n', 0, 0);
        clip = fit(cased(clip));
        if (clip.isEmpty()) return;
        if (line) line->insert(clip);
        else area->insertPlainText(clip);
    }
    void clearSelection() {
        if (line) {
            if (line->hasSelectedText()) line->insert(QString());
        } else if (area) {
            area->textCursor().removeSelectedText();
        }
    }
    void applyTabStops() {
        if (!area) return;
        QFontMetrics fm(area->font());
        int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        int average = std::max(1, (width / 26 + 1) / 2);
        area->setTabStopDistance(std::max(1, tabStop * average / 4));
    }
    // Positions between the program's count (a line end is two) and Qt's.
    int toProgram(int position) const {
        if (line) return position;
        return position + area->document()->findBlock(position).blockNumber();
    }
    int fromProgram(int position) const {
        if (line) return std::clamp(position, 0, static_cast<int>(line->text().size()));
        QTextDocument* doc = area->document();
        QTextBlock found = doc->begin();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b.position() + b.blockNumber() > position) break;
            found = b;
        }
        int inBlock = position - (found.position() + found.blockNumber());
        return found.position() + std::clamp(inBlock, 0, found.length() - 1);
    }
};

// Keys as the Win16 edit takes them: cased, cut at the limit, pasted
// through the same rule; Alt+Backspace undoes.
template <typename Base>
bool EditKey(Base* widget, EditState* state, QKeyEvent* event) {
    if (!state) return false;
    if (event->matches(QKeySequence::Paste)) {
        if (!widget->isReadOnly()) state->paste();
        return true;
    }
    if (event->key() == Qt::Key_Backspace && (event->modifiers() & Qt::AltModifier)) {
        widget->undo();
        return true;
    }
    QString text = event->text();
    char32_t first = text.isEmpty() ? 0 : text.toUcs4().value(0);
    bool typing = !text.isEmpty() && (QChar::isPrint(first) || first == '\r') &&
                  !(event->modifiers() & Qt::ControlModifier) && !widget->isReadOnly();
    if (!typing) return false;
    if (text[0] == '\r') {
        if (!state->area) return false;
        text = QStringLiteral("\n");
    }
    text = state->fit(state->cased(text));
    if (text.isEmpty()) return true;
    if (state->area) state->area->insertPlainText(text);
    else state->line->insert(text);
    return true;
}

// The widget of an edit: keys through the edit's rules, focus reported.
template <typename Base>
class EditWidget : public Base {
public:
    EditWidget(HWND hwnd, QWidget* parent) : Base(parent), hwnd_(hwnd) {}
protected:
    void keyPressEvent(QKeyEvent* event) override {
        if constexpr (std::is_same_v<Base, QPlainTextEdit>) {
            if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
                this->insertPlainText(QStringLiteral("\t"));
                return;
            }
        }
        if (!EditKey(this, StateOf<EditState>(hwnd_), event)) Base::keyPressEvent(event);
    }
    // What an input method composes (accents, other scripts) is typing too.
    void inputMethodEvent(QInputMethodEvent* event) override {
        auto* state = StateOf<EditState>(hwnd_);
        QString commit = event->commitString();
        if (!state || commit.isEmpty() || this->isReadOnly()) return Base::inputMethodEvent(event);
        QString kept = state->fit(state->cased(commit));
        if (kept == commit) return Base::inputMethodEvent(event);
        QInputMethodEvent changed(event->preeditString(), event->attributes());
        changed.setCommitString(kept, event->replacementStart(), event->replacementLength());
        Base::inputMethodEvent(&changed);
    }
    void focusInEvent(QFocusEvent* event) override {
        Base::focusInEvent(event);
        NotifyParent(hwnd_, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override {
        Base::focusOutEvent(event);
        NotifyParent(hwnd_, EN_KILLFOCUS);
    }
private:
    HWND hwnd_;
};

using LineEdit = EditWidget<QLineEdit>;
using TextArea = EditWidget<QPlainTextEdit>;

}  // namespace

void MakeEdit(WindowRecord& record, const std::string& text, QWidget* parent) {
    auto state = std::make_unique<EditState>();
    EditState* s = state.get();
    HWND hwnd = record.handle;
    s->hwnd = hwnd;
    s->lower = record.style & ES_LOWERCASE;
    s->upper = record.style & ES_UPPERCASE;
    if (record.style & ES_MULTILINE) {
        auto* area = new TextArea(hwnd, parent);
        area->setContextMenuPolicy(Qt::NoContextMenu);
        area->setAcceptDrops(false);
        area->setReadOnly(record.style & ES_READONLY);
        area->setVerticalScrollBarPolicy((record.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy((record.style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        bool wrap = !(record.style & (WS_HSCROLL | ES_AUTOHSCROLL));
        area->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        area->setPlainText(FromCrLf(text));
        QObject::connect(area, &QPlainTextEdit::textChanged, area, [hwnd] {
            // Looked up afresh: the widget may outlive its window by a moment.
            auto* live = StateOf<EditState>(hwnd);
            if (live && !live->quiet) NotifyParent(hwnd, EN_CHANGE);
        });
        s->area = area;
        record.widget = area;
        s->applyTabStops();
    } else {
        auto* line = new LineEdit(hwnd, parent);
        line->setContextMenuPolicy(Qt::NoContextMenu);
        line->setAcceptDrops(false);
        line->setFrame(true);
        line->setReadOnly(record.style & ES_READONLY);
        if (record.style & ES_PASSWORD) line->setEchoMode(QLineEdit::Password);
        DWORD align = record.style & 0x03;
        line->setAlignment(align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
        line->setMaxLength(SingleLineCapacity + 1);
        line->setText(ToQt(text));
        QObject::connect(line, &QLineEdit::textChanged, line, [hwnd] {
            auto* live = StateOf<EditState>(hwnd);
            if (live && !live->quiet) NotifyParent(hwnd, EN_CHANGE);
        });
        s->line = line;
        record.widget = line;
    }
    record.state = std::move(state);
}

void SelectAllText(HWND edit) {
    auto* s = StateOf<EditState>(edit);
    if (!s) return;
    if (s->line) s->line->selectAll();
    if (s->area) {
        // The caret stays at the start, so that a long text is seen from
        // its top and not scrolled to its end.
        QTextCursor c = s->area->textCursor();
        c.movePosition(QTextCursor::End);
        c.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        s->area->setTextCursor(c);
    }
}

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = StateOf<EditState>(hwnd);
    if (!s) return 0;
    switch (message) {
    case WM_GETDLGCODE: {
        // Enter makes a line break in a multi-line edit that asks for it.
        WindowRecord* record = FindRecord(hwnd);
        bool wantReturn = record && (record->style & ES_MULTILINE) && (record->style & ES_WANTRETURN);
        return wantReturn && wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0;
    }
    case EM_GETSEL: {
        int start = 0, end = 0;
        if (s->line) {
            start = s->line->hasSelectedText() ? static_cast<int>(s->line->selectionStart()) : s->line->cursorPosition();
            end = start + static_cast<int>(s->line->selectedText().size());
        } else {
            QTextCursor c = s->area->textCursor();
            start = s->toProgram(c.selectionStart());
            end = s->toProgram(c.selectionEnd());
        }
        return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(start, end)));
    }
    case EM_SETSEL: {
        // Win16 packing: lParam holds the start and end; a start of -1
        // removes the selection, an end of -1 is the end of the text.
        int start = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        int end = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        if (wParam > 1) {  // the later packing: start and end in the two parameters
            start = static_cast<int>(static_cast<std::intptr_t>(wParam));
            end = static_cast<int>(lParam);
        }
        int total = s->length();
        if (start == -1) {
            if (s->line) s->line->deselect();
            else {
                QTextCursor c = s->area->textCursor();
                c.clearSelection();
                s->area->setTextCursor(c);
            }
            return 0;
        }
        if (end < 0 || end > total) end = total;
        start = std::clamp(start, 0, total);
        if (s->line) s->line->setSelection(start, end - start);
        else {
            QTextCursor c = s->area->textCursor();
            c.setPosition(s->fromProgram(start));
            c.setPosition(s->fromProgram(end), QTextCursor::KeepAnchor);
            s->area->setTextCursor(c);
        }
        return 0;
    }
    case EM_REPLACESEL: {
        QString text = FromCrLf(lParam ? reinterpret_cast<const char*>(lParam) : "");
        if (s->line) s->line->insert(text.section('\n', 0, 0));
        else s->area->insertPlainText(text);
        return 0;
    }
    case EM_GETLINECOUNT:
        return s->area ? s->area->document()->blockCount() : 1;
    case EM_LIMITTEXT:
        s->atCapacity = wParam == 0;
        s->limit = wParam == 0 ? (s->area ? MultiLineCapacity : SingleLineCapacity)
                               : static_cast<int>(std::min<WPARAM>(wParam, s->area ? MultiLineCapacity : SingleLineCapacity));
        return 0;
    case EM_CANUNDO:
        return s->line ? s->line->isUndoAvailable() : s->area->document()->isUndoAvailable();
    case EM_UNDO:
    case WM_UNDO:
        if (s->line) s->line->undo(); else s->area->undo();
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        if (s->area) s->area->document()->clearUndoRedoStacks();
        return 0;
    case EM_SETREADONLY:
        if (s->line) s->line->setReadOnly(wParam != 0); else s->area->setReadOnly(wParam != 0);
        return TRUE;
    case EM_SETTABSTOPS:
        if (!s->area) return FALSE;
        if (wParam == 0 || lParam == 0) s->tabStop = 32;
        else s->tabStop = std::max(1, reinterpret_cast<const int*>(lParam)[0]);
        s->applyTabStops();
        return TRUE;
    case WM_FINDTEXT: {
        // In a multi-line edit: after the selection, or from the start.
        const QString wanted = ToQt(lParam ? reinterpret_cast<const char*>(lParam) : "");
        if (!s->area || wanted.isEmpty()) return FALSE;
        QTextCursor from = s->area->textCursor();
        if (wParam & FT_FROMTOP) from.movePosition(QTextCursor::Start);
        else from.setPosition(from.selectionEnd());
        const QTextDocument::FindFlags flags =
            (wParam & FT_MATCHCASE) ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
        const QTextCursor found = s->area->document()->find(wanted, from, flags);
        if (found.isNull()) return FALSE;
        s->area->setTextCursor(found);
        s->area->ensureCursorVisible();
        return TRUE;
    }
    case WM_CUT:
        if (s->line) s->line->cut(); else s->area->cut();
        return 0;
    case WM_COPY:
        if (s->line) s->line->copy(); else s->area->copy();
        return 0;
    case WM_PASTE:
        s->paste();
        return 0;
    case WM_CLEAR:
        s->clearSelection();
        return 0;
    case WM_SETFONT: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        s->applyTabStops();
        return r;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace user
