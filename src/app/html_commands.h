// THtmlCommands: the HTML tag menu: tag insertion, document templates and head elements, as menu commands of the main window.
#pragma once

namespace tazel {

class TMenuItem;
class TTazelMain;

class THtmlCommands {
public:
    explicit THtmlCommands(TTazelMain& main) : main_(main) {}
    THtmlCommands(const THtmlCommands&) = delete;
    THtmlCommands& operator=(const THtmlCommands&) = delete;

    // Fills "HTMLタグ挿入(&T)" (HTMLTag1).
    void BuildMenu(TMenuItem& htmlTag1);
    // The start-up step of this menu (the base-tag template, the headings).
    void FormCreate();

private:
    [[maybe_unused]] TTazelMain& main_;
};

}  // namespace tazel
