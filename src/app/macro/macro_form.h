// TMacroForm1: the macro list dialog without a toolkit. It lists the macro
// files (*.p2a) of the MACRO folder with a description taken from each
// file's first line, keeps the selected row, and records which button closed
// it; the macro commands then edit, run or load the chosen file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/main_host.h"
#include "app/modal_form.h"

namespace tazel {

struct TMacroListRow {
    std::string FileName;     // as the file system gives it
    std::string Description;  // UTF-8
};

class TMacroForm1 : public TModalForm {
public:
    static constexpr std::string_view kFormName = "TMacroForm1";
    static constexpr std::string_view kCaption = "マクロ一覧";
    static constexpr std::string_view kFileColumn = "マクロファイル名";
    static constexpr int kFileColumnWidth = 125;
    static constexpr std::string_view kDescriptionColumn = "マクロの説明";
    static constexpr int kDescriptionColumnWidth = 255;
    static constexpr std::string_view kEditCaption = "マクロの編集";
    static constexpr std::string_view kRunCaption = "実行";
    static constexpr std::string_view kOkCaption = "OK";
    static constexpr std::string_view kCancelCaption = "キャンセル";
    static constexpr std::string_view kHelpCaption = "ヘルプ";
    static constexpr std::string_view kHelpTopic = "HLP000028";
    // The dialog stands this far right of and below the main window's corner.
    static constexpr int kOffset = 100;

    // What closed the dialog.
    enum class TAction { None, Edit, Run, Ok, Help };

    // `macroFolder` ends with "/".
    explicit TMacroForm1(std::string macroFolder);

    std::string_view FormName() const override { return kFormName; }

    // On showing: lists the macro files, none selected.
    void FormShow();
    const std::vector<TMacroListRow>& Rows() const noexcept { return rows_; }

    // The selected row, -1 for none.
    int ItemIndex() const noexcept { return itemIndex_; }
    void SetItemIndex(int index);
    // The edit, run and OK buttons work only while a row is selected.
    bool FileButtonsEnabled() const noexcept { return itemIndex_ >= 0; }

    // The buttons; each closes the dialog with its modal result.
    TModalResult EditBtnClick();
    TModalResult RunBtnClick();
    TModalResult OkBtnClick();
    TModalResult CancelBtnClick();
    TModalResult HelpBtnClick();
    // A double click on a row runs it and closes the dialog.
    TModalResult ListDblClick(int index);

    TAction Action() const noexcept { return action_; }
    // The full name of the chosen macro file ("" for none).
    std::string SelectedPath() const;
    const std::string& MacroFolder() const noexcept { return folder_; }

private:
    TModalResult Close(TAction action, TModalResult result);

    std::string folder_;
    std::vector<TMacroListRow> rows_;
    int itemIndex_ = -1;
    TAction action_ = TAction::None;
};

// The description of a macro: its first line (code page 932) from the third
// byte on, as UTF-8; empty when the line is shorter.
std::string MacroDescription(std::string_view firstLine);
// Reads a macro file as macro text (code page 932), the code recognised as a
// document's is on opening.
std::string ReadMacroFile(const std::string& path);

}  // namespace tazel
