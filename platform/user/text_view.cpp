// The text views' common part: lines found in one pass over the text and
// decoded only when shown or searched; rows painted only where they are on
// the screen, so that a text of any length shows at once and scrolls
// without waiting.
#include "platform/user/text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>

namespace user {
namespace {

// Also added to the gutter's own width, and left free again at the column's right edge, which is
// why geometry takes it off the text width twice.
constexpr int Pad = 3;           // between the gutter and the text
constexpr int DividerWidth = 4;  // between two columns
constexpr int FrameWidth = 1;    // the current change's frame

// The marks' grounds: light enough for any text colour to read on them.
QColor ChangedGround() { return QColor(0xFF, 0xF0, 0xB0); }
QColor AddedGround() { return QColor(0xD2, 0xF2, 0xCC); }
QColor RemovedGround() { return QColor(0xF8, 0xD2, 0xD0); }
QColor FillerGround() { return QColor(0xE4, 0xE4, 0xE4); }
QColor GutterGround() { return QColor(0xEE, 0xEE, 0xEE); }
QColor ChangeFrame() { return QColor(0x30, 0x58, 0xB8); }

// Any value other than the three differences gives a blank, so unmarked rows keep an empty mark
// cell in the gutter.
QChar MarkLetter(int mark) {
    switch (mark) {
    case DIFF_CHANGED: return QChar('!');
    case DIFF_ADDED: return QChar('+');
    case DIFF_REMOVED: return QChar('-');
    default: return QChar(' ');
    }
}

// Row counts are std::size_t but Qt's scroll bars take int, so a larger count stops at INT_MAX
// instead of wrapping to a negative range.
int ClampToInt(std::size_t value) { return value > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(value); }

// Zero counts as one digit, so the gutter of an empty text still has room for a number: 0 gives 1,
// 999 gives 3, 1000 gives 4.
int Digits(std::size_t n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// A fixed-pitch font's cell, as the letters are laid: rarely a whole
// number of pixels, so a place is counted in it and only then rounded.
double CellWidth(const QFont& font) { return std::max(1.0, QFontMetricsF(font).horizontalAdvance(QChar('0'))); }

}  // namespace

// One pass records where each line starts and how many bytes it has, without its break; the bytes
// stay in text_ and are decoded by line() on request. The longest line and the highest tab count
// are gathered on the way, since updateScrollBars needs a width without decoding anything.
void TextLines::assign(std::string text, Breaks breaks) {
    text_ = std::move(text);
    spans_.clear();
    longest_ = mostTabs_ = crLfEnds_ = lfEnds_ = 0;
    const char* p = text_.data();
    const std::size_t n = text_.size();
    std::size_t start = 0, tabs = 0;
    // Closes the line that began at start. The tab count goes back to zero here, but each caller
    // must move start past the break itself, because a CR LF, an LF and a lone CR end at different
    // places.
    auto end = [&](std::size_t length) {
        spans_.push_back({start, length});
        longest_ = std::max(longest_, length);
        mostTabs_ = std::max(mostTabs_, tabs);
        tabs = 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\t') {
            ++tabs;
        } else if (c == '\n') {
            // The test i > start keeps the CR within the current line, so an LF that opens a line
            // doesn't look back into the one before. For "ab\r\n" the LF is at 3 and start at 0:
            // the length is 3 - 0 - 1 = 2, and the end counts as CR LF.
            const bool crLf = i > start && p[i - 1] == '\r';
            end(i - start - (crLf ? 1 : 0));
            ++(crLf ? crLfEnds_ : lfEnds_);
            // A CR breaks a line by itself only with Breaks::Any, and only if no LF follows;
            // otherwise the LF's branch would end the same line a second time. In the other mode a
            // lone CR stays in the line as an ordinary character.
            start = i + 1;
        } else if (c == '\r' && breaks == Breaks::Any && !(i + 1 < n && p[i + 1] == '\n')) {
            end(i - start);  // a lone CR
            start = i + 1;
        }
    }
    // Text after the last break is a line too, while a text that ends in a break gets no empty
    // line after it. "a\nb" and "a\nb\n" both give two lines, and an empty text gives none.
    if (start < n) end(n - start);
}

// Decodes the UTF-8 bytes anew on each call, so the result's length is in UTF-16 units and can be
// less than the span's byte length. The places in a selection count these units, not bytes. An
// index past the end gives an empty string.
QString TextLines::line(std::size_t index) const {
    if (index >= spans_.size()) return {};
    const Span& span = spans_[index];
    return QString::fromUtf8(text_.data() + span.start, static_cast<qsizetype>(span.length));
}

// Row and line numbers are the same here; the second column's line and the mark keep the defaults
// of ViewRow.
ViewRow PlainRows::row(std::size_t index) const {
    ViewRow row;
    row.line[0] = static_cast<long long>(index);
    return row;
}

TextView::TextView(HWND hwnd, QWidget* parent) : QAbstractScrollArea(parent), hwnd_(hwnd) {
    setFocusPolicy(Qt::StrongFocus);
    // With both bars permanently shown, a change of their ranges can't show or hide one and so
    // resize the viewport, which would call updateScrollBars again through resizeEvent.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent fills the whole viewport itself, so a background filled by Qt beforehand would be
    // wasted work.
    viewport()->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
}

// Takes ownership of the lines and of the row source, which replace the former ones together. The
// selection and the highlight hold line and row numbers of the old content, so they are dropped
// before anything is measured or painted.
void TextView::setColumns(std::unique_ptr<TextLines> first, std::unique_ptr<TextLines> second,
                          std::unique_ptr<RowSource> rows) {
    first_ = std::move(first);
    second_ = std::move(second);
    rows_ = std::move(rows);
    selection_ = {};
    highlightFirst_ = highlightCount_ = 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    // Needed although the scroll bars' signals also repaint: a bar already at 0 sends no
    // valueChanged, and the new text would not appear.
    viewport()->update();
}

void TextView::setLineNumbers(bool on) {
    lineNumbers_ = on;
    // The gutter takes its width from the text, so the horizontal range changes with it.
    updateScrollBars();
    viewport()->update();
}

void TextView::setTabWidth(int characters) {
    // The width is a divisor in shown, shownIndex and rawIndex, so it must not be zero. A wider
    // tab also widens the longest line, hence the new scroll range.
    tabWidth_ = std::clamp(characters, 1, 1024);
    updateScrollBars();
    viewport()->update();
}

// Only the frame changes; scrolling to the rows is left to showRows. A count of zero removes the
// frame.
void TextView::setHighlight(std::size_t firstRow, std::size_t count) {
    highlightFirst_ = firstRow;
    highlightCount_ = count;
    viewport()->update();
}

// At least 1, because heights and mouse places are divided by it.
int TextView::rowHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

// The vertical bar counts rows, not pixels: its value is the index of the first row painted, and
// that row starts exactly at the top edge.
std::size_t TextView::topRow() const { return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value())); }

