// Statement and expression semantics of the macro interpreter, its error
// messages, and the faults a run must survive.
#include "macro/macro_interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "macro_test_util.h"

namespace tazel {
namespace {

using test::IntVar;
using test::Prog;
using test::RealVar;
using test::RunMacro;
using test::Sjis;
using test::StrVar;

// The wrapped result that the overflowing cases below must give.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct IntCase {
    const char* body;
    std::int64_t expected;  // value of i after the run
};

// Parameterised over IntCase; every case builds its own interpreter.
class IntegerExpressionTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerExpressionTest, Evaluates) {
    TMacroInterpreter z;
    const IntCase& c = GetParam();
    ASSERT_EQ(RunMacro(z, Prog(c.body)), "") << c.body;
    EXPECT_EQ(IntVar(z, "i"), c.expected) << c.body;
}

// div truncates toward zero and mod takes the dividend's sign: 7 div -2 = -3 and -7 mod 2 = -1.
// shl uses the count mod 64 and shr shifts in zeros, so (-1) shr 60 = 15, while -1 shr 60 means
// -(1 shr 60) = 0. Comparisons give -1 or 0 and chain from the left. 64-bit overflow wraps. '1' +
// '2' is the text '12', so 1 + '12' = 13. Round goes to the even neighbour at .5.
INSTANTIATE_TEST_SUITE_P(
    Macro, IntegerExpressionTest,
    ::testing::Values(
        IntCase{"i := 7 div -2", -3}, IntCase{"i := 7 mod -2", 1}, IntCase{"i := -7 div 2", -3},
        IntCase{"i := -7 mod 2", -1}, IntCase{"i := 2 + 3 * 4", 14}, IntCase{"i := (2 + 3) * 4", 20},
        IntCase{"i := 10 - 2 - 3", 5}, IntCase{"i := -2 * 3", -6}, IntCase{"i := 3 * -2", -6},
        IntCase{"i := - 2 + 5", 3}, IntCase{"i := 1 shl 4", 16}, IntCase{"i := (-1) shr 60", 15},
        IntCase{"i := 1 shl 64", 1}, IntCase{"i := 6 AND 3", 2}, IntCase{"i := 6 or 3", 7},
        IntCase{"i := 6 Xor 3", 5}, IntCase{"i := not 0", -1}, IntCase{"i := not 1 = 1", 0},
        IntCase{"i := not (1 = 1)", 0}, IntCase{"i := (-1) and not 2", -3}, IntCase{"i := -1 shr 60", 0},
        IntCase{"i := 3 > 2", -1}, IntCase{"i := 3 < 2", 0}, IntCase{"i := 2 <> 2", 0},
        IntCase{"i := 2 >= 2", -1}, IntCase{"i := 2 <= 1", 0}, IntCase{"i := 1 = 1 = -1", -1},
        IntCase{"i := $FF", 255}, IntCase{"i := $7FFFFFFFFFFFFFFF + 1", kMin},
        IntCase{"i := $7FFFFFFFFFFFFFFF * 2", -2}, IntCase{"i := $8000000000000000 div -1", kMin},
        IntCase{"i := $8000000000000000 mod -1", 0}, IntCase{"i := -$8000000000000000", kMin},
        // Text in an Integer context reads as a number, -1 when it is none.
        IntCase{"i := 'abc'", -1}, IntCase{"i := '42'", 42}, IntCase{"i := '$10'", 16},
        IntCase{"s := 'x'; i := s", -1}, IntCase{"i := StrToInt('abc')", 0}, IntCase{"i := StrToInt(' -12')", -12},
        IntCase{"i := 1 + ('1' + '2')", 13}, IntCase{"i := 'b' > 'a'", -1},
        // A real first token makes the expression Real, truncated at the end.
        IntCase{"i := 2.7", 2}, IntCase{"i := 2.5 * 2", 5}, IntCase{"i := -2.7", -2}, IntCase{"i := 1 + 2.9", 3},
        IntCase{"r := 2.9; i := r", 2}, IntCase{"i := (7.5 / 2) + 1", 4},
        IntCase{"i := True", -1}, IntCase{"i := false", 0}, IntCase{"i := Length('abc' + Nil)", 3},
        IntCase{"i := 1 + 2 3", 3}, IntCase{"i := Pos('b', 'abc')", 2}, IntCase{"i := Pos('', 'abc')", 0},
        IntCase{"i := Pos('x', 'abc')", 0},
        // Pos finds characters, never the trail byte of one ("ア" is 83 41).
        IntCase{"i := Pos('A', '\x83\x41' + 'A')", 3},
        IntCase{"i := CompareStr('a', 'b') < 0", -1}, IntCase{"i := CompareStr('x', 'x')", 0},
        IntCase{"i := Trunc(-2.7)", -2}, IntCase{"i := Round(2.5)", 2}, IntCase{"i := Round(3.5)", 4},
        IntCase{"i := Round(-2.5)", -2}, IntCase{"i := Round(2.51)", 3}, IntCase{"i := Length(IntToStr(-100))", 4},
        IntCase{"i := Length(('ab'))", 2}));

