// TComFindForm1: the comment finder's state and handlers without a toolkit.
// It lists the HTML comments (.htm, .html) or the "//-----" marker lines
// (.pas, .txt) of the document and moves the caret to the chosen one, with
// that row in the middle of the view. Its position and the close-on-jump
// box live in "Find.ini".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_host.h"
#include "app/modal_form.h"

namespace tazel {

class TEditor;

class TComFindForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TComFindForm1";
    static constexpr std::string_view kCaption = "コメント検索";

    // `editor`: the main window's editor control, which must outlive the form.
    TComFindForm1(TEditor& editor, std::string findIni, const TWindowBounds& mainBounds);
    std::string_view FormName() const override { return kName; }

    // Controls.
    int Left = 0, Top = 0;
    bool WinCls = false;     // WinClsBox1
    int ItemIndex = -1;      // ComListBox1's selection
    std::string MemoText;    // Memo1 (read-only)
    bool ListEnabled() const noexcept { return !entries_.empty(); }
    bool JumpEnabled() const noexcept { return !entries_.empty(); }
    // Whether "移動" ends the dialog (as its OK result).
    bool JumpCloses() const noexcept { return WinCls; }

    // Collects the entries for the document named `fileName`.
    void FormShow(std::string_view fileName);
    int Count() const noexcept { return static_cast<int>(entries_.size()); }
    // The entry's whole text (CR LF between its lines), code page 932.
    std::string EntryText(int index) const;
    // What the list shows for an entry: its first line.
    std::string ItemText(int index) const;
    // The entry's 0-based document line.
    int EntryLine(int index) const { return entries_.at(static_cast<std::size_t>(index)).Line; }

    void ComListBox1Click(int index);
    // "移動": mrOk when the dialog is to close, else mrNone.
    TModalResult JumpBtn1Click();
    // Double click on an entry: jumps; true when the dialog is to close.
    bool ComListBox1DblClick(int index);
    void WinClsBox1Click(bool checked);
    // Stores the position.
    void FormClose();

    // Runs after each jump (the main window shows the caret position).
    std::function<void()> OnJumped;

private:
    struct Entry {
        int Line = 0;      // where the comment opens
        int Start = 0;     // byte of "<!--" in that line, or where the marker text begins
        int EndLine = -1;  // line of the closing "-->" (-1: on the same line, or never closed)
        int End = 0;       // byte after "-->" in EndLine, or in Line when EndLine is -1
    };
    void Jump();

    TEditor& editor_;
    std::string findIni_;
    std::vector<Entry> entries_;
};

}  // namespace tazel