// Whole rows only; a row cut off at the bottom doesn't count. The minimum of 1 keeps paging and
// the scroll range usable in a viewport lower than one row.
std::size_t TextView::visibleRows() const {
    return static_cast<std::size_t>(std::max(1, viewport()->height() / rowHeight()));
}

// Computed afresh from the viewport on each call, so painting, hit testing and scrolling agree on
// the places. With two columns and a width of 805, half is (805 - 4) / 2 = 400: the first column
// covers 0 to 399, the divider 400 to 403, and the second starts at 404 with the remaining 401
// pixels.
TextView::ColumnGeometry TextView::geometry(int column) const {
    ColumnGeometry g;
    const int width = viewport()->width();
    if (columnCount() == 1) {
        g.width = width;
    } else {
        const int half = std::max(0, (width - DividerWidth) / 2);
        g.left = column == 0 ? 0 : half + DividerWidth;
        g.width = column == 0 ? half : std::max(0, width - half - DividerWidth);
    }
    if (lineNumbers_) {
        // The larger of the two line counts sets the width, so both gutters are equally wide. For
        // 1200 lines that is 4 digits and 2 cells for the mark, 6 digit widths plus Pad.
        std::size_t most = 0;
        for (int c = 0; c < columnCount(); ++c)
            if (lines(c)) most = std::max(most, lines(c)->size());
        // The numbers, then the mark.
        g.gutter = QFontMetrics(font()).horizontalAdvance(QChar('0')) * (Digits(most) + 2) + Pad;
    }
    g.textLeft = g.left + g.gutter + Pad;
    g.textWidth = std::max(0, g.width - g.gutter - 2 * Pad);
    return g;
}

