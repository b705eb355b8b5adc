// TMacroInterpreter: tables, run control, statements and expressions. The
// built-in routines are in macro_builtins.cpp.
#include "macro/macro_interpreter.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "macro/sjis_case.h"
#include "platform/text_lines.h"

namespace tazel {

// Counts nesting of statement lists and expression factors so that a deeply
// nested program stops with an error long before the stack runs out (the
// interpreter recurses along the program's nesting).
class TMacroDepthGuard {
public:
    // The count goes up before the limit test, and it is put back before throwing. A constructor
    // that throws never gets its destructor run, so without the decrement depth_ would stay one
    // too high for the rest of the run. For example, with depth_ already at MaxNesting, the next
    // guard makes it MaxNesting + 1, restores MaxNesting and throws TooDeep.
    explicit TMacroDepthGuard(TMacroInterpreter& z) : z_(z) {
        if (++z_.depth_ > TMacroInterpreter::MaxNesting) {
            --z_.depth_;
            throw EMacroError(TMacroMsg::TooDeep);
        }
    }
    // This runs both on a normal return and while an exception unwinds through the nested call.
    // Either way, depth_ goes back to the value it had before the guard was made.
    ~TMacroDepthGuard() { --z_.depth_; }
    // Each guard owns exactly one increment. A copy would decrement a second time and let depth_
    // drift below the true nesting.
    TMacroDepthGuard(const TMacroDepthGuard&) = delete;
    TMacroDepthGuard& operator=(const TMacroDepthGuard&) = delete;

private:
    TMacroInterpreter& z_;
};

namespace {

// The constructor hands each entry to DeclareRoutine with builtIn set, so each one must follow
// that grammar: keyword, name, optional parameter groups, a result type for functions, ";", then
// an optional Index clause. The text is upper-cased before parsing, so letter case here does not
// matter. Names must be distinct, or construction throws DuplicateRoutine. The Index value is
// stored in the prototype that Invoke passes to CallBuiltIn.
const char* const kBuiltIns[] = {
    "procedure ProcessMessages;Index $0001;",
    "procedure Sleep(Milliseconds:Integer);Index $0002;",
    "procedure Pause;Index $0003;",
    "function Copy(S:String;Start,Length:Integer):String;Index $1001;",
    "function Delete(S:String;Index,Count:Integer):String;Index $1002;",
    "function InputBox(ACaption,APrompt,ADefault:String):String;Index $1003;",
    "function Insert(Source:String;S:String;Index:Integer):String;Index $1004;",
    "function IntToStr(Value:Integer):String;Index $1005;",
    "function LowerCase(S:String):String;Index $1006;",
    "function Trim(S:String):String;Index $1007;",
    "function TrimLeft(S:String):String;Index $1008;",
    "function TrimRight(S:String):String;Index $1009;",
    "function UpperCase(S:String):String;Index $100A;",
    "function FloatToStr(Value:Real):String;Index $100B;",
    "function CompareStr(S1,S2:String):Integer;Index $2001;",
    "function Exec(Path,CmdLine:String;Wait:Integer):Integer;Index $2002;",
    "function Length(S:String):Integer;Index $2003;",
    "function MessageBox(Text,Caption:String;Flags:Integer):Integer;Index $2004;",
    "function Pos(Substr:String;S:String): Integer;Index $2005;",
    "function Shell(Path,CmdLine:String):Integer;Index $2006;",
    "function StrToInt(S: String):Integer;Index $2007;",
    "function IsDefine(S:String):Integer;Index $2008;",
    "function Trunc(X:Real):Integer;Index $2009;",
    "function Round(X:Real):Integer;Index $200A;",
    "function Frac(X:Real):Real;Index $3001;",
    "function Int(X:Real):Real;Index $3002;",
    "function StrToFloat(S:String):Real;Index $3003;",
};

enum class Nest { None, Open, Close };

// BEGIN, REPEAT and CASE open a nesting; END and UNTIL close one.
Nest NestingOf(const TMacroParser& p) {
    // Only identifier tokens count, so a quoted 'end' in a string literal never changes the
    // nesting. Switching on the length means each token is compared with at most two words.
    if (p.Kind() != ptIdent) return Nest::None;
    switch (p.TokenText().size()) {
    case 3: return p.Is("END") ? Nest::Close : Nest::None;
    case 4: return p.Is("CASE") ? Nest::Open : Nest::None;
    case 5: return p.Is("BEGIN") ? Nest::Open : (p.Is("UNTIL") ? Nest::Close : Nest::None);
    case 6: return p.Is("REPEAT") ? Nest::Open : Nest::None;
    default: return Nest::None;
    }
}

// Two-character operators such as ":=", "<=" and ".." are ptOperator2 tokens. A test for ':' or
// '<' here therefore never matches part of one.
bool IsSym(const TMacroParser& p, char c) {
    return p.Kind() == ptSymbol && p.TokenText().size() == 1 && p.TokenText()[0] == c;
}

bool IsOp2(const TMacroParser& p, std::string_view op) {
    return p.Kind() == ptOperator2 && p.TokenText() == op;
}

bool IsWord(const TMacroParser& p, std::string_view word) { return p.Kind() == ptIdent && p.Is(word); }

// Moves to the next ";" outside nesting (or the end) and answers its offset.
std::size_t ScanPiece(TMacroParser& p) {
    // Depth counts BEGIN, REPEAT and CASE, so a ";" inside them does not end the piece. For
    // example, in "if a then begin x:=1; y:=2 end; z:=3" the scan stops at the ";" before z. A
    // stray END or UNTIL is clamped at zero, so it cannot make depth negative and hide every later
    // ";".
    int depth = 0;
    for (; p.Kind() != ptEnd; p.Advance()) {
        if (depth == 0 && IsSym(p, ';')) break;
        switch (NestingOf(p)) {
        case Nest::Open: ++depth; break;
        case Nest::Close: depth = depth > 0 ? depth - 1 : 0; break;
        case Nest::None: break;
        }
    }
    // This is the offset of the ";" found, or of the end token when the text has no further
    // top-level ";".
    return p.TokenPos();
}

// Moves to `word` standing outside nesting: an END closing the block opened
// just before the scan, or the UNTIL of a REPEAT. Answers false at the end.
bool FindClosing(TMacroParser& p, std::string_view word) {
    // Example: after REPEAT in "repeat begin x:=1 end until y", BEGIN makes depth 1, END brings it
    // back to 0, and UNTIL at depth 0 matches. A closing word at depth 0 that is not the one
    // sought, such as an END while looking for UNTIL, is passed over without changing the depth.
    int depth = 0;
    for (; p.Kind() != ptEnd; p.Advance()) {
        switch (NestingOf(p)) {
        case Nest::Open: ++depth; break;
        case Nest::Close:
            if (depth == 0) {
                if (p.Is(word)) return true;
            } else {
                --depth;
            }
            break;
        case Nest::None: break;
        }
    }
    return false;
}

// Moves to the first identifier equal to one of the words; false at the end.
bool FindWord(TMacroParser& p, std::string_view word, std::string_view other = {}) {
    // Nesting is not tracked here, so the first matching identifier anywhere after the parser's
    // position is taken. Words inside string literals are ptString tokens and never match.
    for (; p.Kind() != ptEnd; p.Advance()) {
        if (p.Kind() == ptIdent && (p.Is(word) || (!other.empty() && p.Is(other)))) return true;
    }
    return false;
}

// Skips what is left of a call argument: up to the "," or ")" that ends it.
void SkipArgumentRest(TMacroParser& p) {
    // Evaluate stops where its expression ends. Any tokens it did not consume before the
    // argument's "," or ")" are passed over here. Parentheses inside the argument are skipped as a
    // whole, so a "," within a nested call does not end it.
    int depth = 0;
    for (; p.Kind() != ptEnd; p.Advance()) {
        if (IsSym(p, '(')) {
            ++depth;
        } else if (IsSym(p, ')')) {
            if (depth == 0) return;
            --depth;
        } else if (depth == 0 && IsSym(p, ',')) {
            return;
        }
    }
}

enum class RelOp { None, Eq, Ne, Lt, Le, Gt, Ge };

RelOp RelOpOf(const TMacroParser& p) {
    // '=', '<' and '>' arrive as single-character symbols. "<>", "<=" and ">=" are two-character
    // operators, so the two kinds are tested separately.
    if (p.Kind() == ptSymbol) {
        if (IsSym(p, '=')) return RelOp::Eq;
        if (IsSym(p, '<')) return RelOp::Lt;
        if (IsSym(p, '>')) return RelOp::Gt;
    } else if (p.Kind() == ptOperator2) {
        if (p.TokenText() == "<>") return RelOp::Ne;
        if (p.TokenText() == "<=") return RelOp::Le;
        if (p.TokenText() == ">=") return RelOp::Ge;
    }
    return RelOp::None;
}

template <typename T>
bool Compare(RelOp op, const T& a, const T& b) {
    switch (op) {
    case RelOp::Eq: return a == b;
    case RelOp::Ne: return !(a == b);
    case RelOp::Lt: return a < b;
    case RelOp::Le: return a <= b;
    case RelOp::Gt: return a > b;
    case RelOp::Ge: return a >= b;
    case RelOp::None: break;
    }
    return false;
}

// Signed 64-bit arithmetic that wraps instead of overflowing.
std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
    // Unsigned arithmetic is modulo 2^64, and since C++20 converting back to signed is modular
    // too. So INT64_MAX + 1 gives INT64_MIN instead of undefined behaviour.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrapSub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
std::int64_t WrapMul(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}
// Negating INT64_MIN this way gives INT64_MIN back rather than overflowing.
std::int64_t WrapNeg(std::int64_t a) { return WrapSub(0, a); }

std::int64_t StrToIntOr(std::string_view text, std::int64_t fallback) {
    std::int64_t v = 0;
    // When ParseMacroInt rejects the text, the caller's fallback is returned. The Integer and Real
    // expression paths use -1.
    return ParseMacroInt(text, v) ? v : fallback;
}

std::string Trimmed(std::string_view s) {
    std::size_t b = 0;
    // Every byte up to 0x20 is trimmed at both ends, including tabs, CR and LF. Bytes from 0x80 up
    // are kept, because the comparison is made on unsigned char. Empty or all-blank input gives an
    // empty string.
    std::size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
    return std::string(s.substr(b, e - b));
}

bool ParseType(const TMacroParser& p, TMacroType& type) {
    // The parser is left on the type word, and each caller advances past it itself.
    if (p.Kind() != ptIdent) return false;
    if (p.Is("INTEGER")) type = TMacroType::Integer;
    else if (p.Is("REAL")) type = TMacroType::Real;
    else if (p.Is("STRING")) type = TMacroType::String;
    else return false;
    return true;
}

}  // namespace

bool TMacroNameLess::operator()(std::string_view a, std::string_view b) const noexcept {
    // Only ASCII a–z are folded to upper case. Every other byte, including those of double-byte
    // characters, compares as its unsigned value. So "abc" sorts before "ABD", and "Foo" and "FOO"
    // are equivalent, being neither less than the other.
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 0x20);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 0x20);
        if (x != y) return x < y;
    }
    // When one name is a prefix of the other, the shorter one comes first.
    return a.size() < b.size();
}

