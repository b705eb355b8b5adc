// TMacroBindings: the macro interpreter bound to the main window's editor.
// It declares the host procedures, functions and objects a macro uses to read
// and change the editor, answers the interpreter's host events on the editor
// control, and adds "tazel2" to the names IsDefine knows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "macro/macro_interpreter.h"

namespace tazel {

class TEditor;
class TEditorView;

// Host routine and object numbers.
namespace macro_index {
inline constexpr int Clear = 0x0200;
inline constexpr int SetSelText = 0x0202;  // also Print
inline constexpr int SetCol = 0x0203;
inline constexpr int SetRow = 0x0204;
inline constexpr int SetSelLength = 0x0205;
inline constexpr int SetSelStart = 0x0206;
inline constexpr int Sort = 0x0207;
inline constexpr int SetFocus = 0x0209;
inline constexpr int SetRowCol = 0x0211;
inline constexpr int DeleteRow = 0x0212;
inline constexpr int BeginUpdate = 0x0213;
inline constexpr int EndUpdate = 0x0214;
inline constexpr int ColCount = 0x0300;
inline constexpr int GetCol = 0x0301;
inline constexpr int GetRow = 0x0302;
inline constexpr int GetSelLength = 0x0303;
inline constexpr int GetSelStart = 0x0304;
inline constexpr int RowCount = 0x0305;
inline constexpr int GetSelText = 0x0400;
inline constexpr int TokenString = 0x0401;
inline constexpr int Han2Zen = 0x0402;
inline constexpr int Zen2Han = 0x0403;
inline constexpr int StringReplace = 0x0406;
inline constexpr int GetEditorText = 0x0407;
inline constexpr int ExpandTab = 0x0408;
inline constexpr int StringOfChar = 0x0409;
inline constexpr int ObjCol = 0x0500;
inline constexpr int ObjRow = 0x0501;
inline constexpr int ObjSelLength = 0x0502;
inline constexpr int ObjSelStart = 0x0503;
inline constexpr int ObjTabSpaceCount = 0x0504;
inline constexpr int ObjTopCol = 0x0505;
inline constexpr int ObjTopRow = 0x0506;
inline constexpr int ObjWordWrap = 0x0507;
inline constexpr int ObjWrapByte = 0x0508;
inline constexpr int ObjClipboard = 0x0600;
inline constexpr int ObjSelText = 0x0601;
}  // namespace macro_index

// The host prototypes, in the order they are declared.
const std::vector<std::string>& MacroHostDeclarations();
// The name macros ask IsDefine about to learn they run in this editor.
inline constexpr std::string_view kMacroDefineName = "tazel2";

class TMacroBindings {
public:
    // `view` gives the visible columns and rows; `setFocus` gives the editor
    // the input focus (both may be empty/null).
    TMacroBindings(TMacroInterpreter& interpreter, TEditor& editor, TEditorView* view, std::function<void()> setFocus);
    ~TMacroBindings();
    TMacroBindings(const TMacroBindings&) = delete;
    TMacroBindings& operator=(const TMacroBindings&) = delete;

    // Declares the host routines and objects and "tazel2", once; later calls
    // do nothing.
    void Declare();
    bool Declared() const noexcept { return declared_; }
    // After a run however it ended: closes the document updates the macro
    // opened with BeginUpdate and left open (an error between BeginUpdate
    // and EndUpdate would otherwise leave the editor never repainting).
    void FinishRun();

    // The width conversions of the edit menu (half to full width and back).
    std::function<std::string(std::string_view)> HalfToFull;
    std::function<std::string(std::string_view)> FullToHalf;

    // The interpreter's host events.
    void Procedure(const std::string& ProcName, int Index, const TMacroArgs& Argument, int& Err_CD);
    void IntFunction(const std::string& FuncName, int Index, const TMacroArgs& Argument, int& Err_CD,
                         std::int64_t& ResultValue);
    void StrFunction(const std::string& FuncName, int Index, const TMacroArgs& Argument, int& Err_CD,
                         std::string& ResultValue);
    void IntObject(const std::string& ObjName, int Index, std::uint8_t GS_Mode, int& Err_CD,
                        std::int64_t& Value);
    void StrObject(const std::string& ObjName, int Index, std::uint8_t GS_Mode, int& Err_CD,
                        std::string& Value);
    static void ErrorMessage(int Error_CD, std::string& Err_Message);

private:
    TMacroInterpreter& interpreter_;
    TEditor& editor_;
    TEditorView* view_;
    std::function<void()> setFocus_;
    bool declared_ = false;
    int openUpdates_ = 0;
};

}  // namespace tazel
