// TMacroInterpreter: the macro interpreter. It owns the symbol and prototype
// tables and the built-in routines, and runs a program by reading its text
// directly (each statement list is cut into statements, and each statement
// and expression is tokenized again whenever it runs). Everything a macro
// does beyond the built-ins it asks of its host through the events below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "macro/macro_error.h"
#include "macro/macro_parser.h"

namespace tazel {

enum class TMacroType : std::uint8_t { Integer = 0, Real = 1, String = 2 };

// A value cell: the type and the value of that type.
struct TMacroValue {
    TMacroType Type = TMacroType::Integer;
    std::int64_t Int = 0;
    double Real = 0;
    std::string Str;

    static TMacroValue Zero(TMacroType type) {
        TMacroValue v;
        v.Type = type;
        return v;
    }
};

// One parameter of a call as the host sees it: the parameter's name (upper
// case) and its value.
struct TMacroArg {
    std::string Name;
    TMacroValue Value;
};
using TMacroArgs = std::vector<TMacroArg>;

struct TMacroSymbol {
    std::string Name;
    bool Persistent = false;  // survives Execute (constants and host objects)
    bool ReadOnly = false;
    bool IsObject = false;  // the value lives in the host
    TMacroValue Value;
    int ObjIndex = 0;
};

struct TMacroParam {
    std::string Name;
    TMacroType Type = TMacroType::Integer;
};

struct TMacroPrototype {
    std::string Name;  // upper case
    bool BuiltIn = false;
    bool IsFunction = false;
    int Index = 0;
    std::vector<TMacroParam> Params;
    TMacroType ResultType = TMacroType::Integer;
};

// Case-insensitive ordering of names (names are identifiers, so ASCII folding
// is the whole story); transparent so lookups need no copy of the token.
struct TMacroNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// The button a message box answers when nobody is there to press one: its
// default button (MB_DEFBUTTON1..3 of the button set in the low bits).
int DefaultMessageBoxAnswer(int flags);

class TMacroInterpreter {
public:
    using TProcParam = std::function<void(const std::string& ProcName, int Index,
                                          const TMacroArgs& Argument, int& Err_CD)>;
    using TIntFuncParam = std::function<void(const std::string& FuncName, int Index,
                                             const TMacroArgs& Argument, int& Err_CD,
                                             std::int64_t& ResultValue)>;
    using TRealFuncParam = std::function<void(const std::string& FuncName, int Index,
                                              const TMacroArgs& Argument, int& Err_CD,
                                              double& ResultValue)>;
    using TStrFuncParam = std::function<void(const std::string& FuncName, int Index,
                                             const TMacroArgs& Argument, int& Err_CD,
                                             std::string& ResultValue)>;
    using TErrorProc = std::function<void(int Error_CD, std::string& Err_Message)>;
    using TIntObjParam = std::function<void(const std::string& ObjName, int Index, std::uint8_t GS_Mode,
                                            int& Err_CD, std::int64_t& Value)>;
    using TRealObjParam = std::function<void(const std::string& ObjName, int Index, std::uint8_t GS_Mode,
                                             int& Err_CD, double& Value)>;
    using TStrObjParam = std::function<void(const std::string& ObjName, int Index, std::uint8_t GS_Mode,
                                            int& Err_CD, std::string& Value)>;
    using TPauseProc = std::function<void()>;

    static constexpr std::uint8_t GS_Get = 0;
    static constexpr std::uint8_t GS_Set = 1;
    // How deep statements and expressions may nest before the run stops with
    // an error instead of exhausting the stack.
    static constexpr int MaxNesting = 200;

    TMacroInterpreter();

    // Names IsDefine answers true for.
    std::vector<std::string> Define;
    // The macro program, one line per entry.
    std::vector<std::string> Source;
    // One host prototype per line ("procedure Name(A:Integer);Index $0200;").
    std::vector<std::string> DeclarePrototype;

    // Host events.
    TProcParam ProcParam;
    TIntFuncParam IntFuncParam;
    TRealFuncParam RealFuncParam;
    TStrFuncParam StrFuncParam;
    TErrorProc ErrorProc;
    TIntObjParam IntObjParam;
    TRealObjParam RealObjParam;
    TStrObjParam StrObjParam;
    TPauseProc PauseProc;

    // What the platform does for the interpreter. The GUI wires
    // ProcessMessages to its event processing (so Escape can reach Stop);
    // every other hook has a working default when left empty.
    std::function<void()> ProcessMessages;
    // Called before every statement and every loop pass; answering false
    // stops the run as Stop does. A budget for runs nobody watches.
    std::function<bool()> StepProc;
    std::function<void(std::int64_t milliseconds)> SleepProc;
    // Answers the text entered, or the default when the user cancels.
    std::function<std::string(const std::string& caption, const std::string& prompt,
                              const std::string& defaultText)>
        InputBoxProc;
    std::function<int(const std::string& text, const std::string& caption, int flags)> MessageBoxProc;
    // Exec: start Path with CmdLine's words as arguments; wait and answer the
    // exit code, or answer -1 at once; 0 when it cannot start.
    std::function<std::int64_t(const std::string& path, const std::string& cmdLine, bool wait)> ExecProc;
    // Shell: open Path with the desktop's "open" action; above 32 on success.
    std::function<std::int64_t(const std::string& path, const std::string& cmdLine)> ShellProc;
    // Longest String a run may build; longer ones stop it with an error.
    std::size_t MaxStringLength = std::size_t{1} << 30;