// ---------------------------------------------------------------- tables

TMacroInterpreter::TMacroInterpreter() {
    TMacroSymbol c;
    // All three constants are Persistent, so ExecuteProgram's purge keeps them, and ReadOnly, so
    // RunAssignment refuses them. True is -1, all bits set, which matches the -1/0 results of
    // relations and makes the bitwise "not" map True to False.
    c.Persistent = true;
    c.ReadOnly = true;
    c.Name = "True";
    c.Value.Int = -1;
    // AddSymbol takes its argument by value, so c is copied each time and can be reused for the
    // next constant.
    AddSymbol(c);
    c.Name = "False";
    c.Value.Int = 0;
    AddSymbol(c);
    c.Name = "Nil";
    c.Value = TMacroValue::Zero(TMacroType::String);
    AddSymbol(c);
    // The built-ins are declared after the constants, and DeclareRoutine's duplicate check spans
    // both routine tables.
    for (const char* decl : kBuiltIns) DeclareRoutine(decl, true);
}

void TMacroInterpreter::AddSymbol(TMacroSymbol symbol) {
    // A duplicate of any existing symbol is refused: constant, host object or variable.
    if (symbols_.count(symbol.Name) != 0) throw EMacroError(TMacroMsg::DuplicateName, symbol.Name);
    // The key is copied before the symbol is moved, so the stored symbol still carries its Name.
    // Moving Name into the key would leave it empty in the value.
    std::string key = symbol.Name;
    symbols_.emplace(std::move(key), std::move(symbol));
}

void TMacroInterpreter::AddIntObject(const std::string& name, int index, bool readOnly) {
    // Object symbols are backed by the host. ReadSymbol and WriteSymbol pass their Name and
    // ObjIndex to the callback matching the value's type. Persistent keeps them across runs.
    TMacroSymbol s;
    s.Name = name;
    s.Persistent = true;
    s.ReadOnly = readOnly;
    s.IsObject = true;
    s.ObjIndex = index;
    s.Value = TMacroValue::Zero(TMacroType::Integer);
    AddSymbol(std::move(s));
}

void TMacroInterpreter::AddStrObject(const std::string& name, int index, bool readOnly) {
    AddIntObject(name, index, readOnly);
    // The value's type is what ReadSymbol and WriteSymbol switch on, so retyping it here is what
    // routes this object to StrObjParam. A duplicate name has already thrown inside AddIntObject,
    // so find always succeeds here.
    symbols_.find(name)->second.Value = TMacroValue::Zero(TMacroType::String);
}

void TMacroInterpreter::AddRealObject(const std::string& name, int index, bool readOnly) {
    AddIntObject(name, index, readOnly);
    symbols_.find(name)->second.Value = TMacroValue::Zero(TMacroType::Real);
}

// Only the lines are stored. ExecuteProgram prepares them afresh on each run, so new text takes
// effect at the next Execute.
void TMacroInterpreter::SetSourceText(std::string_view text) { Source = SplitLineCopies(text); }

TMacroSymbol* TMacroInterpreter::LookupSymbol(std::string_view name) {
    const auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : &it->second;
}

const TMacroSymbol* TMacroInterpreter::FindSymbol(std::string_view name) const {
    const auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : &it->second;
}

const TMacroPrototype* TMacroInterpreter::FindProcedure(std::string_view name) const {
    const auto it = procedures_.find(name);
    return it == procedures_.end() ? nullptr : &it->second;
}

const TMacroPrototype* TMacroInterpreter::FindFunction(std::string_view name) const {
    const auto it = functions_.find(name);
    return it == functions_.end() ? nullptr : &it->second;
}

const TMacroPrototype* TMacroInterpreter::LookupRoutine(std::string_view name) const {
    // DeclareRoutine refuses a name already in either table, so one name never answers from both.
    if (const TMacroPrototype* p = FindProcedure(name)) return p;
    return FindFunction(name);
}

// DeclareRoutine tests the first word and the final ";" exactly, so surrounding blanks would make
// a valid declaration fail.
void TMacroInterpreter::DeclareBuiltIn(const std::string& declaration) { DeclareRoutine(Trimmed(declaration), true); }

