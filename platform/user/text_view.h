// The text views' common part: the lines of a text, found once and decoded
// only where they are shown or searched, and the widget that shows one or
// two columns of them in rows, painting only the rows on the screen, with a
// selection, Copy and Find. "ReportView" and "DiffView" are made of it.
#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/window_table.h"

namespace user {

class TextLines {
public:
    // Any: CR LF, LF and a lone CR end a line. LineFeed: only LF does, as
    // diff counts lines; a CR just before it is not part of the line.
    enum class Breaks { Any, LineFeed };
    void assign(std::string text, Breaks breaks);
    std::size_t size() const { return spans_.size(); }
    QString line(std::size_t index) const;
    const std::string& text() const { return text_; }
    // The bytes of the longest line and the most tabs on one line: a bound
    // of the width the view may scroll to.
    std::size_t longest() const { return longest_; }
    std::size_t mostTabs() const { return mostTabs_; }
    // Lines that ended in CR LF, and lines that ended in a bare LF.
    std::size_t crLfEnds() const { return crLfEnds_; }
    std::size_t lfEnds() const { return lfEnds_; }

private:
    struct Span {
        std::size_t start = 0, length = 0;
    };
    std::string text_;
    std::vector<Span> spans_;
    std::size_t longest_ = 0, mostTabs_ = 0, crLfEnds_ = 0, lfEnds_ = 0;
};

// A row of the view: the line each column shows in it (-1 for none, a
// filler where the other text has lines this one lacks) and its mark
// (DIFF_SAME, DIFF_CHANGED, DIFF_ADDED, DIFF_REMOVED).
struct ViewRow {
    long long line[2] = {-1, -1};
    int mark = 0;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::size_t rowCount() const = 0;
    virtual ViewRow row(std::size_t index) const = 0;
    // The row that shows the line of the column.
    virtual std::size_t rowOfLine(int column, std::size_t line) const = 0;
    // The line of the column shown in the row or, in a filler, the last
    // one before it; -1 when there is none.
    virtual long long lineNear(int column, std::size_t row) const = 0;
};

// One column: every line is its row.
class PlainRows : public RowSource {
public:
    explicit PlainRows(const TextLines* lines) : lines_(lines) {}
    std::size_t rowCount() const override { return lines_->size(); }
    ViewRow row(std::size_t index) const override;
    std::size_t rowOfLine(int, std::size_t line) const override { return line; }
    long long lineNear(int, std::size_t row) const override { return static_cast<long long>(row); }

private:
    const TextLines* lines_;
};

// A place in a column's text: a line and a position in its decoded text.
struct TextPlace {
    std::size_t line = 0;
    int at = 0;
    bool operator==(const TextPlace&) const = default;
    bool operator<(const TextPlace& other) const {
        return line != other.line ? line < other.line : at < other.at;
    }
};

class TextView : public QAbstractScrollArea {
public:
    TextView(HWND hwnd, QWidget* parent);
    // One column (no second) or two; the rows say what each row shows. The
    // view keeps them (a widget may outlive its window by a moment) and
    // starts at its top with nothing selected.
    void setColumns(std::unique_ptr<TextLines> first, std::unique_ptr<TextLines> second,
                    std::unique_ptr<RowSource> rows);
    const TextLines* lines(int column) const { return column == 0 ? first_.get() : second_.get(); }
    const RowSource* rows() const { return rows_.get(); }
    void setLineNumbers(bool on);
    void setTabWidth(int characters);
    // Rows framed as the current change (count 0: none).
    void setHighlight(std::size_t firstRow, std::size_t count);
    // What the arrows with Alt do (the next and the previous change).
    void setAltArrows(std::function<void(bool down)> handler) { altArrows_ = std::move(handler); }
    // A click on a row (a diff view makes its change the current one).
    void setRowClicked(std::function<void(std::size_t row)> handler) { rowClicked_ = std::move(handler); }

    std::size_t topRow() const;
    std::size_t visibleRows() const;
    // Scrolls so that the rows are on the screen, the first of them a
    // quarter of a page from the top when the view has to move.
    void showRows(std::size_t firstRow, std::size_t count);

    void selectAll();
    void clearSelection();
    std::string selectedText() const;
    void copy() const;
    // Finds the text after the selection (from the first row on the screen
    // when there is none, from the start with fromTop) in reading order,
    // the left column before the right in each row; selects and shows it.
    bool find(const QString& text, bool matchCase, bool fromTop);
    // The first column that has a selection (for tests and copy).
    int selectedColumn() const { return selection_.column; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Selection {
        int column = -1;  // -1: nothing selected
        TextPlace anchor, caret;
        bool empty() const { return column < 0 || anchor == caret; }
    };
    struct ColumnGeometry {
        int left = 0, width = 0, textLeft = 0, textWidth = 0, gutter = 0;
    };
    int columnCount() const { return second_ ? 2 : 1; }
    ColumnGeometry geometry(int column) const;
    int rowHeight() const;
    QString shown(const QString& raw) const;  // tabs expanded
    int shownIndex(const QString& raw, int at) const;
    int rawIndex(const QString& raw, int shownAt) const;
    int xOf(const QString& shownText, int index) const;
    int indexAt(const QString& shownText, int x) const;
    void updateScrollBars();
    void paintColumn(QPainter& painter, int column, const ViewRow& row, int y);
    bool placeAt(const QPoint& point, int column, TextPlace* place) const;
    int columnAt(int x) const;
    void ensureVisible(int column, const TextPlace& from, const TextPlace& to);

    HWND hwnd_;
    std::unique_ptr<TextLines> first_, second_;
    std::unique_ptr<RowSource> rows_;
    bool lineNumbers_ = false;
    int tabWidth_ = 8;
    std::size_t highlightFirst_ = 0, highlightCount_ = 0;
    Selection selection_;
    bool dragging_ = false;
    std::function<void(bool)> altArrows_;
    std::function<void(std::size_t)> rowClicked_;
};

// What a user sees of a text view (tests): every row, the top row and the
// selection.
struct ShownRow {
    std::string text[2];
    long long line[2] = {-1, -1};
    int mark = 0;
};
bool IsTextView(HWND hwnd);
std::vector<ShownRow> TextViewRows(HWND hwnd);
std::size_t TextViewTopRow(HWND hwnd);
std::string TextViewSelection(HWND hwnd);
TextView* TextViewOf(HWND hwnd);

}  // namespace user