    // Runs Source. Errors leave as EMacroError.
    void Execute();
    // Ends a run in progress: the run stops with "実行を中断しました" as soon
    // as control is back in the interpreter (after the host's message
    // processing, at the next statement or in Pause). Throwing from here
    // would have to cross the toolkit's event loop, which it must not.
    void Stop();
    bool Running() const noexcept { return running_; }
    bool Stopped() const noexcept { return stopped_; }
    bool Paused() const noexcept { return paused_; }

    void AddIntObject(const std::string& name, int index, bool readOnly);
    void AddStrObject(const std::string& name, int index, bool readOnly);
    void AddRealObject(const std::string& name, int index, bool readOnly);

    // Sets Source from a whole text (lines end at CR LF, CR or LF).
    void SetSourceText(std::string_view text);

    const TMacroSymbol* FindSymbol(std::string_view name) const;
    const TMacroPrototype* FindProcedure(std::string_view name) const;
    const TMacroPrototype* FindFunction(std::string_view name) const;
    // Adds a routine to the built-in table (it survives runs). Only indexes
    // the interpreter implements do anything; others fail when called.
    void DeclareBuiltIn(const std::string& declaration);

private:
    friend class TMacroDepthGuard;
    using SymbolTable = std::map<std::string, TMacroSymbol, TMacroNameLess>;
    using PrototypeTable = std::map<std::string, TMacroPrototype, TMacroNameLess>;

    void AddSymbol(TMacroSymbol symbol);
    void DeclareRoutine(std::string_view declaration, bool builtIn);
    TMacroSymbol* LookupSymbol(std::string_view name);
    const TMacroPrototype* LookupRoutine(std::string_view name) const;
    void ReadDeclarations(TMacroParser& p);

    // Statements.
    void RunList(std::string_view text);
    void RunStatement(std::string_view text);
    void RunStatementHere(std::string_view text);
    void ExecuteProgram();
    // Marks `text` (a slice of the prepared program) as the place being run.
    void SetPlace(std::string_view text) noexcept;
    void LocateError(EMacroError& e) const;
    void RunAssignment(TMacroSymbol& symbol, TMacroParser& p);
    void RunIf(std::string_view text, TMacroParser& p);
    void RunFor(std::string_view text, TMacroParser& p);
    void RunWhile(std::string_view text, TMacroParser& p);
    void RunRepeat(std::string_view text, TMacroParser& p);
    void RunCase(std::string_view text, TMacroParser& p);
    bool LabelListMatches(std::string_view labels, std::int64_t selector);
    bool ExitPending() const noexcept { return breakFlag_ || continueFlag_ || exitFlag_; }

    // Expressions.
    TMacroType FirstTokenType(const TMacroParser& p) const;
    TMacroValue Evaluate(TMacroType type, TMacroParser& p);
    std::int64_t EvalIntExpr(TMacroParser& p);
    double EvalRealExpr(TMacroParser& p);
    std::int64_t EvalIntRel(TMacroParser& p);
    std::int64_t EvalIntSum(TMacroParser& p);
    std::int64_t EvalIntProduct(TMacroParser& p);
    std::int64_t EvalIntFactor(TMacroParser& p);
    double EvalRealRel(TMacroParser& p);
    double EvalRealSum(TMacroParser& p);
    double EvalRealProduct(TMacroParser& p);
    double EvalRealFactor(TMacroParser& p);
    std::string EvalStrRel(TMacroParser& p);
    std::string EvalStrRelFrom(std::string left, TMacroParser& p);
    void EvalStrSumTail(std::string& acc, TMacroParser& p);
    std::string EvalStrFactor(TMacroParser& p);
    void AppendChecked(std::string& acc, std::string_view tail) const;

    // Values of symbols, objects and calls.
    const TMacroValue& ReadSymbol(TMacroSymbol& symbol);
    void WriteSymbol(TMacroSymbol& symbol, TMacroValue value);
    TMacroValue CallRoutine(const TMacroPrototype& proto, TMacroParser& p);
    void Invoke(const TMacroPrototype& proto, const TMacroArgs& args, TMacroValue& result);
    void CallBuiltIn(const TMacroPrototype& proto, const TMacroArgs& args, TMacroValue& result);
    [[noreturn]] void RaiseHostError(int code);
    static std::int64_t RealToInt(double value);

    // Run control.
    void PumpMessages();
    void Step();
    void CheckStopped() const;
    void DoPause();

    SymbolTable symbols_;
    PrototypeTable procedures_;
    PrototypeTable functions_;
    std::string program_;  // the prepared text of the current run
    std::vector<TMacroTokenOrigin> origins_;  // where program_'s tokens came from
    std::size_t place_ = std::string_view::npos;  // offset in program_ being run
    bool running_ = false;
    bool stopped_ = false;
    bool paused_ = false;
    bool breakFlag_ = false;
    bool continueFlag_ = false;
    bool exitFlag_ = false;
    int depth_ = 0;
};

}  // namespace tazel
