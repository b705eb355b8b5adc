// Fuzz target for the macro language: the tokenizer and literal values over
// arbitrary bytes, then a run of the bytes as a program against a host with
// procedures, functions and objects. A step budget ends runaway loops; Exec,
// Shell and Sleep are stubbed so nothing outside the process happens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "macro/macro_interpreter.h"
#include "macro/macro_parser.h"

using namespace tazel;

namespace {

const char* const kHostDeclarations[] = {
    "procedure Clear;Index $0200;",
    "procedure Print(S:String);Index $0202;",
    "procedure SetRowCol(Row,Col:Integer);Index $0211;",
    "function GetRow:Integer;Index $0302;",
    "function GetSelText:String;Index $0400;",
    "function Half(X:Real):Real;Index $0500;",
    "function Fails(N:Integer):Integer;Index $0666;",
};

void ExerciseTokens(std::string_view text) {
    int guard = 0;
    for (TMacroParser p(text); p.Kind() != ptEnd && guard < 100000; p.Advance(), ++guard) {
        std::int64_t v = 0;
        switch (p.Kind()) {
        case ptString: (void)DecodeStringToken(p.TokenText()); break;
        case ptInteger: (void)IntegerTokenValue(p.TokenText(), v); break;
        case ptReal: (void)MacroFloatToStr(RealTokenValue(p.TokenText())); break;
        default: break;
        }
        (void)p.UpperToken();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ExerciseTokens(text);

    TMacroInterpreter z;
    z.Define = {"tazel2"};
    z.SetSourceText(text);
    // An input whose first byte is odd also offers its first line as a host
    // prototype, so declarations get fuzzed too.
    if (size > 0 && (data[0] & 1) && !z.Source.empty()) z.DeclarePrototype.push_back(z.Source.front());
    for (const char* decl : kHostDeclarations) z.DeclarePrototype.emplace_back(decl);
    try {
        z.AddIntObject("Col", 0x500, false);
        z.AddStrObject("SelText", 0x601, false);
        z.AddIntObject("Locked", 0x502, true);
    } catch (const EMacroError&) {
    }

    int steps = 0;
    z.StepProc = [&] { return ++steps < 2000; };
    z.MaxStringLength = 1 << 14;
    z.ProcessMessages = [] {};
    z.PauseProc = [&] { z.Stop(); };
    z.SleepProc = [](std::int64_t) {};
    z.ExecProc = [](const std::string&, const std::string&, bool) -> std::int64_t { return 0; };
    z.ShellProc = [](const std::string&, const std::string&) -> std::int64_t { return 2; };
    std::string document = "text";
    std::int64_t col = 0;
    z.ProcParam = [&](const std::string&, int index, const TMacroArgs& args, int& err) {
        if (index == 0x0202 && !args.empty() && document.size() < 4096) document += args[0].Value.Str;
        if (index == 0x0200) document.clear();
        err = 0;
    };
    z.IntFuncParam = [&](const std::string&, int index, const TMacroArgs& args, int& err, std::int64_t& result) {
        if (index == 0x0666) err = args.empty() ? -1 : static_cast<int>(args[0].Value.Int & 3);
        result = static_cast<std::int64_t>(document.size());
    };
    z.RealFuncParam = [](const std::string&, int, const TMacroArgs& args, int&, double& result) {
        result = args.empty() ? 0 : args[0].Value.Real / 2;
    };
    z.StrFuncParam = [&](const std::string&, int, const TMacroArgs&, int&, std::string& result) { result = document; };
    z.IntObjParam = [&](const std::string&, int index, std::uint8_t mode, int& err, std::int64_t& value) {
        if (index == 0x502) err = -1;
        if (mode == TMacroInterpreter::GS_Get) value = col;
        else col = value;
    };
    z.StrObjParam = [&](const std::string&, int, std::uint8_t mode, int&, std::string& value) {
        if (mode == TMacroInterpreter::GS_Get) value = document;
        else if (value.size() < 4096) document = value;
    };
    z.ErrorProc = [](int code, std::string& message) {
        if (code == -1) message = "host error";
    };
    try {
        z.Execute();
    } catch (const EMacroError&) {
    }
    // A second run on the same interpreter starts from a clean state.
    steps = 0;
    try {
        z.Execute();
    } catch (const EMacroError&) {
    }
    return 0;
}