struct StrCase {
    const char* body;
    std::string expected;  // value of s after the run
};

// Parameterised over StrCase; every case builds its own interpreter.
class StringExpressionTest : public ::testing::TestWithParam<StrCase> {};

TEST_P(StringExpressionTest, Evaluates) {
    TMacroInterpreter z;
    const StrCase& c = GetParam();
    ASSERT_EQ(RunMacro(z, Prog(c.body)), "") << c.body;
    EXPECT_EQ(StrVar(z, "s"), c.expected) << c.body;
}

// Copy clamps a start below 1 to 1, stops a count at the end and gives nothing for a negative
// count. Delete at position 0 changes nothing. Insert appends past the end and prepends before the
// start. UpperCase leaves the pair 83 72 alone although 0x72 is 'r', so only single-byte
// characters change. 'a' < 'B' is false because bytes compare by value, 0x61 against 0x42.
// InputBox without a host returns its default.
INSTANTIATE_TEST_SUITE_P(
    Macro, StringExpressionTest,
    ::testing::Values(
        StrCase{"s := 'a' #13#10 'b'", "a\r\nb"}, StrCase{"s := 'it''s'", "it's"},
        StrCase{"s := #65 + #$42", "AB"}, StrCase{"s := #1234", "{"}, StrCase{"s := #256 + 'x'", "x"},
        StrCase{"s := 'x' + Nil", "x"}, StrCase{"s := Nil", ""}, StrCase{"t := 'q'; s := t 'r'", "qr"},
        StrCase{"s := ('a' + 'b') + 'c'", "abc"},
        StrCase{"s := Copy('abcdef', 2, 3)", "bcd"}, StrCase{"s := Copy('abc', 0, 2)", "ab"},
        StrCase{"s := Copy('abc', 3, 10)", "c"}, StrCase{"s := Copy('abc', 5, 1)", ""},
        StrCase{"s := Copy('abc', 2, -1)", ""}, StrCase{"s := Copy('abc', -9223372036854775807, 2)", "ab"},
        StrCase{"s := Delete('abcdef', 2, 3)", "aef"}, StrCase{"s := Delete('abc', 0, 1)", "abc"},
        StrCase{"s := Delete('abc', 2, 99)", "a"}, StrCase{"s := Delete('abc', 4, 1)", "abc"},
        StrCase{"s := Insert('XY', 'abc', 2)", "aXYbc"}, StrCase{"s := Insert('X', 'abc', 99)", "abcX"},
        StrCase{"s := Insert('X', 'abc', -5)", "Xabc"}, StrCase{"s := IntToStr($8000000000000000)", "-9223372036854775808"},
        StrCase{"s := UpperCase('abc\x83\x72')", "ABC\x83\x72"}, StrCase{"s := LowerCase('ABC')", "abc"},
        StrCase{"s := Trim('  a b  ')", "a b"}, StrCase{"s := TrimLeft('  a b  ')", "a b  "},
        StrCase{"s := TrimRight('  a b  ')", "  a b"}, StrCase{"s := FloatToStr(1 / 4)", "0.25"},
        StrCase{"s := FloatToStr(3)", "3"}, StrCase{"s := FloatToStr(1 / 0)", "INF"},
        StrCase{"s := 'a' = 'a'", "-1"}, StrCase{"s := 'a' < 'B'", "0"}, StrCase{"s := 'ab' > 'a'", "-1"},
        StrCase{"s := '\x82\xa0' > 'z'", "-1"},  // bytes compare unsigned
        StrCase{"s := InputBox('c', 'p', 'def')", "def"},
        // The in-place append must see the old value wherever it is named.
        StrCase{"s := 'ab'; s := s + s", "abab"}, StrCase{"s := 'x'; s := s + 'y' = 'xy'", "-1"},
        StrCase{"s := 'x'; s := s 'y' #33", "xy!"}, StrCase{"s := 'x'; s := s", "x"},
        StrCase{"s := 'x'; s := S + Copy(s, 1, 1) + s", "xxx"}));

