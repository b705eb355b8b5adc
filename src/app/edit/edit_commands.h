// TEditCommands: the Edit menu, the editor's popup menu, bookmarks, the
// comment jump list, quoted and box paste and the text conversions, as menu
// commands of the main window. Every command works on the editor control
// through TTazelMain::Editor1().Control() and changes the text in one replacement, so
// that it is one undo step.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace tazel {

class TMenuItem;
class TTazelMain;

inline constexpr int kBookmarkCount = 10;
// The caption of a comment jump item: at most this many bytes of the line.
inline constexpr std::size_t kComJumpCaptionBytes = 30;
// What marks a line for the comment jump list.
inline constexpr std::string_view kComJumpMarker = "<!--/";

class TEditCommands {
public:
    explicit TEditCommands(TTazelMain& main) : main_(main) {}
    TEditCommands(const TEditCommands&) = delete;
    TEditCommands& operator=(const TEditCommands&) = delete;

    // Fills "編集(&E)" (Edit1).
    void BuildMenu(TMenuItem& edit1);
    // Fills the editor's context menu PopupMenu1.
    void BuildPopupMenu(TMenuItem& popupMenu1);
    // A new or freshly loaded document: bookmarks start over.
    void DocumentReset();
    // The bookmarks set in the document shown, kept with each document
    // while another is shown.
    const std::array<bool, kBookmarkCount>& Bookmarks() const noexcept { return marks_; }
    void SetBookmarks(const std::array<bool, kBookmarkCount>& marks);
    // The start-up step of this menu.
    void FormCreate();

    // Enabling as the menus open.
    void Edit1Click();
    void PopupMenu1Popup();
    void Henkan1Click();

    // The editor's own operations.
    void Undo1Click();
    void Repeat1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void QPaste1Click();
    void BoxPaste1Click();
    void Delete1Click();
    void SelectAll1Click();
    void BoxSelectMode1Click();

    // Bookmarks: toggles mark n on the caret row / jumps to it.
    void SetMarkClick(int n);
    void JumpMarkClick(int n);
    // Moves the caret to document line `line` and centres it in the view.
    void ComJumpClick(int line);
    // Rebuilds the comment jump list of the current document.
    void BuildComJumpList();

    // The conversions: the selection (or, with nothing selected, the whole
    // text) replaced by what `convert` makes of it.
    void ConvertSelection(const std::function<std::string(std::string_view)>& convert);

    // The tag-removal dialog; its run changes the whole document.
    void EditHtml1Click();

    // Code conversions of the selection to Shift_JIS.
    void mnuCodeChangeE2SClick();
    void mnuCodeChangeJ2SClick();
    void mnuCodeChangeU2SClick();

    bool MarkSet(int n) const { return marks_.at(static_cast<std::size_t>(n)); }

private:
    TMenuItem& Item(std::string_view name);
    void Changed(TMenuItem& item);
    bool ClipboardHasText();
    // Replaces the selection by what `convert` makes of it, in one change:
    // a stream by a stream, a box by a box.
    void ReplaceSelection(const std::function<std::string(std::string_view)>& convert);
    void ConvertCode(const std::function<std::string(std::string_view)>& convert);

    TTazelMain& main_;
    TMenuItem* popup_ = nullptr;
    TMenuItem* edit1_ = nullptr;
    // Whether mark n was placed through the set item n (its check mark).
    std::array<bool, kBookmarkCount> marks_{};
};

}  // namespace tazel