void TMacroInterpreter::DeclareRoutine(std::string_view declaration, bool builtIn) {
    // The whole declaration is upper-cased. The prototype's Name and parameter names, which the
    // host callbacks receive, are therefore in upper case.
    const std::string text = SjisUpperCase(declaration);
    // rfind(x, 0) == 0 is a starts-with test, and the keyword must be followed by one space. For
    // empty text neither prefix matches, so the left side of the || is true and back() is never
    // reached.
    const bool isFunction = text.rfind("FUNCTION ", 0) == 0;
    if ((!isFunction && text.rfind("PROCEDURE ", 0) != 0) || text.back() != ';') {
        throw EMacroError(TMacroMsg::DefinitionError);
    }
    TMacroPrototype proto;
    proto.BuiltIn = builtIn;
    proto.IsFunction = isFunction;
    TMacroParser p(text);
    p.Advance();  // past PROCEDURE or FUNCTION
    if (p.Kind() != ptIdent) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
    proto.Name = std::string(p.TokenText());
    p.Advance();
    if (IsSym(p, '(')) {
        {
            // A copy of the parser looks ahead for ")". An unclosed list is then reported as
            // DefinitionError before any parameter is read.
            TMacroParser q = p;
            q.Advance();
            while (q.Kind() != ptEnd && !IsSym(q, ')')) q.Advance();
            if (q.Kind() == ptEnd) throw EMacroError(TMacroMsg::DefinitionError);
        }
        p.Advance();
        // Groups have the form "A,B:Type" and are separated by ";". For example,
        // "(S:String;Start,Length:Integer)" gives S as String and START and LENGTH as Integer. An
        // empty "()" ends this loop at once and leaves no parameters.
        while (!IsSym(p, ')')) {
            const std::size_t groupStart = proto.Params.size();
            for (;;) {
                if (p.Kind() != ptIdent) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
                // The search covers the parameters of every earlier group, not just this one, and
                // compares the upper-cased bytes.
                for (const TMacroParam& other : proto.Params) {
                    if (other.Name == p.TokenText()) throw EMacroError(TMacroMsg::DuplicateParam, p.TokenText());
                }
                // Integer is only a placeholder. The group's real type is written over it once its
                // ": Type" has been read.
                proto.Params.push_back({std::string(p.TokenText()), TMacroType::Integer});
                p.Advance();
                if (!IsSym(p, ',')) break;
                p.Advance();
            }
            if (!IsSym(p, ':')) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
            p.Advance();
            TMacroType type{};
            if (!ParseType(p, type)) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
            for (std::size_t i = groupStart; i < proto.Params.size(); ++i) proto.Params[i].Type = type;
            p.Advance();
            // After a type comes either ";" and another group, or the ")" that ends the list.
            if (IsSym(p, ';')) {
                p.Advance();
            } else if (!IsSym(p, ')')) {
                throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
            }
        }
        p.Advance();
    }
    if (isFunction) {
        // A missing or unknown result type is reported as DefinitionError, not SyntaxError.
        if (!IsSym(p, ':')) throw EMacroError(TMacroMsg::DefinitionError);
        p.Advance();
        if (!ParseType(p, proto.ResultType)) throw EMacroError(TMacroMsg::DefinitionError);
        p.Advance();
    }
    if (!IsSym(p, ';')) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
    p.Advance();
    // The Index clause is optional. Without it the prototype keeps its default Index.
    if (IsWord(p, "INDEX")) {
        p.Advance();
        std::int64_t index = 0;
        if (p.Kind() != ptInteger || !IntegerTokenValue(p.TokenText(), index)) {
            throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
        }
        // Only the low 32 bits are kept. For example, 4294967297 becomes 1, and 4294967295 becomes
        // -1.
        proto.Index = static_cast<int>(static_cast<std::uint32_t>(index));
        p.Advance();
        if (!IsSym(p, ';')) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
    }
    // The duplicate test comes after parsing, so a malformed declaration fails on its syntax
    // before the tables are consulted. It spans both tables.
    if (LookupRoutine(proto.Name)) throw EMacroError(TMacroMsg::DuplicateRoutine, proto.Name);
    PrototypeTable& table = isFunction ? functions_ : procedures_;
    // The key is copied for the same reason as in AddSymbol: proto.Name must survive the move.
    std::string key = proto.Name;
    table.emplace(std::move(key), std::move(proto));
}

// ---------------------------------------------------------------- run control

void TMacroInterpreter::Stop() {
    // Outside a run this does nothing, and ExecuteProgram clears stopped_ at the start of every
    // run anyway. During a run it also clears paused_. The stop takes effect at the next
    // CheckStopped, which runs between statements, in every loop pass and after each message pump.
    if (!running_) return;
    paused_ = false;
    stopped_ = true;
}

void TMacroInterpreter::CheckStopped() const {
    if (stopped_) throw EMacroError(TMacroMsg::Stopped);
}

void TMacroInterpreter::PumpMessages() {
    // Host message handling may call Stop, which is why the check follows right after it.
    if (ProcessMessages) ProcessMessages();
    CheckStopped();
}

void TMacroInterpreter::Step() {
    // StepProc is consulted before each non-empty statement and each loop pass. Answering false
    // stops the run just as Stop does.
    if (StepProc && !StepProc()) {
        paused_ = false;
        stopped_ = true;
    }
    CheckStopped();
}

void TMacroInterpreter::Execute() {
    // A nested Execute is refused, for example one from a host callback during a run.
    if (running_) throw EMacroError(TMacroMsg::AlreadyRunning);
    // Resetting place_ means an error raised before any statement has a place gets no position
    // from an earlier run.
    place_ = std::string_view::npos;
    try {
        ExecuteProgram();
    } catch (EMacroError& e) {
        LocateError(e);
        // A bare throw rethrows the same object, so the position set by LocateError reaches the
        // caller.
        throw;
    }
}

void TMacroInterpreter::SetPlace(std::string_view text) noexcept {
    // place_ is an offset into program_. A view lying outside it is ignored, and place_ keeps its
    // previous value.
    const char* base = program_.data();
    if (text.data() >= base && text.data() < base + program_.size())
        place_ = static_cast<std::size_t>(text.data() - base);
}

void TMacroInterpreter::LocateError(EMacroError& e) const {
    // Errors that already carry a position keep it. Stopped belongs to no place, and with no place
    // recorded there is nothing to look up.
    if (e.Line() > 0 || e.Id() == TMacroMsg::Stopped || place_ == std::string_view::npos) return;
    // The place is a statement's text, which may start with the blank before
    // its first token: the token at or after it is the one meant.
    auto it = std::lower_bound(origins_.begin(), origins_.end(), place_,
                               [](const TMacroTokenOrigin& o, std::size_t pos) { return o.PreparedPos < pos; });
    if (it == origins_.end()) return;
    e.SetPosition(it->Line, it->Column);
}