int TextView::columnAt(int x) const {
    if (columnCount() == 1) return 0;
    return x >= geometry(1).left ? 1 : 0;
}

// Replaces each tab by spaces up to the next multiple of the tab width. With a width of 8, "ab\tc"
// has 2 characters before the tab, gets 8 - 2 = 6 spaces, and c lands at 8. Places in this text
// are not places in the line: shownIndex and rawIndex convert between them and must follow the
// same rule.
QString TextView::shown(const QString& raw) const {
    if (!raw.contains(QChar('\t'))) return raw;
    QString out;
    out.reserve(raw.size() + 8);
    for (QChar c : raw) {
        if (c == QChar('\t')) {
            const qsizetype spaces = tabWidth_ - out.size() % tabWidth_;
            out.append(QString(spaces, QChar(' ')));
        } else {
            out.append(c);
        }
    }
    return out;
}

// Turns a place in the line into one in the text made by shown, without building that text. In
// "ab\tc" with a tab width of 8, place 3 (before c) gives 8. A place past the end gives the shown
// length.
int TextView::shownIndex(const QString& raw, int at) const {
    int column = 0;
    for (int i = 0; i < at && i < raw.size(); ++i)
        column += raw[i] == QChar('\t') ? tabWidth_ - column % tabWidth_ : 1;
    return column;
}

// The way back from shownIndex, used for the mouse. In "ab\tc" with a tab width of 8 the tab fills
// 2 to 8: a place of 4 is 2 from the left and 4 from the right and gives 2, the tab itself; 6
// gives 3, the character after it. At 5 both sides are equally near and the left one wins.
int TextView::rawIndex(const QString& raw, int shownAt) const {
    int column = 0;
    for (int i = 0; i < raw.size(); ++i) {
        const int next = column + (raw[i] == QChar('\t') ? tabWidth_ - column % tabWidth_ : 1);
        // A place inside a tab's room goes to its nearer side.
        if (next > shownAt) return shownAt - column <= next - shownAt ? i : i + 1;
        column = next;
    }
    return static_cast<int>(raw.size());
}

int TextView::xOf(const QString& shownText, int index) const {
    index = std::clamp(index, 0, static_cast<int>(shownText.size()));
    // The whole distance is multiplied out and rounded once. With cells of 7.2 pixels index 10
    // lies at 72; adding up cells rounded to 7 would give 70, and the error would grow along the
    // line.
    if (QFontInfo(font()).fixedPitch()) return static_cast<int>(std::lround(index * CellWidth(font())));
    return QFontMetrics(font()).horizontalAdvance(shownText.left(index));
}

