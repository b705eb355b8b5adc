// TMacroCommands: macros: the macro dialog, running a macro, and the editor bindings, as menu commands of the main window.
#pragma once

namespace tazel {

class TMenuItem;
class TTazelMain;

class TMacroCommands {
public:
    explicit TMacroCommands(TTazelMain& main) : main_(main) {}
    TMacroCommands(const TMacroCommands&) = delete;
    TMacroCommands& operator=(const TMacroCommands&) = delete;

    // Adds the macro items at their place in "オプション(&O)".
    void AddMenuItems(TMenuItem& option1);
    // The start-up step of macros.
    void FormCreate();
    // Escape in the editor: stops a running macro.
    void EscapePressed();
    bool Running() const;

private:
    [[maybe_unused]] TTazelMain& main_;
};

}  // namespace tazel