// Int and Frac split toward zero, so Int(-2.5) = -2. StrToFloat of non-numeric text gives 0. '12'
// in a Real context reads as 12. i / 2 with an Integer i still divides as Real.
TEST(MacroReal, Expressions) {
    const std::pair<const char*, double> cases[] = {
        {"r := 1 + 0.5", 1.5},   {"r := 1 / 4", 0.25},        {"r := Frac(2.75)", 0.75},
        {"r := Int(-2.5)", -2},  {"r := StrToFloat('1.5e1')", 15}, {"r := StrToFloat('x')", 0},
        {"r := 2 > 1", -1},      {"r := '12'", 12},           {"r := 1.5e3", 1500},
        {"i := 3; r := i / 2", 1.5}, {"r := -(1.5 + 1)", -2.5}, {"r := Length('abc') * 0.5", 1.5},
    };
    // Each case runs in a fresh interpreter, so no variable carries over.
    for (const auto& [body, value] : cases) {
        TMacroInterpreter z;
        ASSERT_EQ(RunMacro(z, Prog(body)), "") << body;
        EXPECT_DOUBLE_EQ(RealVar(z, "r"), value) << body;
    }
}

// Programs whose effect is told by the variables they leave.
struct StatementCase {
    const char* body;
    const char* var;
    std::int64_t intValue;
    const char* strValue;  // checked instead of intValue when not null
};

class StatementTest : public ::testing::TestWithParam<StatementCase> {};

// intValue is ignored whenever strValue is set.
TEST_P(StatementTest, Runs) {
    TMacroInterpreter z;
    const StatementCase& c = GetParam();
    ASSERT_EQ(RunMacro(z, Prog(c.body)), "") << c.body;
    if (c.strValue) {
        EXPECT_EQ(StrVar(z, c.var), c.strValue) << c.body;
    } else {
        EXPECT_EQ(IntVar(z, c.var), c.intValue) << c.body;
    }
}

// A FOR with no pass still sets the counter to its start (5 TO 1 leaves i = 5); after its passes
// the counter holds the limit. CASE runs every branch whose labels match and runs ELSE only when
// none did: 3 matches both 1..3 and 3, 5, giving 'ab'. Text compares as a number, so '2' matches
// 2. In the nested FOR, BREAK leaves only the inner loop: one j pass per i, so n = 3.
INSTANTIATE_TEST_SUITE_P(
    Macro, StatementTest,
    ::testing::Values(
        StatementCase{"FOR i := 5 TO 1 DO n := n + 1", "i", 5, nullptr},
        StatementCase{"FOR i := 5 TO 1 DO n := n + 1", "n", 0, nullptr},
        StatementCase{"FOR i := 1 TO 3 DO n := n + i", "i", 3, nullptr},
        StatementCase{"FOR i := 1 TO 3 DO n := n + i", "n", 6, nullptr},
        StatementCase{"FOR i := 3 DOWNTO 1 DO s := s + IntToStr(i)", "s", 0, "321"},
        StatementCase{"FOR i := 1 DOWNTO 3 DO s := 'ran'", "s", 0, ""},
        // Assignments to the counter in the body change neither the passes
        // nor the final value.
        StatementCase{"FOR i := 1 TO 3 DO BEGIN n := n + 1; i := 10 END", "n", 3, nullptr},
        StatementCase{"FOR i := 1 TO 3 DO BEGIN n := n + 1; i := 10 END", "i", 3, nullptr},
        // Start and limit are 32-bit: $100000001 starts at 1.
        StatementCase{"FOR i := $100000001 TO 2 DO n := n + 1", "n", 2, nullptr},
        StatementCase{"FOR i := 1 TO $100000002 DO n := n + 1", "n", 2, nullptr},
        StatementCase{"j := 4; FOR i := j - 2 TO j DO n := n + i", "n", 9, nullptr},
        StatementCase{"WHILE i < 5 DO i := i + 1", "i", 5, nullptr},
        StatementCase{"WHILE 0 DO n := 1", "n", 0, nullptr},
        StatementCase{"REPEAT i := i + 1 UNTIL i >= 3", "i", 3, nullptr},
        StatementCase{"REPEAT n := n + 1 UNTIL True", "n", 1, nullptr},
        StatementCase{"REPEAT n := n + 1; i := i + 2 UNTIL i > 5; j := 9", "n", 3, nullptr},
        StatementCase{"REPEAT BEGIN n := n + 1 END UNTIL n = 2; j := 9", "j", 9, nullptr},
        // Every CASE branch that matches runs.
        StatementCase{"CASE 3 OF 1..3: s := s + 'a'; 3, 5: s := s + 'b'; ELSE s := s + 'c' END", "s", 0, "ab"},
        StatementCase{"CASE 9 OF 1: s := 'a'; ELSE s := 'x'; s := s + 'y' END", "s", 0, "xy"},
        StatementCase{"CASE 4 OF 1, 2: s := 'a'; 3..5: s := 'b' END", "s", 0, "b"},
        StatementCase{"CASE -3 OF -5..-1: s := 'neg' END", "s", 0, "neg"},
        StatementCase{"CASE 2 OF 1 + 1: BEGIN s := 'x'; s := s + 'y' END; END", "s", 0, "xy"},
        StatementCase{"CASE '2' OF 2: s := 'text' END", "s", 0, "text"},
        StatementCase{"CASE 7 OF 1: s := 'a' END; s := s + 'z'", "s", 0, "z"},
        // An ELSE belongs to the nearest open IF.
        StatementCase{"IF 0 THEN IF 1 THEN s := 'a' ELSE s := 'b'", "s", 0, ""},
        StatementCase{"IF 1 THEN IF 0 THEN s := 'a' ELSE s := 'b'", "s", 0, "b"},
        StatementCase{"IF 1 THEN IF 0 THEN s := 'a' ELSE s := 'b' ELSE s := 'c'", "s", 0, "b"},
        StatementCase{"IF 0 THEN IF 1 THEN s := 'a' ELSE s := 'b' ELSE s := 'c'", "s", 0, "c"},
        StatementCase{"IF 0 THEN BEGIN IF 1 THEN s := 'a' END ELSE s := 'b'", "s", 0, "b"},
        StatementCase{"IF 1 THEN CASE 1 OF 2: s := 'x'; ELSE s := 'y' END ELSE s := 'z'", "s", 0, "y"},
        StatementCase{"IF 'a' = 'a' THEN s := 'eq'", "s", 0, "eq"},
        StatementCase{"IF Length(s) = 0 THEN s := 'empty'", "s", 0, "empty"},
        StatementCase{"WHILE True DO BEGIN i := i + 1; IF i = 3 THEN BREAK END", "i", 3, nullptr},
        StatementCase{"FOR i := 1 TO 5 DO BEGIN IF i mod 2 = 0 THEN CONTINUE; n := n + i END", "n", 9, nullptr},
        StatementCase{"REPEAT i := i + 1; IF i < 3 THEN CONTINUE; n := n + 1 UNTIL i = 4", "n", 2, nullptr},
        StatementCase{"FOR i := 1 TO 3 DO FOR j := 1 TO 3 DO BEGIN IF j = 2 THEN BREAK; n := n + 1 END", "n", 3,
                      nullptr},
        StatementCase{"FOR i := 1 TO 3 DO BEGIN IF i = 2 THEN BREAK END; n := 7", "n", 7, nullptr},
        // BREAK, CONTINUE and EXIT outside a loop end the program.
        StatementCase{"n := 1; BREAK; n := 2", "n", 1, nullptr},
        StatementCase{"n := 1; BEGIN CONTINUE END; n := 2", "n", 1, nullptr},
        StatementCase{"i := 1;;; i := 2;", "i", 2, nullptr},
        StatementCase{"begin i := 1 end", "i", 1, nullptr},
        StatementCase{"BEGIN BEGIN i := 1; j := 2 END; k := 3 END", "k", 3, nullptr}));