// The character whose cell holds x (the nearer edge wins).
int TextView::indexAt(const QString& shownText, int x) const {
    // The result is a place between characters, from 0 to the text's size, so a click past the end
    // of a line gives its end. With cells of 7.2 pixels, x = 10 gives 1 and x = 11 gives 2, since
    // the middle of that cell is at 10.8. Other fonts add up the characters' own widths, which
    // takes time in proportion to the place found.
    QFontMetrics fm(font());
    const int size = static_cast<int>(shownText.size());
    if (x <= 0) return 0;
    if (QFontInfo(font()).fixedPitch()) {
        const double width = CellWidth(font());
        return static_cast<int>(std::min<double>(size, std::floor((x + width / 2) / width)));
    }
    int left = 0;
    for (int i = 0; i < size; ++i) {
        const int advance = fm.horizontalAdvance(shownText[i]);
        if (left + advance / 2 >= x) return i;
        left += advance;
    }
    return size;
}

// Must run after any change to the rows, font, tab width, gutter or viewport size, as both ranges
// derive from them. The vertical range ends where the last row is the lowest whole one: 100 rows
// with 30 visible give 0 to 70.
void TextView::updateScrollBars() {
    const std::size_t count = rows_ ? rows_->rowCount() : 0;
    const std::size_t visible = visibleRows();
    verticalScrollBar()->setRange(0, ClampToInt(count > visible ? count - visible : 0));
    verticalScrollBar()->setPageStep(ClampToInt(visible));
    verticalScrollBar()->setSingleStep(1);
    QFontMetrics fm(font());
    const double charWidth = QFontInfo(font()).fixedPitch() ? CellWidth(font()) : fm.horizontalAdvance(QChar('M'));
    long long widest = 0;
    int textWidth = INT_MAX;
    for (int c = 0; c < columnCount(); ++c) {
        if (!lines(c)) continue;
        // An upper bound on the cells of any line, found without decoding: bytes are at least as
        // many as UTF-16 units, and each tab adds at most its width less the one already counted.
        // With a longest line of 100 bytes, at most 3 tabs and a tab width of 8 it is 100 + 3 * 7
        // = 121, even if the two come from different lines.
        const long long columns = static_cast<long long>(lines(c)->longest()) +
                                  static_cast<long long>(lines(c)->mostTabs()) * (tabWidth_ - 1);
        widest = std::max(widest, static_cast<long long>(std::ceil(static_cast<double>(columns) * charWidth)));
        // One bar scrolls both columns, so the narrower one decides how far it must reach.
        textWidth = std::min(textWidth, geometry(c).textWidth);
    }
    if (textWidth == INT_MAX) textWidth = 0;
    const long long room = std::max(0LL, widest - textWidth);
    horizontalScrollBar()->setRange(0, room > INT_MAX ? INT_MAX : static_cast<int>(room));
    horizontalScrollBar()->setPageStep(std::max(1, textWidth));
    horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(std::lround(charWidth * 2))));
}

void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The rows' height and the cell's width come from the font, so the ranges are measured
        // anew as well.
        viewport()->setFont(font());
        updateScrollBars();
        viewport()->update();
    }
}

void TextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The selection's colours depend on the focus, so it must be painted again when the focus
    // comes or goes.
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TextView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setFont(font());
    p.fillRect(viewport()->rect(), palette().base());
    if (!rows_) return;
    const int h = rowHeight();
    const std::size_t top = topRow(), count = rows_->rowCount();
    // The division drops the row cut off at the bottom, so more rows than visibleRows are painted.
    // A height of 500 with rows of 16 gives 31 whole rows and a bound of 33.
    const std::size_t shownRows = static_cast<std::size_t>(viewport()->height() / h) + 2;
    for (std::size_t r = top; r < count && r < top + shownRows; ++r) {
        const ViewRow row = rows_->row(r);
        const int y = static_cast<int>(r - top) * h;
        for (int c = 0; c < columnCount(); ++c) paintColumn(p, c, row, y);
    }
    if (columnCount() == 2) {
        const ColumnGeometry second = geometry(1);
        p.fillRect(QRect(second.left - DividerWidth, 0, DividerWidth, viewport()->height()), palette().mid());
    }
    if (highlightCount_ && highlightFirst_ < top + shownRows && highlightFirst_ + highlightCount_ > top) {
        const long long y0 = (static_cast<long long>(highlightFirst_) - static_cast<long long>(top)) * h;
        const long long y1 = y0 + static_cast<long long>(highlightCount_) * h;
        // Edges far outside the view are brought to just beyond it before they become int. The
        // frame of a long change then stays open at the side where it continues, instead of being
        // closed at the view's edge.
        const int from = static_cast<int>(std::max(-2LL * h, y0));
        const int to = static_cast<int>(std::min(static_cast<long long>(viewport()->height()) + 2 * h, y1));
        // On the rows' edges, clear of their letters.
        p.setPen(QPen(ChangeFrame(), FrameWidth));
        p.setBrush(Qt::NoBrush);
        // With a pen one pixel wide, drawRect covers one pixel more than the rectangle's width and
        // height, so the frame's width is taken off both.
        p.drawRect(QRect(0, from, viewport()->width() - FrameWidth, to - from - FrameWidth));
    }
}

