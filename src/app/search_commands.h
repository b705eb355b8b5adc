// TSearchCommands: the Search menu: find, replace, the comment finder, go-to-line and grep, as menu commands of the main window.
#pragma once

namespace tazel {

class TMenuItem;
class TTazelMain;

class TSearchCommands {
public:
    explicit TSearchCommands(TTazelMain& main) : main_(main) {}
    TSearchCommands(const TSearchCommands&) = delete;
    TSearchCommands& operator=(const TSearchCommands&) = delete;

    // Fills "検索(&S)" (Find1).
    void BuildMenu(TMenuItem& find1);
    // A new or freshly loaded document.
    void DocumentReset();
    // The start-up step of this menu.
    void FormCreate();

private:
    [[maybe_unused]] TTazelMain& main_;
};

}  // namespace tazel