// EXIT inside the FOR inside the BEGIN block ends the whole run: n and i stop at 2 and neither
// assignment to s runs.
TEST(MacroProgram, ExitInsideLoopInsideBlockEndsTheRunAndTheNextRunIsNormal) {
    TMacroInterpreter z;
    const std::string program =
        Prog("BEGIN FOR i := 1 TO 10 DO BEGIN n := n + 1; IF i = 2 THEN EXIT END; s := 'loop' END; s := 'after'");
    ASSERT_EQ(RunMacro(z, program), "");
    EXPECT_EQ(IntVar(z, "n"), 2);
    EXPECT_EQ(IntVar(z, "i"), 2);
    EXPECT_EQ(StrVar(z, "s"), "");
    ASSERT_EQ(RunMacro(z, Prog("n := 5; EXIT")), "");
    ASSERT_EQ(RunMacro(z, Prog("FOR i := 1 TO 3 DO n := n + 1; s := 'after'")), "");
    // Variables start fresh and no exit is left pending, so n is 3 rather than 5 + 3.
    EXPECT_EQ(IntVar(z, "n"), 3);
    EXPECT_EQ(StrVar(z, "s"), "after");
}

// Source is given to RunMacro directly here. It may be a bare statement list, have a // line
// comment, use BEGIN ... END. with a final dot, be empty, or open with a VAR section. The host
// procedure matches in any case and with empty parentheses.
TEST(MacroProgram, BareStatementListAndOptionalBeginEnd) {
    TMacroInterpreter z;
    z.DeclarePrototype = {"procedure Hello;Index 5;"};
    int calls = 0;
    z.ProcParam = [&](const std::string&, int, const TMacroArgs&, int&) { ++calls; };
    EXPECT_EQ(RunMacro(z, "Hello"), "");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(RunMacro(z, "// first line\r\nBEGIN Hello; HELLO END."), "");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(RunMacro(z, ""), "");
    EXPECT_EQ(RunMacro(z, "var\r\n  x : integer;\r\nbegin\r\n  x := 4;\r\n  hello()\r\nend.\r\n"), "");
    EXPECT_EQ(IntVar(z, "x"), 4);
    EXPECT_EQ(calls, 4);
}

