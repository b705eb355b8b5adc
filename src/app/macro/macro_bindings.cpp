// The macro interpreter bound to the main window's editor: host declarations
// and the host events acting on the editor control.
#include "app/macro/macro_bindings.h"

#include <algorithm>
#include <limits>

#include "app/edit/text_operations.h"
#include "app/wrap_progress.h"
#include "editor/editor.h"
#include "editor/editor_view.h"
#include "editor/wrap_option.h"
#include "platform/cp932.h"

namespace tazel {
namespace {

// Clamps a macro's 64-bit integer into int range for the editor setters. For example, 2^40 becomes
// INT_MAX and -2^40 becomes INT_MIN.
int ToInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A missing argument reads as 0.
std::int64_t IntArg(const TMacroArgs& a, std::size_t i) { return i < a.size() ? a[i].Value.Int : 0; }
// A missing argument reads as the empty string. The static gives the returned reference a lifetime
// beyond the call.
const std::string& StrArg(const TMacroArgs& a, std::size_t i) {
    static const std::string empty;
    return i < a.size() ? a[i].Value.Str : empty;
}

}  // namespace

// Print and SetSelText share index $0202, so Print inserts its text the way SetSelText does. The
// indexes here must match the cases in Procedure, IntFunction and StrFunction.
const std::vector<std::string>& MacroHostDeclarations() {
    static const std::vector<std::string> list = {
        "procedure Clear;Index $0200;",
        "procedure Print(S:String);Index $0202;",
        "procedure SetSelText(S:String);Index $0202;",
        "procedure SetCol(Col:Integer);Index $0203;",
        "procedure SetRow(Row:Integer);Index $0204;",
        "procedure SetSelLength(sLen:Integer);Index $0205;",
        "procedure SetSelStart(sLen:Integer);Index $0206;",
        "procedure Sort;Index $0207;",
        "procedure SetFocus;Index $0209;",
        "procedure SetRowCol(Row,Col:Integer);Index $0211;",
        "procedure DeleteRow(Row:Integer);Index $0212;",
        "procedure BeginUpdate;Index $0213;",
        "procedure EndUpdate;Index $0214;",
        "function ColCount:Integer;Index $0300;",
        "function GetCol:Integer;Index $0301;",
        "function GetRow:Integer;Index $0302;",
        "function GetSelLength:Integer;Index $0303;",
        "function GetSelStart:Integer;Index $0304;",
        "function RowCount:Integer;Index $0305;",
        "function GetSelText:String;Index $0400;",
        "function TokenString:String;Index $0401;",
        "function Han2Zen(S:String):String;Index $0402;",
        "function Zen2Han(S:String):String;Index $0403;",
        "function StringReplace(S,OldPattern,NewPattern:String;Flag:Integer):String;Index $0406;",
        "function GetEditorText:String;Index $0407;",
        "function ExpandTab(S:String):String;Index $0408;",
        "function StringOfChar(S:String;Count:Integer):String;Index $0409;",
    };
    return list;
}

TMacroBindings::TMacroBindings(TMacroInterpreter& interpreter, TEditor& editor, TEditorView* view,
                               std::function<void()> setFocus)
    : interpreter_(interpreter), editor_(editor), view_(view), setFocus_(std::move(setFocus)) {
    // Each host event is a lambda capturing this, so the interpreter calls into this object until
    // the destructor clears them.
    interpreter_.ProcParam = [this](const std::string& n, int i, const TMacroArgs& a, int& e) { Procedure(n, i, a, e); };
    interpreter_.IntFuncParam = [this](const std::string& n, int i, const TMacroArgs& a, int& e, std::int64_t& r) {
        IntFunction(n, i, a, e, r);
    };
    interpreter_.StrFuncParam = [this](const std::string& n, int i, const TMacroArgs& a, int& e, std::string& r) {
        StrFunction(n, i, a, e, r);
    };
    interpreter_.IntObjParam = [this](const std::string& n, int i, std::uint8_t m, int& e, std::int64_t& v) {
        IntObject(n, i, m, e, v);
    };
    interpreter_.StrObjParam = [this](const std::string& n, int i, std::uint8_t m, int& e, std::string& v) {
        StrObject(n, i, m, e, v);
    };
    // ErrorMessage is static and needs no object, so a plain function pointer is stored.
    interpreter_.ErrorProc = &TMacroBindings::ErrorMessage;
}

// Clears every hook the constructor installed, so the interpreter can no longer call into a
// destroyed object.
TMacroBindings::~TMacroBindings() {
    interpreter_.ProcParam = nullptr;
    interpreter_.IntFuncParam = nullptr;
    interpreter_.StrFuncParam = nullptr;
    interpreter_.IntObjParam = nullptr;
    interpreter_.StrObjParam = nullptr;
    interpreter_.ErrorProc = nullptr;
}

void TMacroBindings::Declare() {
    // Guards against appending the prototypes, objects and define name to the interpreter a second
    // time.
    if (declared_) return;
    for (const std::string& d : MacroHostDeclarations()) interpreter_.DeclarePrototype.push_back(d);
    // Each object's index must match a case in IntObject or StrObject; an unmatched index yields
    // error code -1 there.
    interpreter_.AddIntObject("Col", macro_index::ObjCol, false);
    interpreter_.AddIntObject("Row", macro_index::ObjRow, false);
    interpreter_.AddIntObject("SelLength", macro_index::ObjSelLength, false);
    interpreter_.AddIntObject("SelStart", macro_index::ObjSelStart, false);
    interpreter_.AddIntObject("TabSpaceCount", macro_index::ObjTabSpaceCount, false);
    interpreter_.AddIntObject("TopCol", macro_index::ObjTopCol, false);
    interpreter_.AddIntObject("TopRow", macro_index::ObjTopRow, false);
    interpreter_.AddIntObject("WordWrap", macro_index::ObjWordWrap, false);
    interpreter_.AddIntObject("WrapByte", macro_index::ObjWrapByte, false);
    interpreter_.AddStrObject("Clipboard", macro_index::ObjClipboard, false);
    interpreter_.AddStrObject("SelText", macro_index::ObjSelText, false);
    interpreter_.Define.emplace_back(kMacroDefineName);
    declared_ = true;
}

void TMacroBindings::FinishRun() {
    // Ends one update for each BeginUpdate the macro left open and leaves the count at zero. A
    // second call does nothing.
    for (; openUpdates_ > 0; --openUpdates_) editor_.Lines().EndUpdate();
}

void TMacroBindings::Procedure(const std::string&, int Index, const TMacroArgs& Argument, int& Err_CD) {
    // Cleared first so every handled case reports success. The default case sets -1, which
    // ErrorMessage turns into the internal-error text.
    Err_CD = 0;
    namespace ix = macro_index;
    switch (Index) {
    case ix::Clear: editor_.Lines().Clear(); return;
    case ix::SetSelText: SetSelTextByMode(editor_, StrArg(Argument, 0)); return;
    // Row and column setters take int, so values are clamped. SetSelLength and SetSelStart take
    // the 64-bit value unchanged.
    case ix::SetCol: editor_.SetCol(ToInt(IntArg(Argument, 0))); return;
    case ix::SetRow: editor_.SetRow(ToInt(IntArg(Argument, 0))); return;
    case ix::SetSelLength: editor_.SetSelLength(IntArg(Argument, 0)); return;
    case ix::SetSelStart: editor_.SetSelStart(IntArg(Argument, 0)); return;
    case ix::Sort: SortEditorLines(editor_); return;
    case ix::SetFocus:
        // Does nothing when no focus callback was given.
        if (setFocus_) setFocus_();
        return;
    case ix::SetRowCol: editor_.SetRowCol(ToInt(IntArg(Argument, 0)), ToInt(IntArg(Argument, 1))); return;
    case ix::DeleteRow: editor_.DeleteRow(ToInt(IntArg(Argument, 0))); return;
    case ix::BeginUpdate:
        editor_.Lines().BeginUpdate();
        // Counted so that EndUpdate and FinishRun close only the updates this macro opened.
        ++openUpdates_;
        return;
    case ix::EndUpdate:
        // Only what the macro opened: it must not end an update of the program's own.
        if (openUpdates_ > 0) {
            --openUpdates_;
            editor_.Lines().EndUpdate();
        }
        return;
    default: Err_CD = -1; return;
    }
}

void TMacroBindings::IntFunction(const std::string&, int Index, const TMacroArgs&, int& Err_CD,
                                     std::int64_t& ResultValue) {
    Err_CD = 0;
    namespace ix = macro_index;
    switch (Index) {
    // Without a view there is no visible width, and the answer is 0.
    case ix::ColCount: ResultValue = view_ ? view_->VisibleCols() : 0; return;
    case ix::GetCol: ResultValue = editor_.Col(); return;
    case ix::GetRow: ResultValue = editor_.Row(); return;
    case ix::GetSelLength: ResultValue = editor_.SelLength(); return;
    case ix::GetSelStart: ResultValue = editor_.SelStart(); return;
    // Without a view the row count falls back to the editor's own visible rows.
    case ix::RowCount: ResultValue = view_ ? view_->VisibleRows() : editor_.VisibleRows(); return;
    default: Err_CD = -1; return;
    }
}

void TMacroBindings::StrFunction(const std::string&, int Index, const TMacroArgs& Argument, int& Err_CD,
                                     std::string& ResultValue) {
    Err_CD = 0;
    namespace ix = macro_index;
    // The interpreter's bound on string length, applied to every result below and to
    // StringOfChar's output.
    const std::size_t limit = interpreter_.MaxStringLength;
    switch (Index) {
    case ix::GetSelText: ResultValue = editor_.SelText(); break;
    case ix::TokenString: ResultValue = editor_.TokenAtCaret(); break;
    // Without a converter the argument comes back unchanged. The same holds for Zen2Han.
    case ix::Han2Zen: ResultValue = HalfToFull ? HalfToFull(StrArg(Argument, 0)) : StrArg(Argument, 0); break;
    case ix::Zen2Han: ResultValue = FullToHalf ? FullToHalf(StrArg(Argument, 0)) : StrArg(Argument, 0); break;
    case ix::StringReplace: {
        // Flag 1 sets the first boolean option of ReplaceText, 2 the second, and 3 both. Any other
        // value, such as 0 or 4, sets neither.
        const std::int64_t flag = IntArg(Argument, 3);
        ResultValue = ReplaceText(StrArg(Argument, 0), StrArg(Argument, 1), StrArg(Argument, 2),
                                  flag == 1 || flag == 3, flag == 2 || flag == 3);
        break;
    }
    case ix::GetEditorText: ResultValue = editor_.Lines().Text(); break;
    case ix::ExpandTab: ResultValue = ExpandTabLines(editor_, StrArg(Argument, 0)); break;
    case ix::StringOfChar:
        try {
            // A request longer than the limit raises length_error, reported to the macro as a
            // string-too-long error.
            ResultValue = RepeatFirstByte(StrArg(Argument, 0), IntArg(Argument, 1), limit);
        } catch (const std::length_error&) {
            throw EMacroError(TMacroMsg::StringTooLong);
        }
        break;
    // An unknown index returns before the length check, leaving ResultValue as it was.
    default: Err_CD = -1; return;
    }
    // The interpreter bounds the strings a macro builds; results made here
    // (a replace-all, expanded tabs) are bounded the same way.
    if (ResultValue.size() > limit) throw EMacroError(TMacroMsg::StringTooLong);
}

void TMacroBindings::IntObject(const std::string&, int Index, std::uint8_t GS_Mode, int& Err_CD,
                                    std::int64_t& Value) {
    Err_CD = 0;
    namespace ix = macro_index;
    // Any mode other than GS_Get is treated as a set.
    const bool get = GS_Mode == TMacroInterpreter::GS_Get;
    switch (Index) {
    case ix::ObjCol:
        if (get) Value = editor_.Col();
        else editor_.SetCol(ToInt(Value));
        return;
    case ix::ObjRow:
        if (get) Value = editor_.Row();
        else editor_.SetRow(ToInt(Value));
        return;
    case ix::ObjSelLength:
        if (get) Value = editor_.SelLength();
        else editor_.SetSelLength(Value);
        return;
    case ix::ObjSelStart:
        if (get) Value = editor_.SelStart();
        else editor_.SetSelStart(Value);
        return;
    case ix::ObjTabSpaceCount:
        if (get) Value = editor_.Caret().TabSpaceCount();
        else editor_.Caret().SetTabSpaceCount(ToInt(Value));
        return;
    case ix::ObjTopCol:
        if (get) Value = editor_.TopCol();
        else editor_.SetTopCol(ToInt(Value));
        return;
    case ix::ObjTopRow:
        if (get) Value = editor_.TopRow();
        else editor_.SetTopRow(ToInt(Value));
        return;
    case ix::ObjWordWrap:
        // Reads as -1 when wrapping is on and 0 when off. Setting it takes any nonzero value as
        // on.
        if (get) Value = editor_.Document().WordWrap() ? -1 : 0;
        else
            try {
                // Rewrapping can be stopped with Escape. The exception is swallowed so the macro
                // continues.
                editor_.Document().SetWordWrap(Value != 0);
            } catch (const EWrapStopped&) {
                // Stopped with Escape: the document keeps its rows and mode.
            }
        return;
    case ix::ObjWrapByte:
        if (get) Value = editor_.Document().WrapOption().WrapByte();
        else
            try {
                editor_.Document().WrapOption().SetWrapByte(ToInt(Value));
            } catch (const EWrapStopped&) {
                // Likewise: the rows stay cut as they were.
            }
        return;
    default: Err_CD = -1; return;
    }
}

void TMacroBindings::StrObject(const std::string&, int Index, std::uint8_t GS_Mode, int& Err_CD,
                                    std::string& Value) {
    Err_CD = 0;
    namespace ix = macro_index;
    const bool get = GS_Mode == TMacroInterpreter::GS_Get;
    switch (Index) {
    case ix::ObjClipboard:
        // An empty clipboard, or one without text, reads as the empty string.
        if (get) Value = editor_.Clipboard().GetText().value_or(std::string());
        else editor_.Clipboard().SetText(Value, false);
        return;
    case ix::ObjSelText:
        if (get) Value = editor_.SelText();
        else SetSelTextByMode(editor_, Value);
        return;
    default: Err_CD = -1; return;
    }
}

void TMacroBindings::ErrorMessage(int Error_CD, std::string& Err_Message) {
    // Macro strings and messages are code page 932.
    static const std::string internal = Utf8ToCp932("ユーザー定義手続き/関数の内部エラーです。");
    // Only code -1, which every host event uses for an unknown index, has a message. Any other
    // code gives an empty string. The text is converted once, on first use.
    Err_Message = Error_CD == -1 ? internal : std::string();
}

}  // namespace tazel