void TextView::paintColumn(QPainter& p, int column, const ViewRow& row, int y) {
    const ColumnGeometry g = geometry(column);
    const int h = rowHeight();
    const long long line = row.line[column];
    QColor ground = palette().base().color();
    // A row without a line in this column is a filler only beside another column, and the filler's
    // ground goes before that of the mark.
    if (line < 0 && columnCount() == 2) ground = FillerGround();
    else if (row.mark == DIFF_CHANGED) ground = ChangedGround();
    else if (row.mark == DIFF_ADDED) ground = AddedGround();
    else if (row.mark == DIFF_REMOVED) ground = RemovedGround();
    p.fillRect(QRect(g.left, y, g.width, h), ground);
    QFontMetrics fm(font());
    if (lineNumbers_) {
        const QRect gutter(g.left, y, g.gutter, h);
        p.fillRect(gutter, line < 0 ? FillerGround() : GutterGround());
        if (line >= 0) {
            const int markWidth = fm.horizontalAdvance(QChar('0')) * 2;
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(gutter.adjusted(0, 0, -markWidth, 0), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(line + 1));
            p.setPen(palette().text().color());
            // QRect::right() is the last pixel inside the rectangle, hence the + 1: the mark's
            // cell takes exactly the width that was kept free of the number.
            p.drawText(QRect(gutter.right() - markWidth + 1, y, markWidth, h), Qt::AlignCenter,
                       MarkLetter(row.mark));
        }
    }
    if (line < 0) return;
    const QString raw = lines(column)->line(static_cast<std::size_t>(line));
    const QString text = shown(raw);
    const int hx = horizontalScrollBar()->value();
    p.save();
    p.setClipRect(QRect(g.textLeft, y, g.textWidth, h));
    // Only the characters in view are drawn, so a very long line costs little to paint. indexAt
    // picks the nearer edge and may skip a character that is more than half scrolled out, so one
    // more is taken on the left and two on the right; the clip cuts off what sticks out.
    const int first = std::max(0, indexAt(text, hx) - 1);
    const int last = std::min(static_cast<int>(text.size()), indexAt(text, hx + g.textWidth) + 2);
    const int x = g.textLeft + xOf(text, first) - hx;
    const QString part = text.mid(first, last - first);
    p.setPen(palette().text().color());
    p.drawText(QPoint(x, y + fm.ascent()), part);
    if (selection_.column == column && !selection_.empty()) {
        // The caret may lie before the anchor after a drag upwards or to the left, so the two are
        // put in order first.
        const TextPlace from = std::min(selection_.anchor, selection_.caret);
        const TextPlace to = std::max(selection_.anchor, selection_.caret);
        const auto l = static_cast<std::size_t>(line);
        if (l >= from.line && l <= to.line) {
            // The selection holds places in the line as stored, while the painted text has its
            // tabs expanded, so both ends are converted before they are measured.
            const int a = shownIndex(raw, l == from.line ? from.at : 0);
            const int b = l == to.line ? shownIndex(raw, to.at) : static_cast<int>(text.size());
            // A selected line end shows as a little room after the text.
            const int xa = g.textLeft + xOf(text, a) - hx;
            const int xb = g.textLeft + xOf(text, b) - hx + (l < to.line ? fm.horizontalAdvance(QChar(' ')) : 0);
            // An empty line inside the selection still gets a band, thanks to the room added for
            // its line end.
            if (xb > xa) {
                const bool active = hasFocus();
                const QRect band(xa, y, xb - xa, h);
                p.fillRect(band, palette().brush(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
                p.setClipRect(band.intersected(QRect(g.textLeft, y, g.textWidth, h)));
                p.setPen(palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText));
                // The same part is drawn again at the same x over the band, clipped to it, so the
                // letters change colour without moving, even where the selection starts inside a
                // wide letter.
                p.drawText(QPoint(x, y + fm.ascent()), part);
            }
        }
    }
    p.restore();
}

bool TextView::placeAt(const QPoint& point, int column, TextPlace* place) const {
    if (!rows_ || !lines(column) || rows_->rowCount() == 0) return false;
    const long long y = std::max(0, point.y());
    std::size_t row = topRow() + static_cast<std::size_t>(y / rowHeight());
    row = std::min(row, rows_->rowCount() - 1);
    const long long line = rows_->lineNear(column, row);
    if (line < 0) {
        *place = {0, 0};
        return true;
    }
    const QString raw = lines(column)->line(static_cast<std::size_t>(line));
    if (rows_->row(row).line[column] != line) {
        // A filler: the end of the line before it.
        *place = {static_cast<std::size_t>(line), static_cast<int>(raw.size())};
        return true;
    }
    const ColumnGeometry g = geometry(column);
    const QString text = shown(raw);
    // The x goes from viewport to text by taking off the text's left edge and adding the
    // horizontal scroll, the reverse of the sum in paintColumn. indexAt then works on the expanded
    // text, and rawIndex leads back to the stored line.
    const int at = indexAt(text, point.x() - g.textLeft + horizontalScrollBar()->value());
    *place = {static_cast<std::size_t>(line), rawIndex(raw, at)};
    return true;
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    const int column = columnAt(at.x());
    TextPlace place;
    if (!placeAt(at, column, &place)) return;
    // Shift moves only the caret and keeps the anchor, but just within the same column, since a
    // selection belongs to one column. Any other click starts an empty selection at the place.
    if ((event->modifiers() & Qt::ShiftModifier) && selection_.column == column) selection_.caret = place;
    else selection_ = {column, place, place};
    dragging_ = true;
    viewport()->update();
    if (rowClicked_ && rows_ && rows_->rowCount())
        rowClicked_(std::min(rows_->rowCount() - 1, topRow() + static_cast<std::size_t>(std::max(0, at.y()) / rowHeight())));
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || selection_.column < 0) return;
    QPoint at = event->position().toPoint();
    // Dragging past an edge scrolls a row at a time.
    if (at.y() < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    if (at.y() >= viewport()->height()) verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    // The scrolling above has already changed topRow, so the place held at the view's edge falls
    // on the row that just came in, and the selection grows with it.
    at.setY(std::clamp(at.y(), 0, std::max(0, viewport()->height() - 1)));
    TextPlace place;
    // The column stays the one where the drag began, even when the mouse is over the other.
    if (placeAt(at, selection_.column, &place)) selection_.caret = place;
    viewport()->update();
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TextView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* hbar = horizontalScrollBar();
    // Tested before the switch, which would otherwise scroll on the same arrows. The keys are
    // consumed even when no handler is set.
    if ((mods & Qt::AltModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (altArrows_) altArrows_(key == Qt::Key_Down);
        return;
    }
    if (event->matches(QKeySequence::Copy) || (key == Qt::Key_Insert && (mods & Qt::ControlModifier))) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    switch (key) {
    // There is no caret to move by keyboard: the keys scroll only, and the scroll bars keep the
    // values within their ranges.
    case Qt::Key_Up: v->setValue(v->value() - 1); return;
    case Qt::Key_Down: v->setValue(v->value() + 1); return;
    case Qt::Key_PageUp: v->setValue(v->value() - v->pageStep()); return;
    case Qt::Key_PageDown: v->setValue(v->value() + v->pageStep()); return;
    case Qt::Key_Home:
        if (mods & Qt::ControlModifier) v->setValue(0);
        hbar->setValue(0);
        return;
    case Qt::Key_End:
        if (mods & Qt::ControlModifier) v->setValue(v->maximum());
        return;
    case Qt::Key_Left: hbar->setValue(hbar->value() - hbar->singleStep()); return;
    case Qt::Key_Right: hbar->setValue(hbar->value() + hbar->singleStep()); return;
    default: QAbstractScrollArea::keyPressEvent(event);
    }
}

// Rows already wholly in view leave the scroll place alone. Otherwise the first row is put a
// quarter of the view below the top, so that some context shows above it: with 40 visible rows,
// row 100 scrolls to 90. A count of zero is treated as one row.
void TextView::showRows(std::size_t firstRow, std::size_t count) {
    const std::size_t top = topRow(), visible = visibleRows();
    if (firstRow >= top && firstRow + std::max<std::size_t>(count, 1) <= top + visible) return;
    const std::size_t margin = visible / 4;
    const std::size_t wanted = firstRow > margin ? firstRow - margin : 0;
    verticalScrollBar()->setValue(ClampToInt(wanted));
}

void TextView::ensureVisible(int column, const TextPlace& from, const TextPlace& to) {
    if (!rows_) return;
    showRows(rows_->rowOfLine(column, from.line), 1);
    const QString raw = lines(column)->line(from.line);
    const QString text = shown(raw);
    const int xs = xOf(text, shownIndex(raw, from.at));
    // If the range runs on to later lines, only its part on the first line is brought into view.
    const int xe = xOf(text, shownIndex(raw, to.line == from.line ? to.at : static_cast<int>(raw.size())));
    const int width = geometry(column).textWidth;
    QScrollBar* hbar = horizontalScrollBar();
    int h = hbar->value();
    // Leaves a quarter of the width free after the end, unless the start would then come nearer
    // than a quarter to the left edge. With a width of 400, a range from 1000 to 1050 and h at 0,
    // the choice is between 900 and 750: 750 wins, and the range shows at 250 to 300. A range
    // wider than the view shows its start.
    if (xs < h || xe > h + width) h = std::max(0, std::min(xs - width / 4, xe - width + width / 4));
    if (xs < h) h = xs;
    hbar->setValue(h);
}

void TextView::selectAll() {
    if (!rows_) return;
    // Stays in the column last selected in, or takes the first if there is none.
    const int column = selection_.column >= 0 ? selection_.column : 0;
    const TextLines* text = lines(column);
    if (!text || text->size() == 0) return;
    selection_ = {column, {0, 0}, {text->size() - 1, static_cast<int>(text->line(text->size() - 1).size())}};
    viewport()->update();
}

void TextView::clearSelection() {
    selection_ = {};
    viewport()->update();
}

// Built from the stored lines, not the shown ones, so tabs stay tabs. Lines are joined by a plain
// LF whatever break the text had. From place 1 of "abc" to place 1 of the next line "de" gives
// "bc\nd".
std::string TextView::selectedText() const {
    if (selection_.empty() || !lines(selection_.column)) return {};
    const TextPlace from = std::min(selection_.anchor, selection_.caret);
    const TextPlace to = std::max(selection_.anchor, selection_.caret);
    QString out;
    for (std::size_t l = from.line; l <= to.line; ++l) {
        const QString raw = lines(selection_.column)->line(l);
        const int a = l == from.line ? from.at : 0;
        const int b = l == to.line ? to.at : static_cast<int>(raw.size());
        out += raw.mid(a, std::max(0, b - a));
        if (l != to.line) out += QChar('\n');
    }
    return FromQt(out);
}

void TextView::copy() const {
    const std::string text = selectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.empty()) QGuiApplication::clipboard()->setText(ToQt(text));
}

// Searches row by row, the first column before the second, and stops at the last row without
// starting over. A match becomes the selection, and the next call goes on from its end, so
// repeated calls step through the matches. Without a selection the search starts at the top row in
// view. If nothing is found, the selection and the scroll place stay as they were.
bool TextView::find(const QString& text, bool matchCase, bool fromTop) {
    if (!rows_ || text.isEmpty()) return false;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::size_t startRow = 0;
    int startColumn = 0, startAt = 0;
    if (!fromTop && !selection_.empty()) {
        const TextPlace end = std::max(selection_.anchor, selection_.caret);
        startColumn = selection_.column;
        startRow = rows_->rowOfLine(startColumn, end.line);
        startAt = end.at;
    } else if (!fromTop) {
        startRow = topRow();
    }
    const std::size_t count = rows_->rowCount();
    for (std::size_t r = startRow; r < count; ++r) {
        const ViewRow row = rows_->row(r);
        // Columns before the starting one are skipped only in the first row; later rows are
        // searched from the first column.
        for (int c = r == startRow ? startColumn : 0; c < columnCount(); ++c) {
            if (row.line[c] < 0) continue;
            const auto line = static_cast<std::size_t>(row.line[c]);
            const QString raw = lines(c)->line(line);
            // The starting place holds for one line only. After a match at 4 to 7, that line is
            // searched from 7 and all later ones from 0.
            const qsizetype at = raw.indexOf(text, r == startRow && c == startColumn ? startAt : 0, sensitivity);
            if (at < 0) continue;
            selection_ = {c, {line, static_cast<int>(at)}, {line, static_cast<int>(at + text.size())}};
            ensureVisible(c, selection_.anchor, selection_.caret);
            viewport()->update();
            return true;
        }
    }
    return false;
}

TextView* TextViewOf(HWND hwnd) {
    WindowRecord* record = FindRecord(hwnd);
    // Null for an unknown window or one of another kind, so the functions below test the result
    // before using it.
    return record && record->kind == WindowKind::TextView ? dynamic_cast<TextView*>(record->widget.data()) : nullptr;
}

bool IsTextView(HWND hwnd) { return TextViewOf(hwnd) != nullptr; }

// Copies and decodes all rows, not just those in view, so the cost grows with the whole text. A
// side without a line in a row keeps its negative number and an empty text.
std::vector<ShownRow> TextViewRows(HWND hwnd) {
    std::vector<ShownRow> shownRows;
    TextView* view = TextViewOf(hwnd);
    if (!view || !view->rows()) return shownRows;
    for (std::size_t r = 0; r < view->rows()->rowCount(); ++r) {
        const ViewRow row = view->rows()->row(r);
        ShownRow out;
        out.mark = row.mark;
        for (int c = 0; c < 2; ++c) {
            out.line[c] = row.line[c];
            if (row.line[c] >= 0 && view->lines(c)) out.text[c] = FromQt(view->lines(c)->line(static_cast<std::size_t>(row.line[c])));
        }
        shownRows.push_back(std::move(out));
    }
    return shownRows;
}

// Gives 0 for a window that is no text view, the same as for a view scrolled to its top;
// IsTextView tells them apart.
std::size_t TextViewTopRow(HWND hwnd) {
    TextView* view = TextViewOf(hwnd);
    return view ? view->topRow() : 0;
}

std::string TextViewSelection(HWND hwnd) {
    TextView* view = TextViewOf(hwnd);
    return view ? view->selectedText() : std::string();
}

}  // namespace user