TEST(MacroProgram, VariablesAndHostPrototypesAreRebuiltByEveryRun) {
    TMacroInterpreter z;
    // Blank entries are skipped and surrounding spaces are ignored.
    z.DeclarePrototype = {"  procedure P;  ", "", "   "};
    ASSERT_EQ(RunMacro(z, "VAR x: Integer; BEGIN x := 3 END."), "");
    EXPECT_EQ(IntVar(z, "x"), 3);
    // The same declarations again are no duplicates; the old variable is gone.
    ASSERT_EQ(RunMacro(z, "VAR y: String; BEGIN y := 'a' END."), "");
    // The first run's variable is gone: the second run's VAR section replaced it.
    EXPECT_EQ(z.FindSymbol("x"), nullptr);
    EXPECT_EQ(StrVar(z, "y"), "a");
    z.DeclarePrototype.clear();
    // Without the list, P is undeclared, and x, never declared by this source, is a syntax error.
    ASSERT_EQ(RunMacro(z, "x := 1"), Sjis("文法エラーです[x]"));
    EXPECT_EQ(z.FindProcedure("P"), nullptr);
}

// TRUE and nil work in any case. Nil is a read-only String symbol, so it can be added to text.
TEST(MacroProgram, ConstantsAndVariableNamesIgnoreCase) {
    TMacroInterpreter z;
    ASSERT_EQ(RunMacro(z, "VAR Count: Integer; t: String; BEGIN COUNT := TRUE; t := nil + 'x' END"), "");
    EXPECT_EQ(IntVar(z, "count"), -1);
    EXPECT_EQ(StrVar(z, "T"), "x");
    const TMacroSymbol* nil = z.FindSymbol("Nil");
    ASSERT_NE(nil, nullptr);
    EXPECT_EQ(nil->Value.Type, TMacroType::String);
    EXPECT_TRUE(nil->ReadOnly);
}

TEST(MacroProgram, ErrorsLeaveVariablesAsTheyWere) {
    TMacroInterpreter z;
    // The third statement fails because Length's result is not a String.
    EXPECT_EQ(RunMacro(z, Prog("i := 5; s := 'keep'; s := s + Length('x'); i := 6")),
              Sjis("関数の戻り値の型が違います[Length]"));
    // i keeps 5 and s keeps 'keep': neither the failed statement nor the one after it stored
    // anything.
    EXPECT_EQ(IntVar(z, "i"), 5);
    EXPECT_EQ(StrVar(z, "s"), "keep");
}

// ------------------------------------------------------------ error messages

struct ErrorCase {
    const char* source;  // a whole program, or statements when it has no VAR
    std::string message;
};

class ErrorMessageTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorMessageTest, StopsWithTheMessage) {
    TMacroInterpreter z;
    const ErrorCase& c = GetParam();
    // A source starting with VAR is a whole program; anything else is wrapped by Prog.
    const std::string source = std::string_view(c.source).substr(0, 3) == "VAR" ? c.source : Prog(c.source);
    EXPECT_EQ(RunMacro(z, source), c.message) << c.source;
    // Running is false after every failed run.
    EXPECT_FALSE(z.Running());
}

