// TGoLineForm1: the go-to-line dialog's state and handlers without a
// toolkit. It moves the caret to a document line or a screen row, as the
// left bar counts them, with that row in the middle of the view.
#pragma once

#include <string>
#include <string_view>

#include "app/main_host.h"
#include "app/modal_form.h"
#include "editor/editor_options.h"

namespace tazel {

class TEditor;

class TGoLineForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TGoLineForm1";
    static constexpr std::string_view kCaption = "指定行へ移動";

    // `mode`: how the left bar numbers (nmLine: document lines, nmRow: rows).
    // The dialog stands 170 pixels right of and 140 below the main window's corner.
    TGoLineForm1(MainHost& host, TEditor& editor, TShowNumberMode mode, const TWindowBounds& mainBounds);
    std::string_view FormName() const override { return kName; }

    int Left = 0, Top = 0;
    std::string Caption{kCaption};
    std::string GoLineText = "0";  // GoLineEdit1

    // Sets the caption with the number of lines or rows.
    void FormShow();
    // Whether the edit field takes a typed character: digits and backspace.
    static bool AcceptsKey(char32_t key) noexcept { return (key >= U'0' && key <= U'9') || key == U'\b'; }
    // "移動": mrOk when the caret moved (the dialog closes), else mrNone
    // after a warning box.
    TModalResult GoBtn1Click();

    // Lines or rows, by the mode.
    int LineCount() const;

private:
    void Warn(const std::string& text);

    MainHost& host_;
    TEditor& editor_;
    TShowNumberMode mode_;
};

}  // namespace tazel