void TMacroInterpreter::ExecuteProgram() {
    // An earlier run that ended in an error may have left these flags set, and depth_ above zero,
    // so every run starts from a clean state.
    stopped_ = paused_ = false;
    breakFlag_ = continueFlag_ = exitFlag_ = false;
    depth_ = 0;
    // Variables from the previous run's VAR section and the host's non-built-in routines are
    // dropped. DeclarePrototype is read again below, so those routines come back for each run.
    std::erase_if(symbols_, [](const auto& entry) { return !entry.second.Persistent; });
    std::erase_if(procedures_, [](const auto& entry) { return !entry.second.BuiltIn; });
    std::erase_if(functions_, [](const auto& entry) { return !entry.second.BuiltIn; });

    // running_ stays true for the whole run, and the destructor clears it even when an exception
    // leaves ExecuteProgram.
    struct RunningFlag {
        bool& flag;
        explicit RunningFlag(bool& f) : flag(f) { flag = true; }
        ~RunningFlag() { flag = false; }
    } running(running_);

    for (const std::string& line : DeclarePrototype) {
        const std::string decl = Trimmed(line);
        // Blank lines are skipped. A bad or duplicate declaration throws here, before any
        // statement has run.
        if (!decl.empty()) DeclareRoutine(decl, false);
    }
    origins_.clear();
    // All string_views used during the run point into program_, as do the offsets kept by
    // SetPlace. It must therefore not be reassigned until the run is over.
    program_ = PrepareMacroText(Source, &origins_);
    const std::string_view text = program_;
    TMacroParser p(text);
    // Without a leading VAR, the whole text is one statement list and needs no BEGIN or END.
    if (!IsWord(p, "VAR")) {
        RunList(text);
        return;
    }
    p.Advance();
    ReadDeclarations(p);
    // The body starts just after BEGIN. If the declarations ran to the end of the text, no END
    // will be found below, and the run stops with NoEnd.
    const std::size_t bodyStart = IsWord(p, "BEGIN") ? p.TokenEnd() : p.TokenPos();
    std::size_t lastEnd = std::string_view::npos;
    // Only the last END in the whole text is kept, so nested ENDs stay inside the body. For
    // example, "var x:Integer; begin x:=1 end." runs " x:=1 ".
    for (; p.Kind() != ptEnd; p.Advance()) {
        if (IsWord(p, "END")) lastEnd = p.TokenPos();
    }
    if (lastEnd == std::string_view::npos) throw EMacroError(TMacroMsg::NoEnd, "Block");
    RunList(text.substr(bodyStart, lastEnd - bodyStart));
}

void TMacroInterpreter::ReadDeclarations(TMacroParser& p) {
    while (p.Kind() != ptEnd && !IsWord(p, "BEGIN")) {
        // Recording the place at each group means a bad declaration is reported where its group
        // starts.
        SetPlace(p.Rest());
        std::vector<std::string> names;
        for (;;) {
            if (p.Kind() != ptIdent) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
            names.emplace_back(p.TokenText());
            p.Advance();
            if (!IsSym(p, ',')) break;
            p.Advance();
        }
        if (!IsSym(p, ':')) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
        p.Advance();
        TMacroType type{};
        if (!ParseType(p, type)) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
        p.Advance();
        if (!IsSym(p, ';')) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
        p.Advance();
        for (const std::string& name : names) {
            // A variable may not hide a routine: statements and factors look
            // routines up first, so such a variable could never be used.
            if (LookupRoutine(name)) throw EMacroError(TMacroMsg::DuplicateName, name);
            TMacroSymbol s;
            s.Name = name;
            // Variables start at the zero of their type and are not Persistent, so the next run's
            // purge removes them.
            s.Value = TMacroValue::Zero(type);
            AddSymbol(std::move(s));
        }
    }
}

// ---------------------------------------------------------------- statements

void TMacroInterpreter::RunList(std::string_view text) {
    // The guard limits how deeply statement lists nest. Messages are pumped once per list, and so
    // once per loop pass, since every body runs through RunList.
    TMacroDepthGuard guard(*this);
    PumpMessages();
    TMacroParser p(text);
    while (p.Kind() != ptEnd) {
        const std::size_t from = p.TokenPos();
        const std::size_t to = ScanPiece(p);
        // ExitPending is consulted before each statement, so a flag set by the previous statement
        // stops the list there.
        CheckStopped();
        if (ExitPending()) return;
        // The piece excludes its ";". A piece that is empty, such as one between ";;", is skipped
        // by RunStatementHere.
        RunStatement(text.substr(from, to - from));
        if (p.Kind() != ptEnd) p.Advance();  // past the ";"
    }
}

void TMacroInterpreter::RunStatement(std::string_view text) {
    // An error leaves the innermost statement as the place; a statement that
    // ends well hands the place back to the one around it.
    const std::size_t outer = place_;
    SetPlace(text);
    RunStatementHere(text);
    place_ = outer;
}

void TMacroInterpreter::RunStatementHere(std::string_view text) {
    TMacroParser p(text);
    // An empty statement returns before Step, so StepProc is asked once per statement that
    // actually runs.
    if (p.Kind() == ptEnd) return;  // empty statement
    Step();
    if (p.Kind() != ptIdent) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
    // Routines are looked up first, then symbols, and keywords only when the name is neither. A
    // function used as a statement runs, and its result is dropped.
    if (const TMacroPrototype* routine = LookupRoutine(p.TokenText())) {
        CallRoutine(*routine, p);
        return;
    }
    if (TMacroSymbol* symbol = LookupSymbol(p.TokenText())) {
        RunAssignment(*symbol, p);
        return;
    }
    if (p.Is("BEGIN")) {
        p.Advance();
        const std::size_t start = p.TokenPos();
        FindClosing(p, "END");  // a block without END runs to the statement's end
        RunList(text.substr(start, p.TokenPos() - start));
    } else if (p.Is("BREAK")) {
        // These keywords only set flags. The enclosing loops and RunList's ExitPending check act
        // on them.
        breakFlag_ = true;
    } else if (p.Is("CONTINUE")) {
        continueFlag_ = true;
    } else if (p.Is("EXIT")) {
        exitFlag_ = true;
    } else if (p.Is("IF")) {
        RunIf(text, p);
    } else if (p.Is("FOR")) {
        RunFor(text, p);
    } else if (p.Is("WHILE")) {
        RunWhile(text, p);
    } else if (p.Is("REPEAT")) {
        RunRepeat(text, p);
    } else if (p.Is("CASE")) {
        RunCase(text, p);
    } else {
        throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
    }
}

void TMacroInterpreter::RunAssignment(TMacroSymbol& symbol, TMacroParser& p) {
    // The read-only test comes before ":=" is checked, and the error carries the target's name.
    if (symbol.ReadOnly) throw EMacroError(TMacroMsg::ReadOnlyAssign, p.TokenText());
    p.Advance();
    if (!IsOp2(p, ":=")) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
    p.Advance();
    // The target's type decides how the expression is read. An Integer target goes through
    // EvalIntExpr, so x := '12' stores 12, x := 'abc' stores -1, and x := 2.7 stores 2.
    switch (symbol.Value.Type) {
    case TMacroType::Integer: {
        TMacroValue v = TMacroValue::Zero(TMacroType::Integer);
        v.Int = EvalIntExpr(p);
        WriteSymbol(symbol, std::move(v));
        return;
    }
    case TMacroType::Real: {
        TMacroValue v = TMacroValue::Zero(TMacroType::Real);
        v.Real = EvalRealExpr(p);
        WriteSymbol(symbol, std::move(v));
        return;
    }
    case TMacroType::String: break;
    }
    // "s := s + ...": the variable cannot change while the expression is
    // evaluated, so only the tail is built and then appended in place. A
    // loop that grows a string thus costs the length of what it adds, not
    // of the whole string, on every pass.
    if (!symbol.IsObject && p.Kind() == ptIdent && !LookupRoutine(p.TokenText()) &&
        LookupSymbol(p.TokenText()) == &symbol) {
        p.Advance();
        std::string tail;
        EvalStrSumTail(tail, p);
        // When a relation follows, as in s := s + 'a' = 'xa', the sum is built in a copy. The copy
        // is then compared, and the "-1" or "0" result is stored.
        if (RelOpOf(p) != RelOp::None) {
            std::string whole = symbol.Value.Str;
            AppendChecked(whole, tail);
            symbol.Value.Str = EvalStrRelFrom(std::move(whole), p);
        } else {
            AppendChecked(symbol.Value.Str, tail);
        }
        return;
    }
    // The general path builds the whole value first. WriteSymbol then stores it and, for an
    // object, passes it to the host.
    TMacroValue v = TMacroValue::Zero(TMacroType::String);
    v.Str = EvalStrRel(p);
    WriteSymbol(symbol, std::move(v));
}