// The bracket names the token where parsing stopped, and is empty when the text ran out. Statement
// keywords are named in lower case whatever the source used. Type mismatches name the variable or
// function, with separate messages for variables and function results. Reals too large for an
// Integer, and NaN, appear as 1E30, -1E19 or NAN. ProcessMessages and Pause are procedures, so
// using them as values reports them as undefined.
INSTANTIATE_TEST_SUITE_P(
    Macro, ErrorMessageTest,
    ::testing::Values(
        ErrorCase{"i := 1 +", Sjis("文法エラーです[]")},
        ErrorCase{"i = 1", Sjis("文法エラーです[=]")},
        ErrorCase{"1 := 2", Sjis("文法エラーです[1]")},
        ErrorCase{"foo := 1", Sjis("文法エラーです[foo]")},
        ErrorCase{"END", Sjis("文法エラーです[END]")},
        ErrorCase{"i := )", Sjis("文法エラーです[)]")},
        ErrorCase{"i := 1 + 'a'", Sjis("文法エラーです['a']")},
        ErrorCase{"s := 5", Sjis("文法エラーです[5]")},
        ErrorCase{"Sleep 5", Sjis("文法エラーです[5]")},
        ErrorCase{"Copy('a', 1, 1", Sjis("文法エラーです[]")},
        ErrorCase{"s := Copy('abc' 1)", Sjis("文法エラーです[)]")},
        ErrorCase{"i := Length('a', 'b')", Sjis("文法エラーです[,]")},
        ErrorCase{"i := Length()", Sjis("文法エラーです[)]")},
        ErrorCase{"i := 1 + ProcessMessages", Sjis("変数または関数は定義されていません[ProcessMessages]")},
        ErrorCase{"i := 99999999999999999999", Sjis("文法エラーです[99999999999999999999]")},
        // A Japanese character outside quotes: its lead byte is the token.
        ErrorCase{"\x83\x41", Sjis("文法エラーです[") + "\x83" + "]"},
        ErrorCase{"IF 1 s := 'a'", Sjis("文法エラーです[if]")},
        ErrorCase{"FOR True := 1 TO 2 DO i := 1", Sjis("文法エラーです[for]")},
        ErrorCase{"FOR s := 1 TO 2 DO i := 1", Sjis("文法エラーです[for]")},
        ErrorCase{"FOR Length := 1 TO 2 DO i := 1", Sjis("文法エラーです[for]")},
        ErrorCase{"FOR i = 1 TO 2 DO j := 1", Sjis("文法エラーです[for]")},
        ErrorCase{"FOR i := 1 UPTO 2 DO j := 1", Sjis("文法エラーです[for]")},
        ErrorCase{"FOR i := 1 TO 2 j := 1", Sjis("文法エラーです[for]")},
        ErrorCase{"WHILE 1 i := 1", Sjis("文法エラーです[while]")},
        ErrorCase{"REPEAT i := 1", Sjis("文法エラーです[repeat]")},
        ErrorCase{"VAR i Integer; BEGIN END.", Sjis("文法エラーです[Integer]")},
        ErrorCase{"VAR i: Bogus; BEGIN END.", Sjis("文法エラーです[Bogus]")},
        ErrorCase{"VAR 5: Integer; BEGIN END.", Sjis("文法エラーです[5]")},
        ErrorCase{"VAR i: Integer BEGIN END.", Sjis("文法エラーです[BEGIN]")},
        ErrorCase{"i := 1 + s", Sjis("変数の型が違います[s]")},
        ErrorCase{"s := i", Sjis("変数の型が違います[i]")},
        ErrorCase{"r := 1 + s", Sjis("変数の型が違います[s]")},
        ErrorCase{"i := 1 + r", Sjis("変数の型が違います[r]")},
        ErrorCase{"i := 1 + Copy('a', 1, 1)", Sjis("関数の戻り値の型が違います[Copy]")},
        ErrorCase{"s := Length('a')", Sjis("関数の戻り値の型が違います[Length]")},
        ErrorCase{"r := 1 + UpperCase('a')", Sjis("関数の戻り値の型が違います[UpperCase]")},
        ErrorCase{"i := 1 + Frac(1.5)", Sjis("関数の戻り値の型が違います[Frac]")},
        ErrorCase{"i := foo", Sjis("変数または関数は定義されていません[foo]")},
        ErrorCase{"i := 1 + Pause", Sjis("変数または関数は定義されていません[Pause]")},
        ErrorCase{"s := 'a' + bar", Sjis("変数または関数は定義されていません[bar]")},
        ErrorCase{"i := (1 + 2", Sjis("右括弧がありません")},
        ErrorCase{"s := ('a' + 'b'", Sjis("右括弧がありません")},
        ErrorCase{"r := (1.5", Sjis("右括弧がありません")},
        ErrorCase{"True := 1", Sjis("読取専用オブジェクトには代入できません[True]")},
        ErrorCase{"nil := 'x'", Sjis("読取専用オブジェクトには代入できません[nil]")},
        ErrorCase{"CASE 1 OF 1 s := 'a' END", Sjis("式が不正です[case]")},
        ErrorCase{"CASE 1 OF 1: s := 'a'", Sjis("endがありません[case]")},
        ErrorCase{"VAR i: Integer; BEGIN i := 1", Sjis("endがありません[Block]")},
        ErrorCase{"VAR i: Integer;", Sjis("endがありません[Block]")},
        ErrorCase{"CASE 1 1: s := 'a' END", Sjis("ofがありません[case]")},
        ErrorCase{"VAR i, i: Integer; BEGIN END.", Sjis("変数/定数名の重複定義[i]")},
        ErrorCase{"VAR True: Integer; BEGIN END.", Sjis("変数/定数名の重複定義[True]")},
        ErrorCase{"VAR Copy: String; BEGIN END.", Sjis("変数/定数名の重複定義[Copy]")},
        ErrorCase{"i := 1 div 0", Sjis("ゼロで除算しました[div]")},
        ErrorCase{"i := 1 mod (1 - 1)", Sjis("ゼロで除算しました[mod]")},
        ErrorCase{"i := Trunc(1e30)", Sjis("整数に変換できません[1E30]")},
        ErrorCase{"i := Round(-1e19)", Sjis("整数に変換できません[-1E19]")},
        ErrorCase{"i := 1e30", Sjis("整数に変換できません[1E30]")},
        ErrorCase{"r := 0 / 0; i := Trunc(r)", Sjis("整数に変換できません[NAN]")}));

struct PrototypeErrorCase {
    const char* declaration;
    std::string message;
};

