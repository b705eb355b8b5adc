// The go-to-line dialog: the number check, both warnings and the move.
#include "app/search/go_line_form.h"

#include <algorithm>
#include <charconv>

#include "editor/editor.h"

namespace tazel {

namespace {

// The text as a 32-bit integer: an optional sign and digits, nothing else.
bool ParseInt(std::string_view text, int& value) {
    // std::from_chars does not accept a leading '+', so it is stripped here; a lone "+" then
    // becomes empty and fails, while "-5" still parses and is left for the range check.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the parse to reach the end rejects trailing characters such as "12a"; a value
    // outside the 32-bit range makes from_chars report an error, so it fails too.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

TGoLineForm1::TGoLineForm1(MainHost& host, TEditor& editor, TShowNumberMode mode, const TWindowBounds& mainBounds)
    : Left(mainBounds.left + 170), Top(mainBounds.top + 140), host_(host), editor_(editor), mode_(mode) {}

int TGoLineForm1::LineCount() const {
    return mode_ == TShowNumberMode::nmLine ? editor_.Lines().Count() : editor_.RowCount();
}

void TGoLineForm1::FormShow() {
    Caption = std::string(kCaption) + " [" + std::to_string(LineCount()) + "]";
}

void TGoLineForm1::Warn(const std::string& text) {
    host_.Beep(TBeepKind::Exclamation);
    host_.MessageBox({TMsgDlgType::mtWarning, text, mbOK});
}

TModalResult TGoLineForm1::GoBtn1Click() {
    int number = 0;
    if (!ParseInt(GoLineText, number)) {
        Warn("「" + GoLineText + "」は数値ではありません。\n行番号は数値で指定して下さい。");
        return TModalResult::mrNone;
    }
    const int count = LineCount();
    // The index is computed in long long so that subtracting one from the smallest int cannot
    // overflow; with 10 lines, "1" gives k = 0 and passes, while "11" gives k = 10 and fails.
    const long long k = static_cast<long long>(number) - 1;
    if (k < 0 || k >= count) {
        Warn("行番号「" + std::to_string(number) + "」は存在しません。\n最大行番号は" + std::to_string(count) +
             "です。");
        return TModalResult::mrNone;
    }
    // In line mode the 0-based line index is turned into a row by the editor; in row mode k is
    // already the row.
    const int row = mode_ == TShowNumberMode::nmLine ? editor_.LineToRow(static_cast<int>(k)) : static_cast<int>(k);
    editor_.SetRow(row);
    // This centres the caret row: with row 50 and 20 visible rows the top row becomes 40, and near
    // the start the result is clamped to 0.
    editor_.SetTopRow(std::max(0, editor_.Row() - editor_.VisibleRows() / 2));
    return TModalResult::mrOk;
}

}  // namespace tazel
