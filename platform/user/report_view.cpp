// "ReportView": a read-only text of any size in one column. WM_SETTEXT
// gives it the text; only the lines on the screen are laid out.
#include "platform/user/controls.h"
#include "platform/user/text_view.h"

namespace user {
namespace {

struct ReportViewState : WindowState {
    QPointer<TextView> view;
    std::string text() const override {
        TextView* shown = view;
        const TextLines* lines = shown ? shown->lines(0) : nullptr;
        return lines ? lines->text() : std::string();
    }
    void setText(const std::string& text) override {
        TextView* shown = view;
        if (!shown) return;
        auto lines = std::make_unique<TextLines>();
        lines->assign(text, TextLines::Breaks::Any);
        auto rows = std::make_unique<PlainRows>(lines.get());
        shown->setColumns(std::move(lines), nullptr, std::move(rows));
    }
};

}  // namespace

void MakeReportView(WindowRecord& record, const std::string& text, QWidget* parent) {
    auto state = std::make_unique<ReportViewState>();
    auto* view = new TextView(record.handle, parent);
    state->view = view;
    record.widget = view;
    state->setText(text);
    record.state = std::move(state);
}

LRESULT TextViewCommonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TextView* view = TextViewOf(hwnd);
    if (!view) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_COPY:
        view->copy();
        return 0;
    case EM_SETSEL: {
        // Everything (0, -1) or nothing (-1): a view has no caret to put.
        const int start = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        if (start == -1) view->clearSelection();
        else view->selectAll();
        return 0;
    }
    case EM_SETTABSTOPS: {
        // Dialog units of a quarter character, as for an edit.
        const int units = wParam && lParam ? reinterpret_cast<const int*>(lParam)[0] : 32;
        view->setTabWidth(std::max(1, units / 4));
        return TRUE;
    }
    case WM_FINDTEXT:
        return view->find(ToQt(lParam ? reinterpret_cast<const char*>(lParam) : ""), (wParam & FT_MATCHCASE) != 0,
                          (wParam & FT_FROMTOP) != 0);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT ReportViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return TextViewCommonProc(hwnd, message, wParam, lParam);
}

}  // namespace user