class PrototypeErrorTest : public ::testing::TestWithParam<PrototypeErrorCase> {};

// Each declaration stands alone in DeclarePrototype and stops the run before "i := 1" executes.
TEST_P(PrototypeErrorTest, StopsTheRun) {
    TMacroInterpreter z;
    z.DeclarePrototype = {GetParam().declaration};
    EXPECT_EQ(RunMacro(z, "i := 1"), GetParam().message) << GetParam().declaration;
}

// A malformed declaration gives a message without a name. Duplicate parameter names are found
// ignoring case. Naming an existing built-in is a duplicate declaration. Names and type words in
// brackets appear upper-cased, as in [COPY] and [INTEGER].
INSTANTIATE_TEST_SUITE_P(
    Macro, PrototypeErrorTest,
    ::testing::Values(
        PrototypeErrorCase{"proc P;", Sjis("定義エラーです")},
        PrototypeErrorCase{"procedureP;", Sjis("定義エラーです")},
        PrototypeErrorCase{"procedure P", Sjis("定義エラーです")},
        PrototypeErrorCase{"procedure P(A:Integer;", Sjis("定義エラーです")},
        PrototypeErrorCase{"function F;", Sjis("定義エラーです")},
        PrototypeErrorCase{"function F: Bogus;", Sjis("定義エラーです")},
        PrototypeErrorCase{"procedure P(A, a: Integer);", Sjis("仮引数名の重複定義[A]")},
        PrototypeErrorCase{"procedure P(A: Integer; B, A: String);", Sjis("仮引数名の重複定義[A]")},
        PrototypeErrorCase{"procedure Copy;", Sjis("手続き/関数の重複宣言[COPY]")},
        PrototypeErrorCase{"function pause: Integer;", Sjis("手続き/関数の重複宣言[PAUSE]")},
        PrototypeErrorCase{"procedure 5;", Sjis("文法エラーです[5]")},
        PrototypeErrorCase{"procedure P(: Integer);", Sjis("文法エラーです[:]")},
        PrototypeErrorCase{"procedure P(A Integer);", Sjis("文法エラーです[INTEGER]")},
        PrototypeErrorCase{"procedure P(A: Char);", Sjis("文法エラーです[CHAR]")},
        PrototypeErrorCase{"procedure P;Index;", Sjis("文法エラーです[;]")}));

TEST(MacroPrototype, DuplicateHostDeclarationsInOneRun) {
    TMacroInterpreter z;
    z.DeclarePrototype = {"procedure P;", "function p: String;"};
    // The two declarations differ in kind and in case, yet they name the same routine.
    EXPECT_EQ(RunMacro(z, "i := 1"), Sjis("手続き/関数の重複宣言[P]"));
}

// Built-ins exist before any run, with their index, result type and upper-cased parameter names.
TEST(MacroPrototype, StoresUpperCaseNamesParameterTypesAndIndex) {
    TMacroInterpreter z;
    const TMacroPrototype* pos = z.FindFunction("pos");
    ASSERT_NE(pos, nullptr);
    EXPECT_TRUE(pos->BuiltIn);
    EXPECT_EQ(pos->Index, 0x2005);
    EXPECT_EQ(pos->ResultType, TMacroType::Integer);
    ASSERT_EQ(pos->Params.size(), 2u);
    EXPECT_EQ(pos->Params[0].Name, "SUBSTR");
    EXPECT_EQ(pos->Params[1].Type, TMacroType::String);

    z.DeclarePrototype = {"procedure SetRowCol(Row,Col:Integer);Index $0211;", "function F(A:Real;B:String):Real;",
                          "procedure Twelve;Index 12;"};
    // An empty program still parses DeclarePrototype.
    ASSERT_EQ(RunMacro(z, ""), "");
    const TMacroPrototype* rc = z.FindProcedure("setrowcol");
    ASSERT_NE(rc, nullptr);
    EXPECT_FALSE(rc->BuiltIn);
    EXPECT_EQ(rc->Name, "SETROWCOL");
    // $0211 is read as hex.
    EXPECT_EQ(rc->Index, 0x211);
    ASSERT_EQ(rc->Params.size(), 2u);
    EXPECT_EQ(rc->Params[1].Name, "COL");
    EXPECT_EQ(rc->Params[1].Type, TMacroType::Integer);
    const TMacroPrototype* f = z.FindFunction("F");
    ASSERT_NE(f, nullptr);
    // F had no Index clause, so it gets 0.
    EXPECT_EQ(f->Index, 0);
    EXPECT_EQ(f->ResultType, TMacroType::Real);
    EXPECT_EQ(f->Params[0].Type, TMacroType::Real);
    EXPECT_EQ(f->Params[1].Type, TMacroType::String);
    EXPECT_EQ(z.FindProcedure("Twelve")->Index, 12);
}

