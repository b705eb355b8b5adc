// TMacroCommands: macros as commands of the main window. It owns the macro
// interpreter and its bindings to the editor, adds "マクロ読み込み(&L)..."
// and "マクロ実行(&E)" to the Option menu, runs the macro list dialog (with
// the question about a missing MACRO folder), loads and runs macros, and
// stops a running macro when Escape reaches the editor.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <string_view>

#include "macro/macro_interpreter.h"

namespace tazel {

class TMacroBindings;
class TMenuItem;
class TTazelMain;

// Panel 0 while a macro runs; the panel is emptied again when the run ends.
inline constexpr std::string_view kMacroRunningText = "マクロを実行中です (Escで中止)";
inline constexpr std::string_view kNoMacroFolderText =
    "フォルダMACROがありません。\r\nフォルダMACROをTazel.exeのあるフォルダ内に作りますか？";

// A macro run's error as the window shows it (the message, then the line
// and column in the macro file) with the message alone beside it, for
// tazel-cli whose output keeps its fixed form.
class EMacroRunError : public std::runtime_error {
public:
    EMacroRunError(const std::string& shown, std::string message)
        : std::runtime_error(shown), message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

class TMacroCommands {
public:
    explicit TMacroCommands(TTazelMain& main);
    ~TMacroCommands();
    TMacroCommands(const TMacroCommands&) = delete;
    TMacroCommands& operator=(const TMacroCommands&) = delete;

    // Adds the macro items at their place in "オプション(&O)".
    void AddMenuItems(TMenuItem& option1);
    // The start-up step of macros: the host declarations are still to be made.
    void FormCreate();
    // Escape in the editor: stops a running macro.
    void EscapePressed();
    // The window closes: a macro still running is stopped, as a paused one
    // would otherwise keep the program alive with no window to press Escape in.
    void FormClose();
    bool Running() const;

    // "マクロ読み込み(&L)...": the macro list dialog.
    void MacOpen1Click();
    // "マクロ実行(&E)": runs the macro loaded last.
    void MacExe1Click();

    // Makes the host declarations and objects if they are not made yet.
    void DeclareHost();
    // Loads a macro file (its code recognised as a document's) as the source
    // to run, and enables "マクロ実行(&E)".
    void LoadMacro(const std::string& path);
    // Runs the loaded source. A macro error leaves as std::runtime_error
    // with the message in UTF-8; the document keeps what the macro did.
    void RunMacro();

    // The folder of macro files beside the program, with a trailing "/".
    std::string MacroFolder() const;
    // The program a macro is edited in ("マクロの編集"): the running program
    // unless set.
    std::string ProgramFile;
    // The command line that opens `macroPath` in a second copy of the program.
    std::string EditCommandLine(const std::string& macroPath) const;

    TMacroInterpreter& Interpreter() noexcept { return interpreter_; }
    TMacroBindings& Bindings();

private:
    void ConnectHost();

    TTazelMain& main_;
    TMacroInterpreter interpreter_;
    // Made on first use: the editor control is not there yet while the main
    // window builds its command objects.
    std::unique_ptr<TMacroBindings> bindings_;
    bool needDeclare_ = true;
    TMenuItem* macExe1_ = nullptr;
};

}  // namespace tazel