void TMacroInterpreter::RunIf(std::string_view text, TMacroParser& p) {
    p.Advance();
    const std::size_t condStart = p.TokenPos();
    // The condition runs from after IF to the first THEN anywhere in the statement.
    if (!FindWord(p, "THEN")) throw EMacroError(TMacroMsg::SyntaxError, "if");
    const std::string_view cond = text.substr(condStart, p.TokenPos() - condStart);
    p.Advance();
    const std::size_t thenStart = p.TokenPos();
    // The ELSE of this IF: the first one outside nesting that no IF inside
    // the THEN part has claimed (an ELSE belongs to the nearest open IF).
    std::size_t elsePos = text.size();
    std::size_t elseEnd = text.size();
    int depth = 0;
    int openIfs = 0;
    // Example: after the first THEN in "if a then if b then x:=1 else x:=2 else x:=3", the inner
    // IF raises openIfs to 1. The first ELSE is claimed by it and brings openIfs back to 0. The
    // second ELSE then belongs to this IF.
    for (; p.Kind() != ptEnd; p.Advance()) {
        switch (NestingOf(p)) {
        // Nesting words are skipped with continue, so IF and ELSE between BEGIN and END are never
        // counted.
        case Nest::Open: ++depth; continue;
        case Nest::Close: depth = depth > 0 ? depth - 1 : 0; continue;
        case Nest::None: break;
        }
        if (depth != 0 || p.Kind() != ptIdent) continue;
        if (p.Is("IF")) {
            ++openIfs;
        } else if (p.Is("ELSE")) {
            if (openIfs == 0) {
                elsePos = p.TokenPos();
                elseEnd = p.TokenEnd();
                break;
            }
            --openIfs;
        }
    }
    TMacroParser cp(cond);
    // The condition is evaluated only after the scan, as an Integer expression, and any non-zero
    // value counts as true. Relations give -1 or 0.
    if (EvalIntExpr(cp) != 0) {
        RunList(text.substr(thenStart, elsePos - thenStart));
    } else if (elsePos < text.size()) {
        // The ELSE part runs to the end of the statement, which is the next top-level ";".
        RunList(text.substr(elseEnd));
    }
}

void TMacroInterpreter::RunFor(std::string_view text, TMacroParser& p) {
    p.Advance();
    TMacroSymbol* var = nullptr;
    // The loop variable must be an Integer symbol that is not read-only. It may be a host object.
    if (p.Kind() == ptIdent && !LookupRoutine(p.TokenText())) var = LookupSymbol(p.TokenText());
    if (!var || var->ReadOnly || var->Value.Type != TMacroType::Integer) {
        throw EMacroError(TMacroMsg::SyntaxError, "for");
    }
    const std::size_t assignStart = p.TokenPos();
    p.Advance();
    if (!IsOp2(p, ":=")) throw EMacroError(TMacroMsg::SyntaxError, "for");
    // FindWord takes whichever of TO or DOWNTO comes first, so the assignment text runs from the
    // variable up to that word.
    if (!FindWord(p, "TO", "DOWNTO")) throw EMacroError(TMacroMsg::SyntaxError, "for");
    const bool down = p.Is("DOWNTO");
    const std::string_view assignment = text.substr(assignStart, p.TokenPos() - assignStart);
    p.Advance();
    const std::size_t limitStart = p.TokenPos();
    if (!FindWord(p, "DO")) throw EMacroError(TMacroMsg::SyntaxError, "for");
    const std::string_view limitText = text.substr(limitStart, p.TokenPos() - limitStart);
    const std::string_view body = text.substr(p.TokenEnd());

    {
        TMacroParser ap(assignment);
        // The start value goes through RunAssignment. The usual Integer conversions apply, and an
        // object variable is written to the host.
        RunAssignment(*var, ap);
    }
    // Start and limit are 32-bit numbers, as the loop counter is.
    const auto start = static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadSymbol(*var).Int));
    TMacroParser lp(limitText);
    // The limit is evaluated once, before the first pass. Changes the body makes to what the limit
    // depends on have no effect.
    const auto limit = static_cast<std::int32_t>(static_cast<std::uint32_t>(EvalIntExpr(lp)));
    // An empty range, such as "for i := 5 to 3", runs no pass. The variable keeps the 5 the
    // assignment stored.
    if (down ? start < limit : limit < start) return;

    // The counter is 64-bit, and the loop stops on equality before stepping. So "for i :=
    // 2147483646 to 2147483647" runs twice, and the counter never steps past the 32-bit end.
    const std::int64_t last = limit;
    const std::int64_t step = down ? -1 : 1;
    std::int64_t counter = start;
    for (;;) {
        CheckStopped();
        Step();
        TMacroValue v = TMacroValue::Zero(TMacroType::Integer);
        v.Int = counter;
        // The counter is written before every pass, so a value the body assigns to the variable
        // does not change how many passes run.
        WriteSymbol(*var, std::move(v));
        // Clearing the flag before each pass confines a CONTINUE to the pass in which it was set.
        continueFlag_ = false;
        RunList(body);
        // BREAK and EXIT both end the loop. After it, break and continue are cleared so they
        // affect only this loop, but EXIT's flag stays set for the lists around it. For example,
        // "for i := 1 to 3" runs passes 1, 2 and 3 and leaves the counter at 3.
        if (breakFlag_ || exitFlag_ || counter == last) break;
        counter += step;
    }
    breakFlag_ = continueFlag_ = false;
    // The counter, not whatever the body last stored, is the final value.
    if (!var->IsObject) var->Value.Int = counter;
}

void TMacroInterpreter::RunWhile(std::string_view text, TMacroParser& p) {
    p.Advance();
    const std::size_t condStart = p.TokenPos();
    // The condition runs up to the first DO, and the body is the rest of the statement. The
    // condition text is parsed afresh and tested before every pass.
    if (!FindWord(p, "DO")) throw EMacroError(TMacroMsg::SyntaxError, "while");
    const std::string_view cond = text.substr(condStart, p.TokenPos() - condStart);
    const std::string_view body = text.substr(p.TokenEnd());
    for (;;) {
        CheckStopped();
        Step();
        TMacroParser cp(cond);
        if (EvalIntExpr(cp) == 0) break;
        continueFlag_ = false;
        RunList(body);
        if (breakFlag_ || exitFlag_) break;
    }
    breakFlag_ = continueFlag_ = false;
}

void TMacroInterpreter::RunRepeat(std::string_view text, TMacroParser& p) {
    p.Advance();
    const std::size_t bodyStart = p.TokenPos();
    // UNTIL is found with nesting taken into account, so an inner REPEAT keeps its own UNTIL.
    if (!FindClosing(p, "UNTIL")) throw EMacroError(TMacroMsg::SyntaxError, "repeat");
    const std::string_view body = text.substr(bodyStart, p.TokenPos() - bodyStart);
    const std::string_view cond = text.substr(p.TokenEnd());
    // The body always runs at least once, and the loop ends when the condition is non-zero. For
    // example, with i at 0, "repeat i := i + 1 until i >= 3" runs three passes.
    for (;;) {
        CheckStopped();
        Step();
        continueFlag_ = false;
        RunList(body);
        if (breakFlag_ || exitFlag_) break;
        TMacroParser cp(cond);
        if (EvalIntExpr(cp) != 0) break;
    }
    breakFlag_ = continueFlag_ = false;
}

