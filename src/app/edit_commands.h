// TEditCommands: the Edit menu, the editor's popup menu, bookmarks and the text conversions, as menu commands of the main window.
#pragma once

namespace tazel {

class TMenuItem;
class TTazelMain;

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
    // The start-up step of this menu.
    void FormCreate();

private:
    [[maybe_unused]] TTazelMain& main_;
};

}  // namespace tazel