TEST(MacroPrototype, BuiltInIndexesTheInterpreterDoesNotKnow) {
    TMacroInterpreter z;
    // DeclareBuiltIn accepts any index. Calling one the interpreter has no action for stops the
    // run and names the routine upper-cased.
    z.DeclareBuiltIn("function Foo:Integer;Index $7777;");
    z.DeclareBuiltIn("procedure Bar;Index $7778;");
    EXPECT_EQ(RunMacro(z, Prog("i := Foo")), Sjis("未宣言の組み込み関数です[FOO]"));
    EXPECT_EQ(RunMacro(z, Prog("Bar")), Sjis("未宣言の組み込み手続きです[BAR]"));
    // A built-in declared with fewer parameters than its action reads.
    z.DeclareBuiltIn("function ShortCopy:String;Index $1001;");
    // The run still ends without error.
    EXPECT_EQ(RunMacro(z, Prog("s := 'x' + ShortCopy")), "");
}

// ------------------------------------------------------------ mended faults

TEST(MacroFaults, DeepNestingStopsWithAnErrorInsteadOfOverflowingTheStack) {
    const std::string deep = Sjis("入れ子が深すぎます");
    const int n = 20000;  // far beyond what the stack would hold without the limit
    const int blocks = 1000;  // blocks: every level scans the rest for its END
    // Five expression forms nest n deep: parentheses around each value type, unary minus and not.
    // Three statement or call forms nest blocks deep. Each must end with the nesting message.
    const std::string cases[] = {
        Prog("i := " + std::string(n, '(') + "1" + std::string(n, ')')),
        Prog("s := " + std::string(n, '(') + "'a'" + std::string(n, ')')),
        Prog("r := " + std::string(n, '(') + "1.5" + std::string(n, ')')),
        Prog("i := " + std::string(n, '-') + "1"),
        Prog([&] {
            std::string s = "i := ";
            for (int k = 0; k < n; ++k) s += "not ";
            return s + "1";
        }()),
        Prog([&] {
            std::string s;
            for (int k = 0; k < blocks; ++k) s += "BEGIN ";
            for (int k = 0; k < blocks; ++k) s += "END ";
            return s;
        }()),
        Prog([&] {
            std::string s;
            for (int k = 0; k < blocks; ++k) s += "IF 1 THEN ";
            return s + "i := 1";
        }()),
        Prog([&] {
            std::string s = "i := ";
            for (int k = 0; k < blocks; ++k) s += "Length(IntToStr(";
            s += "1";
            for (int k = 0; k < blocks; ++k) s += "))";
            return s;
        }()),
    };
    // A fresh interpreter per case; the first 60 characters identify the case in a failure.
    for (const std::string& source : cases) {
        TMacroInterpreter z;
        EXPECT_EQ(RunMacro(z, source), deep) << source.substr(0, 60);
    }
    // Moderate nesting still works.
    TMacroInterpreter z;
    // Fifty levels stay within the limit.
    ASSERT_EQ(RunMacro(z, Prog("i := " + std::string(50, '(') + "7" + std::string(50, ')'))), "");
    EXPECT_EQ(IntVar(z, "i"), 7);
}

TEST(MacroFaults, StringsBeyondTheLimitStopTheRun) {
    TMacroInterpreter z;
    // MaxStringLength caps every string the run builds. The three programs double their text by
    // concatenation, by Insert, and by building into another variable.
    z.MaxStringLength = 1000;
    EXPECT_EQ(RunMacro(z, Prog("s := 'ab'; WHILE True DO s := s + s")), Sjis("文字列が長すぎます"));
    // The assignment that would pass 1000 is not stored, so s keeps its last value within the
    // limit.
    EXPECT_LE(StrVar(z, "s").size(), 1000u);
    EXPECT_EQ(RunMacro(z, Prog("s := 'ab'; WHILE True DO s := Insert(s, s, 1)")), Sjis("文字列が長すぎます"));
    EXPECT_EQ(RunMacro(z, Prog("s := 'ab'; WHILE True DO t := t + 'x' + t")), Sjis("文字列が長すぎます"));
}

TEST(MacroFaults, ASecondExecuteDuringARunIsRefused) {
    TMacroInterpreter z;
    std::string inner;
    // Execute is called from inside the hook while the outer run is active. Once inner holds the
    // error text, later pumps do nothing.
    z.ProcessMessages = [&] {
        if (!inner.empty()) return;
        try {
            z.Execute();
        } catch (const EMacroError& e) {
            inner = e.what();
        }
    };
    // The refused call throws EMacroError with the already-running message, and the outer run
    // still completes, leaving i = 1.
    EXPECT_EQ(RunMacro(z, Prog("i := 1")), "");
    EXPECT_EQ(inner, Sjis("マクロを実行中です"));
    EXPECT_EQ(IntVar(z, "i"), 1);
}

}  // namespace
}  // namespace tazel