void TMacroInterpreter::RunCase(std::string_view text, TMacroParser& p) {
    p.Advance();
    const std::size_t selStart = p.TokenPos();
    if (!FindWord(p, "OF")) throw EMacroError(TMacroMsg::NoOf, "case");
    const std::string_view selectorText = text.substr(selStart, p.TokenPos() - selStart);
    p.Advance();
    const std::size_t bodyStart = p.TokenPos();
    if (!FindClosing(p, "END")) throw EMacroError(TMacroMsg::NoEnd, "case");
    const std::string_view body = text.substr(bodyStart, p.TokenPos() - bodyStart);

    TMacroParser sp(selectorText);
    // The selector is evaluated once, as an Integer, before any label.
    const std::int64_t selector = EvalIntExpr(sp);
    bool matched = false;
    TMacroParser bp(body);
    // Items are split at top-level ";", and each one is "labels : statement". Every item whose
    // labels match runs, in order. An ELSE opening an item runs the rest of the body only when
    // none matched, and it ends the CASE.
    while (bp.Kind() != ptEnd) {
        const std::size_t from = bp.TokenPos();
        if (IsWord(bp, "ELSE")) {
            if (!matched) RunList(body.substr(bp.TokenEnd()));
            return;
        }
        const std::size_t to = ScanPiece(bp);
        const std::string_view item = body.substr(from, to - from);
        if (bp.Kind() != ptEnd) bp.Advance();
        TMacroParser ip(item);
        if (ip.Kind() == ptEnd) continue;
        int parens = 0;
        // The ':' that ends the labels is searched outside parentheses. ":=" is a ptOperator2
        // token and never matches here.
        for (; ip.Kind() != ptEnd; ip.Advance()) {
            if (IsSym(ip, '(')) ++parens;
            else if (IsSym(ip, ')')) --parens;
            else if (parens == 0 && IsSym(ip, ':')) break;
        }
        // An item with no top-level ':' is reported as BadExpression.
        if (ip.Kind() == ptEnd) throw EMacroError(TMacroMsg::BadExpression, "case");
        if (LabelListMatches(item.substr(0, ip.TokenPos()), selector)) {
            matched = true;
            RunList(item.substr(ip.TokenEnd()));
            CheckStopped();
            if (ExitPending()) return;
        }
    }
}

bool TMacroInterpreter::LabelListMatches(std::string_view labels, std::int64_t selector) {
    // Labels are split at top-level ",", and each label is either one expression or "low..high"
    // inclusive. For example, with selector 4 and labels "1, 3..5", the label 1 fails and 3..5
    // matches. Labels after a match are not evaluated, and a range with low above high matches
    // nothing.
    TMacroParser p(labels);
    for (;;) {
        // One label: an expression, or two joined by "..".
        const std::size_t from = p.TokenPos();
        std::size_t rangeAt = std::string_view::npos;
        std::size_t rangeEnd = 0;
        int parens = 0;
        for (; p.Kind() != ptEnd; p.Advance()) {
            if (IsSym(p, '(')) {
                ++parens;
            } else if (IsSym(p, ')')) {
                --parens;
            } else if (parens == 0 && IsSym(p, ',')) {
                break;
            } else if (parens == 0 && IsOp2(p, "..") && rangeAt == std::string_view::npos) {
                rangeAt = p.TokenPos();
                rangeEnd = p.TokenEnd();
            }
        }
        const std::size_t to = p.TokenPos();
        if (rangeAt == std::string_view::npos) {
            TMacroParser lp(labels.substr(from, to - from));
            if (EvalIntExpr(lp) == selector) return true;
        } else {
            TMacroParser lo(labels.substr(from, rangeAt - from));
            TMacroParser hi(labels.substr(rangeEnd, to - rangeEnd));
            const std::int64_t low = EvalIntExpr(lo);
            const std::int64_t high = EvalIntExpr(hi);
            if (low <= selector && selector <= high) return true;
        }
        if (p.Kind() == ptEnd) return false;
        p.Advance();  // past ","
    }
}

// ---------------------------------------------------------------- values

const TMacroValue& TMacroInterpreter::ReadSymbol(TMacroSymbol& symbol) {
    // A plain variable answers its stored value. An object's value is refreshed from the host's
    // callback for its type on every read, and without that callback the last cached value is
    // answered. The reference stays valid until the symbol is next written.
    if (!symbol.IsObject) return symbol.Value;
    int err = 0;
    switch (symbol.Value.Type) {
    case TMacroType::Integer:
        if (IntObjParam) IntObjParam(symbol.Name, symbol.ObjIndex, GS_Get, err, symbol.Value.Int);
        break;
    case TMacroType::Real:
        if (RealObjParam) RealObjParam(symbol.Name, symbol.ObjIndex, GS_Get, err, symbol.Value.Real);
        break;
    case TMacroType::String:
        if (StrObjParam) StrObjParam(symbol.Name, symbol.ObjIndex, GS_Get, err, symbol.Value.Str);
        break;
    }
    // A non-zero err from the host ends the run through RaiseHostError.
    if (err != 0) RaiseHostError(err);
    return symbol.Value;
}

void TMacroInterpreter::WriteSymbol(TMacroSymbol& symbol, TMacroValue value) {
    // The value is stored first. The host is then given a copy, so whatever the callback does to
    // its argument leaves the stored value as assigned.
    symbol.Value = std::move(value);
    if (!symbol.IsObject) return;
    int err = 0;  // the host's answer to a write is not examined
    switch (symbol.Value.Type) {
    case TMacroType::Integer:
        if (IntObjParam) {
            std::int64_t v = symbol.Value.Int;
            IntObjParam(symbol.Name, symbol.ObjIndex, GS_Set, err, v);
        }
        break;
    case TMacroType::Real:
        if (RealObjParam) {
            double v = symbol.Value.Real;
            RealObjParam(symbol.Name, symbol.ObjIndex, GS_Set, err, v);
        }
        break;
    case TMacroType::String:
        if (StrObjParam) {
            std::string v = symbol.Value.Str;
            StrObjParam(symbol.Name, symbol.ObjIndex, GS_Set, err, v);
        }
        break;
    }
}

void TMacroInterpreter::RaiseHostError(int code) {
    std::string message;
    // ErrorProc may fill in a message for the code. Without one, for example for code 5, the error
    // is HostError with "5" as its argument.
    if (ErrorProc) ErrorProc(code, message);
    if (message.empty()) throw EMacroError(TMacroMsg::HostError, std::to_string(code));
    throw EMacroError::FromHost(message);
}

TMacroValue TMacroInterpreter::CallRoutine(const TMacroPrototype& proto, TMacroParser& p) {
    // The parser enters on the routine name and leaves just past the call.
    p.Advance();  // past the name
    TMacroValue result = TMacroValue::Zero(proto.ResultType);
    TMacroArgs args;
    // For a parameterless routine, "Name" and "Name()" are both accepted. A "(" followed by
    // anything other than ")" is handed back by Seek to the surrounding expression.
    if (proto.Params.empty()) {
        // "Name()" is accepted for a routine without parameters.
        if (IsSym(p, '(')) {
            const std::size_t at = p.TokenPos();
            p.Advance();
            if (IsSym(p, ')')) p.Advance();
            else p.Seek(at);
        }
        Invoke(proto, args, result);
        return result;
    }
    if (!IsSym(p, '(')) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
    p.Advance();
    args.reserve(proto.Params.size());
    // The argument count must equal the parameter count. A missing argument fails at the expected
    // ",", and an extra one at the expected ")".
    for (std::size_t i = 0; i < proto.Params.size(); ++i) {
        if (i > 0) {
            if (!IsSym(p, ',')) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
            p.Advance();
        }
        // Each argument is evaluated as its parameter's declared type, so IntToStr('42') passes
        // 42. A String parameter given a number fails in EvalStrFactor.
        args.push_back({proto.Params[i].Name, Evaluate(proto.Params[i].Type, p)});
        SkipArgumentRest(p);
    }
    Invoke(proto, args, result);
    if (!IsSym(p, ')')) throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
    p.Advance();
    return result;
}

void TMacroInterpreter::Invoke(const TMacroPrototype& proto, const TMacroArgs& args, TMacroValue& result) {
    // Built-ins go to CallBuiltIn. Other routines go to the host callback chosen by procedure or
    // function and by result type, and without that callback the result stays at its zero.
    if (proto.BuiltIn) {
        CallBuiltIn(proto, args, result);
        return;
    }
    int err = 0;
    if (!proto.IsFunction) {
        if (ProcParam) ProcParam(proto.Name, proto.Index, args, err);
    } else {
        switch (proto.ResultType) {
        case TMacroType::Integer:
            if (IntFuncParam) IntFuncParam(proto.Name, proto.Index, args, err, result.Int);
            break;
        case TMacroType::Real:
            if (RealFuncParam) RealFuncParam(proto.Name, proto.Index, args, err, result.Real);
            break;
        case TMacroType::String:
            if (StrFuncParam) StrFuncParam(proto.Name, proto.Index, args, err, result.Str);
            break;
        }
    }
    if (err != 0) RaiseHostError(err);
}

