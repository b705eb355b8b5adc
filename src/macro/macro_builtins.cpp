// The built-in procedures and functions of the macro language.
#include <chrono>
#include <cmath>
#include <thread>

#include "macro/macro_interpreter.h"
#include "macro/process_exec.h"
#include "macro/sjis_case.h"
#include "platform/sjis.h"

namespace tazel {
namespace {

// Clamps a 1-based macro position to [lo, hi].
std::size_t Clamp(std::int64_t value, std::size_t lo, std::size_t hi) {
    // Clamp compares as signed first, so a negative or zero macro position returns lo before the
    // unsigned cast below can turn it into a huge value; for example, Copy with Start -3 and lo 1
    // gets 1.
    if (value < static_cast<std::int64_t>(lo)) return lo;
    // Here value is at least lo, which is never negative, so the cast to unsigned keeps its value.
    if (static_cast<std::uint64_t>(value) > hi) return hi;
    return static_cast<std::size_t>(value);
}

// Any byte at or below 0x20 counts as blank, which covers space and every control character; bytes
// above 0x7F are never trimmed.
std::string_view TrimLeftView(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
    return s.substr(b);
}

std::string_view TrimRightView(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
    return s.substr(0, e);
}

// 1-based position of `sub` in `s`, found only where a character starts.
std::int64_t PosOf(std::string_view sub, std::string_view s) {
    // An empty sub gives 0 (not found), not 1.
    if (sub.empty()) return 0;
    // The loop steps by CharLengthAt instead of by one byte, so a match can start only at a
    // character boundary and never inside a double-byte character.
    for (std::size_t i = 0; i + sub.size() <= s.size(); i += CharLengthAt(s, i)) {
        if (s.compare(i, sub.size(), sub) == 0) return static_cast<std::int64_t>(i) + 1;
    }
    return 0;
}

// Round half to even, independent of the floating-point environment.
double RoundHalfEven(double x) {
    // Worked cases: 2.5 gives f 2, d 0.5, even, so 2; 3.5 gives 4; -2.5 gives f -3, and fmod(-3,
    // 2) is -1, so the result is -2.
    const double f = std::floor(x);
    const double d = x - f;
    if (d > 0.5) return f + 1;
    if (d < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

}  // namespace

// Used when no MessageBoxProc is set. The low nibble picks the button set and bits 8-11 pick the
// default button. Flags 0x104 (Yes/No, second default) give IDNO. A button number above 2 falls
// back to the first button, and a set above 5 gives IDOK.
int DefaultMessageBoxAnswer(int flags) {
    enum { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},              // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},      // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},    // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},         // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},             // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},   // MB_RETRYCANCEL
    };
    const int set = flags & 0x0F;
    const int button = (flags >> 8) & 0x0F;  // MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200
    if (set > 5) return IDOK;
    return kButtons[set][button <= 2 ? button : 0];
}

void TMacroInterpreter::DoPause() {
    paused_ = true;
    if (PauseProc) PauseProc();
    if (!ProcessMessages) {
        // Nothing could ever end the pause (no user input reaches Stop), so
        // a run without message processing does not wait.
        paused_ = false;
        CheckStopped();
        return;
    }
    // The loop runs until paused_ is cleared. It checks paused_ again after pumping messages, so
    // no Step runs once it is cleared, and the 10 ms sleep keeps the wait from spinning.
    while (paused_) {
        PumpMessages();
        if (!paused_) break;
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    CheckStopped();
}

void TMacroInterpreter::CallBuiltIn(const TMacroPrototype& proto, const TMacroArgs& args, TMacroValue& result) {
    // A routine added with DeclareBuiltIn may declare fewer parameters than
    // its action reads; the missing ones read as empty and zero.
    static const TMacroValue kNone;
    // Every missing argument refers to the same default-constructed kNone.
    const auto arg = [&](std::size_t i) -> const TMacroValue& { return i < args.size() ? args[i].Value : kNone; };
    const auto str = [&](std::size_t i) -> const std::string& { return arg(i).Str; };
    const auto num = [&](std::size_t i) { return arg(i).Int; };
    const auto real = [&](std::size_t i) { return arg(i).Real; };

    switch (proto.Index) {
    case 0x0001:
        PumpMessages();
        return;
    case 0x0002: {
        // A negative duration sleeps 0 ms.
        const std::int64_t ms = num(0) > 0 ? num(0) : 0;
        if (SleepProc) SleepProc(ms);
        else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    case 0x0003:
        DoPause();
        return;
    case 0x1001: {  // Copy(S, Start, Length)
        const std::string& s = str(0);
        // Start is clamped to 1..size+1 and made 0-based, and the count is clamped to what
        // remains. For "abcde" with Start 4 and Length 10, start is 3, count is 2, and the result
        // is "de".
        const std::size_t start = Clamp(num(1), 1, s.size() + 1) - 1;
        const std::size_t count = Clamp(num(2), 0, s.size() - start);
        result.Str = s.substr(start, count);
        return;
    }
    case 0x1002: {  // Delete(S, Index, Count)
        result.Str = str(0);
        const std::int64_t index = num(1);
        // An index outside 1..size or a count of zero or less leaves the string unchanged. For
        // "abcde" with Index 2 and Count 99, four bytes go and "a" is left.
        if (index >= 1 && static_cast<std::uint64_t>(index) <= result.Str.size() && num(2) > 0) {
            const auto at = static_cast<std::size_t>(index - 1);
            result.Str.erase(at, Clamp(num(2), 0, result.Str.size() - at));
        }
        return;
    }
    case 0x1003:
        result.Str = InputBoxProc ? InputBoxProc(str(0), str(1), str(2)) : str(2);
        return;
    case 0x1004: {  // Insert(Source, S, Index)
        result.Str = str(1);
        // An index past the end appends Source. The tail is copied before resize drops it.
        const std::size_t at = Clamp(num(2), 1, result.Str.size() + 1) - 1;
        std::string tail = result.Str.substr(at);
        result.Str.resize(at);
        AppendChecked(result.Str, str(0));
        AppendChecked(result.Str, tail);
        return;
    }
    case 0x1005: result.Str = std::to_string(num(0)); return;
    case 0x1006: result.Str = SjisLowerCase(str(0)); return;
    case 0x1007: result.Str = std::string(TrimRightView(TrimLeftView(str(0)))); return;
    case 0x1008: result.Str = std::string(TrimLeftView(str(0))); return;
    case 0x1009: result.Str = std::string(TrimRightView(str(0))); return;
    case 0x100A: result.Str = SjisUpperCase(str(0)); return;
    case 0x100B: result.Str = MacroFloatToStr(real(0)); return;
    case 0x2001: result.Int = SjisCompareStr(str(0), str(1)); return;
    case 0x2002: {
        // Only a third argument of exactly -1 waits; any other value runs without waiting.
        const bool wait = num(2) == -1;
        result.Int = ExecProc ? ExecProc(str(0), str(1), wait) : ExecProcess(str(0), str(1), wait);
        return;
    }
    case 0x2003: result.Int = static_cast<std::int64_t>(str(0).size()); return;
    case 0x2004: {
        // The cast through uint32 keeps the low 32 bits of the flag value.
        const auto flags = static_cast<int>(static_cast<std::uint32_t>(num(2)));
        result.Int = MessageBoxProc ? MessageBoxProc(str(0), str(1), flags) : DefaultMessageBoxAnswer(flags);
        return;
    }
    case 0x2005: result.Int = PosOf(str(0), str(1)); return;
    case 0x2006: result.Int = ShellProc ? ShellProc(str(0), str(1)) : ShellOpen(str(0), str(1)); return;
    case 0x2007: {
        std::int64_t v = 0;
        // A string that does not parse gives 0.
        result.Int = ParseMacroInt(str(0), v) ? v : 0;
        return;
    }
    case 0x2008:
        result.Int = 0;
        // Names match without regard to case, and -1 stands for true.
        for (const std::string& name : Define) {
            if (SjisSameText(name, str(0))) result.Int = -1;
        }
        return;
    case 0x2009: result.Int = RealToInt(std::trunc(real(0))); return;
    // Round and Trunc differ only in this step: 2.5 rounds to 2, while trunc turns -2.7 into -2.
    case 0x200A: result.Int = RealToInt(RoundHalfEven(real(0))); return;
    // The fraction keeps the sign of the input: -2.75 gives -0.75.
    case 0x3001: result.Real = real(0) - std::trunc(real(0)); return;
    case 0x3002: result.Real = std::trunc(real(0)); return;
    case 0x3003: {
        double v = 0;
        result.Real = ParseMacroFloat(str(0), v) ? v : 0.0;
        return;
    }
    default: break;
    }
    // Any index without a case lands here. The message depends on whether the prototype is a
    // function or a procedure.
    throw EMacroError(proto.IsFunction ? TMacroMsg::UnknownBuiltInFunc : TMacroMsg::UnknownBuiltInProc, proto.Name);
}

}  // namespace tazel