std::int64_t TMacroInterpreter::RealToInt(double value) {
    // Outside this range the conversion has no answer (and is undefined in C++).
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
        throw EMacroError(TMacroMsg::NotInteger, MacroFloatToStr(value));
    }
    // The cast truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<std::int64_t>(value);
}

// ---------------------------------------------------------------- expressions

TMacroType TMacroInterpreter::FirstTokenType(const TMacroParser& p) const {
    // Only the first token is examined. A procedure, an unknown name or a "(" reports Integer. The
    // Integer factor then raises Undefined for the first two, and the third defers the choice to
    // the expression inside the parentheses.
    switch (p.Kind()) {
    case ptString: return TMacroType::String;
    case ptReal: return TMacroType::Real;
    case ptIdent:
        if (const TMacroPrototype* r = LookupRoutine(p.TokenText())) {
            return r->IsFunction ? r->ResultType : TMacroType::Integer;
        }
        if (const TMacroSymbol* s = FindSymbol(p.TokenText())) return s->Value.Type;
        return TMacroType::Integer;
    default: return TMacroType::Integer;
    }
}

TMacroValue TMacroInterpreter::Evaluate(TMacroType type, TMacroParser& p) {
    // The type comes from the caller, for example a parameter's declared type, and not from the
    // expression itself.
    TMacroValue v = TMacroValue::Zero(type);
    switch (type) {
    case TMacroType::Integer: v.Int = EvalIntExpr(p); break;
    case TMacroType::Real: v.Real = EvalRealExpr(p); break;
    case TMacroType::String: v.Str = EvalStrRel(p); break;
    }
    return v;
}

// An Integer expression takes its kind from its first token: text is read as
// a number (-1 when it is none), a real is truncated toward zero.
std::int64_t TMacroInterpreter::EvalIntExpr(TMacroParser& p) {
    // Only the first token decides. "'12' + '3'" joins to "123" and gives 123. "2.5 * 2" is
    // evaluated as a real, 5.0, and gives 5. "1 + 2.5" takes the Integer path, truncates 2.5 to 2
    // and gives 3.
    switch (FirstTokenType(p)) {
    case TMacroType::String: return StrToIntOr(EvalStrRel(p), -1);
    case TMacroType::Real: return RealToInt(EvalRealRel(p));
    case TMacroType::Integer: break;
    }
    return EvalIntRel(p);
}

double TMacroInterpreter::EvalRealExpr(TMacroParser& p) {
    // Text in a Real expression is read through the Integer parser, and -1 is used when that
    // fails.
    if (FirstTokenType(p) == TMacroType::String) return static_cast<double>(StrToIntOr(EvalStrRel(p), -1));
    return EvalRealRel(p);
}

std::int64_t TMacroInterpreter::EvalIntRel(TMacroParser& p) {
    // Relations bind more loosely than + - or xor and are applied left to right, each giving -1 or
    // 0. So "1 < 2 < 3" is (-1) < 3, which is -1, and "a = 1 or b = 2" reads as a = (1 or b) = 2.
    std::int64_t v = EvalIntSum(p);
    for (RelOp op = RelOpOf(p); op != RelOp::None; op = RelOpOf(p)) {
        p.Advance();
        const std::int64_t w = EvalIntSum(p);
        v = Compare(op, v, w) ? -1 : 0;
    }
    return v;
}

std::int64_t TMacroInterpreter::EvalIntSum(TMacroParser& p) {
    std::int64_t v = EvalIntProduct(p);
    // OR and XOR are bitwise on all 64 bits. With True being -1 and False 0, they also act as
    // logical operators.
    for (;;) {
        if (IsSym(p, '+')) {
            p.Advance();
            v = WrapAdd(v, EvalIntProduct(p));
        } else if (IsSym(p, '-')) {
            p.Advance();
            v = WrapSub(v, EvalIntProduct(p));
        } else if (IsWord(p, "OR")) {
            p.Advance();
            v |= EvalIntProduct(p);
        } else if (IsWord(p, "XOR")) {
            p.Advance();
            v ^= EvalIntProduct(p);
        } else {
            return v;
        }
    }
}

std::int64_t TMacroInterpreter::EvalIntProduct(TMacroParser& p) {
    std::int64_t v = EvalIntFactor(p);
    for (;;) {
        if (IsSym(p, '*')) {
            p.Advance();
            v = WrapMul(v, EvalIntFactor(p));
        } else if (IsWord(p, "DIV") || IsWord(p, "MOD")) {
            const bool isDiv = p.Is("DIV");
            p.Advance();
            const std::int64_t w = EvalIntFactor(p);
            // The divisor is evaluated before the zero test, and the error names the operator.
            if (w == 0) throw EMacroError(TMacroMsg::DivisionByZero, isDiv ? "div" : "mod");
            // INT64_MIN / -1 would overflow, so -1 is handled apart. Any value mod -1 is 0.
            if (w == -1) {
                // The lowest value divided by -1 wraps to itself.
                v = isDiv ? WrapNeg(v) : 0;
            } else {
                // C++ division truncates toward zero, and the remainder takes the dividend's sign:
                // -7 div 2 is -3 and -7 mod 2 is -1.
                v = isDiv ? v / w : v % w;
            }
        } else if (IsWord(p, "AND")) {
            p.Advance();
            v &= EvalIntFactor(p);
        } else if (IsWord(p, "SHL") || IsWord(p, "SHR")) {
            const bool left = p.Is("SHL");
            p.Advance();
            // The count is taken modulo 64, as the processor's shift does.
            const unsigned count = static_cast<unsigned>(EvalIntFactor(p)) & 63u;
            const auto bits = static_cast<std::uint64_t>(v);
            v = static_cast<std::int64_t>(left ? bits << count : bits >> count);
        } else {
            return v;
        }
    }
}

std::int64_t TMacroInterpreter::EvalIntFactor(TMacroParser& p) {
    // Factors are guarded as well as lists, since parentheses and unary operators recurse through
    // here.
    TMacroDepthGuard guard(*this);
    switch (p.Kind()) {
    case ptSymbol:
        if (IsSym(p, '(')) {
            p.Advance();
            const std::int64_t v = EvalIntExpr(p);
            if (!IsSym(p, ')')) throw EMacroError(TMacroMsg::NoRightParen);
            p.Advance();
            return v;
        }
        // A unary sign applies to the whole product that follows: "-2 * 3" is -(2 * 3).
        if (IsSym(p, '+')) {
            p.Advance();
            return EvalIntProduct(p);
        }
        if (IsSym(p, '-')) {
            p.Advance();
            return WrapNeg(EvalIntProduct(p));
        }
        break;
    case ptInteger: {
        std::int64_t v = 0;
        // A literal that IntegerTokenValue rejects falls through to SyntaxError.
        if (!IntegerTokenValue(p.TokenText(), v)) break;
        p.Advance();
        return v;
    }
    case ptReal: {
        // A real literal in an Integer expression is truncated, so 2.9 gives 2. A value out of
        // range raises NotInteger.
        const std::int64_t v = RealToInt(RealTokenValue(p.TokenText()));
        p.Advance();
        return v;
    }
    case ptIdent: {
        // "not" applies to the factor after it (so also to the first factor
        // of a product, and "a and not b" reads as it should).
        if (p.Is("NOT")) {
            p.Advance();
            // The complement is bitwise: not 0 is -1, not -1 is 0, and not 1 is -2.
            return ~EvalIntFactor(p);
        }
        // Only Integer functions and variables may appear after the first token. For example, with
        // r a Real, "1 + r" raises VarTypeMismatch.
        if (const TMacroPrototype* r = LookupRoutine(p.TokenText())) {
            if (!r->IsFunction) throw EMacroError(TMacroMsg::Undefined, p.TokenText());
            if (r->ResultType != TMacroType::Integer) throw EMacroError(TMacroMsg::FuncTypeMismatch, p.TokenText());
            return CallRoutine(*r, p).Int;
        }
        if (TMacroSymbol* s = LookupSymbol(p.TokenText())) {
            if (s->Value.Type != TMacroType::Integer) throw EMacroError(TMacroMsg::VarTypeMismatch, p.TokenText());
            const std::int64_t v = ReadSymbol(*s).Int;
            p.Advance();
            return v;
        }
        throw EMacroError(TMacroMsg::Undefined, p.TokenText());
    }
    default: break;
    }
    throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
}

double TMacroInterpreter::EvalRealRel(TMacroParser& p) {
    // Relations here give -1.0 or 0.0, and they chain left to right as in the Integer chain.
    double v = EvalRealSum(p);
    for (RelOp op = RelOpOf(p); op != RelOp::None; op = RelOpOf(p)) {
        p.Advance();
        const double w = EvalRealSum(p);
        v = Compare(op, v, w) ? -1.0 : 0.0;
    }
    return v;
}

double TMacroInterpreter::EvalRealSum(TMacroParser& p) {
    // Real sums have no OR or XOR, and those words end the expression here.
    double v = EvalRealProduct(p);
    for (;;) {
        if (IsSym(p, '+')) {
            p.Advance();
            v += EvalRealProduct(p);
        } else if (IsSym(p, '-')) {
            p.Advance();
            v -= EvalRealProduct(p);
        } else {
            return v;
        }
    }
}

double TMacroInterpreter::EvalRealProduct(TMacroParser& p) {
    double v = EvalRealFactor(p);
    for (;;) {
        if (IsSym(p, '*')) {
            p.Advance();
            v *= EvalRealFactor(p);
        } else if (IsSym(p, '/')) {
            p.Advance();
            v /= EvalRealFactor(p);  // IEEE: x/0 is an infinity, 0/0 not a number
        } else {
            return v;
        }
    }
}

double TMacroInterpreter::EvalRealFactor(TMacroParser& p) {
    TMacroDepthGuard guard(*this);
    switch (p.Kind()) {
    case ptSymbol:
        if (IsSym(p, '(')) {
            p.Advance();
            const double v = EvalRealExpr(p);
            if (!IsSym(p, ')')) throw EMacroError(TMacroMsg::NoRightParen);
            p.Advance();
            return v;
        }
        if (IsSym(p, '+')) {
            p.Advance();
            return EvalRealProduct(p);
        }
        if (IsSym(p, '-')) {
            p.Advance();
            // As in the Integer factor, the sign covers the whole product after it.
            return -EvalRealProduct(p);
        }
        break;
    case ptInteger: {
        std::int64_t v = 0;
        if (!IntegerTokenValue(p.TokenText(), v)) break;
        p.Advance();
        return static_cast<double>(v);
    }
    case ptReal: {
        const double v = RealTokenValue(p.TokenText());
        p.Advance();
        return v;
    }
    case ptIdent: {
        // Integer functions and variables are accepted here and widened to double. Only String
        // ones are refused.
        if (const TMacroPrototype* r = LookupRoutine(p.TokenText())) {
            if (!r->IsFunction) throw EMacroError(TMacroMsg::Undefined, p.TokenText());
            if (r->ResultType == TMacroType::String) throw EMacroError(TMacroMsg::FuncTypeMismatch, p.TokenText());
            const TMacroValue v = CallRoutine(*r, p);
            return v.Type == TMacroType::Real ? v.Real : static_cast<double>(v.Int);
        }
        if (TMacroSymbol* s = LookupSymbol(p.TokenText())) {
            if (s->Value.Type == TMacroType::String) throw EMacroError(TMacroMsg::VarTypeMismatch, p.TokenText());
            const TMacroValue& v = ReadSymbol(*s);
            const double d = v.Type == TMacroType::Real ? v.Real : static_cast<double>(v.Int);
            p.Advance();
            return d;
        }
        throw EMacroError(TMacroMsg::Undefined, p.TokenText());
    }
    default: break;
    }
    throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
}

void TMacroInterpreter::AppendChecked(std::string& acc, std::string_view tail) const {
    // The tail is tested first, so MaxStringLength - tail.size() cannot wrap around. The result
    // may reach MaxStringLength but never exceed it.
    if (tail.size() > MaxStringLength || acc.size() > MaxStringLength - tail.size()) {
        throw EMacroError(TMacroMsg::StringTooLong);
    }
    acc += tail;
}

std::string TMacroInterpreter::EvalStrRel(TMacroParser& p) {
    // A String expression is one factor, then its "+" terms, then any relations.
    std::string left = EvalStrFactor(p);
    EvalStrSumTail(left, p);
    return EvalStrRelFrom(std::move(left), p);
}

std::string TMacroInterpreter::EvalStrRelFrom(std::string left, TMacroParser& p) {
    for (RelOp op = RelOpOf(p); op != RelOp::None; op = RelOpOf(p)) {
        p.Advance();
        std::string right = EvalStrFactor(p);
        EvalStrSumTail(right, p);
        // The -1 and 0 results match the Integer truth values.
        left = Compare(op, left, right) ? "-1" : "0";  // bytes compare unsigned
    }
    return left;
}

// The "+" terms of a String sum; a string token right after an operand is
// joined as if "+" stood before it.
void TMacroInterpreter::EvalStrSumTail(std::string& acc, TMacroParser& p) {
    for (;;) {
        // The sum ends at the first token that is neither "+" nor a string literal, so an
        // identifier must be joined with "+". For example, 'a' 'b' gives "ab". Every append is
        // checked against MaxStringLength.
        if (IsSym(p, '+')) {
            p.Advance();
        } else if (p.Kind() != ptString) {
            return;
        }
        AppendChecked(acc, EvalStrFactor(p));
    }
}

std::string TMacroInterpreter::EvalStrFactor(TMacroParser& p) {
    TMacroDepthGuard guard(*this);
    // String factors take no unary operator, and a numeric token is a SyntaxError here.
    switch (p.Kind()) {
    case ptSymbol:
        if (IsSym(p, '(')) {
            p.Advance();
            std::string v = EvalStrRel(p);
            if (!IsSym(p, ')')) throw EMacroError(TMacroMsg::NoRightParen);
            p.Advance();
            return v;
        }
        break;
    case ptString: {
        std::string v = DecodeStringToken(p.TokenText());
        p.Advance();
        return v;
    }
    case ptIdent: {
        if (const TMacroPrototype* r = LookupRoutine(p.TokenText())) {
            if (!r->IsFunction) throw EMacroError(TMacroMsg::Undefined, p.TokenText());
            if (r->ResultType != TMacroType::String) throw EMacroError(TMacroMsg::FuncTypeMismatch, p.TokenText());
            // The call's result is a temporary, so its text is moved out rather than copied.
            return std::move(CallRoutine(*r, p).Str);
        }
        if (TMacroSymbol* s = LookupSymbol(p.TokenText())) {
            if (s->Value.Type != TMacroType::String) throw EMacroError(TMacroMsg::VarTypeMismatch, p.TokenText());
            std::string v = ReadSymbol(*s).Str;
            p.Advance();
            return v;
        }
        throw EMacroError(TMacroMsg::Undefined, p.TokenText());
    }
    default: break;
    }
    throw EMacroError(TMacroMsg::SyntaxError, p.TokenText());
}

}  // namespace tazel
