// The interpreter's conversation with its host: routine and object events,
// error codes, message processing, Stop and Pause, and the platform hooks.
#include <gtest/gtest.h>

#include <vector>

#include "macro/macro_interpreter.h"
#include "macro_test_util.h"

namespace tazel {
namespace {

using test::IntVar;
using test::Prog;
using test::RunMacro;
using test::Sjis;
using test::StrVar;

// Declarations are parsed when the run starts. ProcParam sees the name upper-cased and the Index
// value ($0211 read as hex, 0x211). It gets one argument per parameter, named in upper case and
// converted to the declared type: '7' arrives as Integer 7, 1 / 2 as Real 0.5 and 2.9 as Integer
// 2.
TEST(MacroHost, ProcedureCallsCarryUpperCaseNamesIndexAndTypedArguments) {
    TMacroInterpreter z;
    z.DeclarePrototype = {"procedure SetRowCol(Row,Col:Integer);Index $0211;",
                          "procedure Mixed(S:String;R:Real;N:Integer);Index 7;"};
    std::vector<std::string> names;
    std::vector<TMacroArgs> calls;
    std::vector<int> indexes;
    // Setting err to 0 lets the run go on; a nonzero code stops it, as
    // ErrorCodesBecomeTheHostsMessage shows.
    z.ProcParam = [&](const std::string& name, int index, const TMacroArgs& args, int& err) {
        names.push_back(name);
        indexes.push_back(index);
        calls.push_back(args);
        err = 0;
    };
    // RunMacro gives an empty string when the run succeeds and the error text otherwise.
    ASSERT_EQ(RunMacro(z, Prog("setrowcol(1 + 2, '7'); Mixed('a' + 'b', 1 / 2, 2.9)")), "");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(names[0], "SETROWCOL");
    EXPECT_EQ(indexes[0], 0x211);
    ASSERT_EQ(calls[0].size(), 2u);
    EXPECT_EQ(calls[0][0].Name, "ROW");
    EXPECT_EQ(calls[0][0].Value.Int, 3);
    EXPECT_EQ(calls[0][1].Name, "COL");
    EXPECT_EQ(calls[0][1].Value.Int, 7);
    EXPECT_EQ(indexes[1], 7);
    EXPECT_EQ(calls[1][0].Value.Type, TMacroType::String);
    EXPECT_EQ(calls[1][0].Value.Str, "ab");
    EXPECT_DOUBLE_EQ(calls[1][1].Value.Real, 0.5);
    EXPECT_EQ(calls[1][2].Value.Int, 2);
}

TEST(MacroHost, FunctionResultsAndUnassignedEvents) {
    TMacroInterpreter z;
    z.DeclarePrototype = {"function Twice(N:Integer):Integer;Index 1;", "function Half(X:Real):Real;Index 2;",
                          "function Greet(S:String):String;Index 3;", "function Count:Integer;Index 4;"};
    // Without events every host function gives its preset result.
    ASSERT_EQ(RunMacro(z, Prog("i := Twice(4) + 1; s := Greet('x') + '!'; r := Half(3)")), "");
    // With no event bound, Twice gave 0 and Greet gave empty text, hence 0 + 1 and '' + '!'.
    EXPECT_EQ(IntVar(z, "i"), 1);
    EXPECT_EQ(StrVar(z, "s"), "!");

    // One handler serves both Integer functions and tells them apart by index or by upper-cased
    // name.
    z.IntFuncParam = [](const std::string& name, int index, const TMacroArgs& args, int&, std::int64_t& result) {
        result = index == 1 ? args[0].Value.Int * 2 : (name == "COUNT" ? 42 : -1);
    };
    z.RealFuncParam = [](const std::string&, int, const TMacroArgs& args, int&, double& result) {
        result = args[0].Value.Real / 2;
    };
    z.StrFuncParam = [](const std::string&, int, const TMacroArgs& args, int&, std::string& result) {
        result = "hi " + args[0].Value.Str;
    };
    ASSERT_EQ(RunMacro(z, Prog("i := Twice(Twice(3)) + Count() + Count; s := Greet('x') + '!'; r := Half(3)")), "");
    // Twice(Twice(3)) = Twice(6) = 12. Count is called once with empty parentheses and once bare,
    // giving 42 each time.
    EXPECT_EQ(IntVar(z, "i"), 12 + 42 + 42);
    EXPECT_EQ(StrVar(z, "s"), "hi x!");
    EXPECT_DOUBLE_EQ(test::RealVar(z, "r"), 1.5);
    // A function called as a statement drops its result.
    ASSERT_EQ(RunMacro(z, Prog("Twice(1)")), "");
}

// Nested calls to the same host function must not share argument storage.
TEST(MacroHost, EachCallKeepsItsOwnArguments) {
    TMacroInterpreter z;
    z.DeclarePrototype = {"function Add(A,B:Integer):Integer;"};
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    z.IntFuncParam = [&](const std::string&, int, const TMacroArgs& args, int&, std::int64_t& result) {
        seen.emplace_back(args[0].Value.Int, args[1].Value.Int);
        result = args[0].Value.Int + args[1].Value.Int;
    };
    ASSERT_EQ(RunMacro(z, Prog("i := Add(1, Add(2, 3))")), "");
    EXPECT_EQ(IntVar(z, "i"), 6);
    ASSERT_EQ(seen.size(), 2u);
    // The inner Add(2, 3) runs first. The outer call must still see its own 1 together with the
    // inner result 5, not the inner call's arguments.
    EXPECT_EQ(seen[1], std::make_pair(std::int64_t{1}, std::int64_t{5}));
}

// With "P(1" the call is made before the missing parenthesis is noticed, so calls reaches 1. With
// "P 1" the missing "(" is caught before any call.
TEST(MacroHost, TheClosingParenthesisIsCheckedAfterTheCall) {
    TMacroInterpreter z;
    z.DeclarePrototype = {"procedure P(A:Integer);"};
    int calls = 0;
    z.ProcParam = [&](const std::string&, int, const TMacroArgs&, int&) { ++calls; };
    EXPECT_EQ(RunMacro(z, Prog("P(1")), Sjis("文法エラーです[]"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(RunMacro(z, Prog("P 1")), Sjis("文法エラーです[1]"));
    EXPECT_EQ(calls, 1);
}

TEST(MacroHost, ErrorCodesBecomeTheHostsMessage) {
    TMacroInterpreter z;
    z.DeclarePrototype = {"procedure Bad;Index $0201;", "function BadF:String;Index $0404;"};
    z.ProcParam = [](const std::string&, int, const TMacroArgs&, int& err) { err = -1; };
    z.StrFuncParam = [](const std::string&, int, const TMacroArgs&, int& err, std::string&) { err = 3; };
    // Without ErrorProc the code itself is named.
    EXPECT_EQ(RunMacro(z, Prog("Bad")), Sjis("手続き/関数のエラーです[-1]"));
    std::vector<int> codes;
    // ErrorProc gets the code and an empty message. Text it writes becomes the run's result. If it
    // writes none, the default message with the code is used.
    z.ErrorProc = [&](int code, std::string& message) {
        codes.push_back(code);
        EXPECT_TRUE(message.empty());
        if (code == -1) message = Sjis("ユーザー定義手続き/関数の内部エラーです。");
    };
    EXPECT_EQ(RunMacro(z, Prog("i := 1; Bad; i := 2")), Sjis("ユーザー定義手続き/関数の内部エラーです。"));
    // The run stops at the failing call, so i := 2 never runs.
    EXPECT_EQ(IntVar(z, "i"), 1);
    // An ErrorProc that gives no text still stops the run with a message.
    EXPECT_EQ(RunMacro(z, Prog("s := BadF")), Sjis("手続き/関数のエラーです[3]"));
    EXPECT_EQ(codes, (std::vector<int>{-1, 3}));
}

TEST(MacroHost, ObjectsAreReadAndWrittenThroughTheHost) {
    TMacroInterpreter z;
    // Object names ignore case, so "col" collides with "Col" and AddIntObject throws. 0x500 is the
    // index the host later sees as 1280.
    z.AddIntObject("Col", 0x500, false);
    z.AddStrObject("SelText", 0x601, false);
    z.AddIntObject("Fixed", 9, true);
    EXPECT_THROW(z.AddIntObject("col", 1, false), EMacroError);

    // Without events an object keeps what was stored in it.
    ASSERT_EQ(RunMacro(z, Prog("Col := 5; i := Col + 1; SelText := 'a'; s := SelText")), "");
    EXPECT_EQ(IntVar(z, "i"), 6);
    EXPECT_EQ(StrVar(z, "s"), "a");

    std::int64_t col = 10;
    std::string sel = "sel";
    std::vector<std::string> log;
    // Only the integer handler logs. For index 9 it reports error 7 instead of a value.
    z.IntObjParam = [&](const std::string& name, int index, std::uint8_t mode, int& err, std::int64_t& value) {
        log.push_back(name + (mode == TMacroInterpreter::GS_Get ? " get " : " set ") + std::to_string(index));
        if (index == 9) {
            err = 7;
            return;
        }
        if (mode == TMacroInterpreter::GS_Get) value = col;
        else col = value;
    };
    z.StrObjParam = [&](const std::string&, int, std::uint8_t mode, int&, std::string& value) {
        if (mode == TMacroInterpreter::GS_Get) value = sel;
        else sel = value;
    };
    // Reading Col gives the host's 10 and writing i * 2 stores 20. The log shows one get and one
    // set, so each access calls the host exactly once.
    ASSERT_EQ(RunMacro(z, Prog("i := Col; Col := i * 2; SelText := SelText + '!'")), "");
    EXPECT_EQ(IntVar(z, "i"), 10);
    EXPECT_EQ(col, 20);
    EXPECT_EQ(sel, "sel!");
    EXPECT_EQ(log, (std::vector<std::string>{"Col get 1280", "Col set 1280"}));

    // The third argument true made Fixed read-only: assigning to it fails with a message naming
    // the object. Reading still goes to the host, and its code 7 becomes the error.
    EXPECT_EQ(RunMacro(z, Prog("Fixed := 1")), Sjis("読取専用オブジェクトには代入できません[Fixed]"));
    EXPECT_EQ(RunMacro(z, Prog("i := Fixed")), Sjis("手続き/関数のエラーです[7]"));
    // A FOR loop may count in a writable object; the host sees every value.
    log.clear();
    // Each counter assignment goes through the object, so n = 1 + 2 + 3 and the host's variable
    // ends at the final value 3.
    ASSERT_EQ(RunMacro(z, Prog("FOR Col := 1 TO 3 DO n := n + Col")), "");
    EXPECT_EQ(IntVar(z, "n"), 6);
    EXPECT_EQ(col, 3);
    // Objects survive runs, VAR variables do not.
    EXPECT_NE(z.FindSymbol("COL"), nullptr);
}

// Each name in Define is matched whole, ignoring case. A match gives True (-1); 'tazel' is only a
// prefix of 'tazel2', so it gives 0.
TEST(MacroHost, IsDefineIgnoresCase) {
    TMacroInterpreter z;
    z.Define = {"tazel2"};
    ASSERT_EQ(RunMacro(z, Prog("i := IsDefine('TAZEL2'); j := IsDefine('Tazel2'); k := IsDefine('tazel')")), "");
    EXPECT_EQ(IntVar(z, "i"), -1);
    EXPECT_EQ(IntVar(z, "j"), -1);
    EXPECT_EQ(IntVar(z, "k"), 0);
}

TEST(MacroHost, MessageProcessingAtEveryStatementList) {
    TMacroInterpreter z;
    int pumps = 0;
    z.ProcessMessages = [&] {
        ++pumps;
        EXPECT_TRUE(z.Running());
    };
    // The program's list, then the loop body three times, then the IF branch.
    ASSERT_EQ(RunMacro(z, Prog("FOR i := 1 TO 3 DO BEGIN n := n + 1 END; IF 1 THEN n := 0")), "");
    // Each of the three passes costs two calls, so the total is 1 + 3 * 2 + 1 = 8.
    EXPECT_EQ(pumps, 1 + 3 * 2 + 1);
    EXPECT_FALSE(z.Running());
    pumps = 0;
    ASSERT_EQ(RunMacro(z, Prog("ProcessMessages")), "");
    // The ProcessMessages statement calls the hook itself, after the one call made for the
    // program's list.
    EXPECT_EQ(pumps, 2);
}

TEST(MacroHost, StopDuringMessageProcessingEndsTheRun) {
    TMacroInterpreter z;
    // Stop outside a run is ignored and leaves Stopped false.
    z.Stop();  // no run: nothing happens
    EXPECT_FALSE(z.Stopped());
    int pumps = 0;
    z.ProcessMessages = [&] {
        // Call 1 is for the program's list and calls 2 to 4 open the first three passes. The fifth
        // call, at the start of the fourth pass, stops the run before its statement executes.
        if (++pumps == 5) z.Stop();  // the user presses Escape
    };
    EXPECT_EQ(RunMacro(z, Prog("WHILE True DO n := n + 1")), Sjis("実行を中断しました"));
    // Stopped stays true after the run and is cleared only when the next run starts.
    EXPECT_TRUE(z.Stopped());
    EXPECT_FALSE(z.Running());
    EXPECT_EQ(IntVar(z, "n"), 3);  // passes 1-3 completed; the 4th body list stopped
    // The next run starts afresh.
    z.ProcessMessages = nullptr;
    EXPECT_EQ(RunMacro(z, Prog("n := 1")), "");
    EXPECT_FALSE(z.Stopped());
}

TEST(MacroHost, EscapeDuringPauseEndsTheRun) {
    TMacroInterpreter z;
    bool pauseSeen = false;
    // PauseProc is called while Paused already reads true.
    z.PauseProc = [&] {
        pauseSeen = true;
        EXPECT_TRUE(z.Paused());
    };
    int pumps = 0;
    z.ProcessMessages = [&] {
        // Only pumps made while paused count. The third one calls Stop, which ends both the wait
        // and the run, so n := 2 never runs and Paused is cleared.
        if (z.Paused() && ++pumps == 3) z.Stop();
    };
    EXPECT_EQ(RunMacro(z, Prog("n := 1; Pause; n := 2")), Sjis("実行を中断しました"));
    EXPECT_TRUE(pauseSeen);
    EXPECT_FALSE(z.Paused());
    EXPECT_EQ(IntVar(z, "n"), 1);
}

TEST(MacroHost, PauseWithoutMessageProcessingDoesNotWait) {
    TMacroInterpreter z;
    int pauses = 0;
    z.PauseProc = [&] { ++pauses; };
    // With no ProcessMessages hook, Pause calls PauseProc once and returns at once, so n := 2
    // still runs.
    EXPECT_EQ(RunMacro(z, Prog("Pause; n := 2")), "");
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(IntVar(z, "n"), 2);
}

TEST(MacroHost, StepBudgetStopsRunawayLoops) {
    TMacroInterpreter z;
    int steps = 0;
    // StepProc returning false ends the run with the interruption message. steps is reset before
    // each run because the lambda keeps its count across runs.
    z.StepProc = [&] { return ++steps < 1000; };
    EXPECT_EQ(RunMacro(z, Prog("WHILE True DO i := i + 1")), Sjis("実行を中断しました"));
    // More than 100 iterations show that the loop really ran before the budget stopped it.
    EXPECT_GT(IntVar(z, "i"), 100);
    steps = 0;
    EXPECT_EQ(RunMacro(z, Prog("REPEAT UNTIL False")), Sjis("実行を中断しました"));
    steps = 0;
    // The limit fits in 32 bits, so only the step budget can end this loop early.
    EXPECT_EQ(RunMacro(z, Prog("FOR i := 1 TO $7FFFFFFF DO")), Sjis("実行を中断しました"));
}

TEST(MacroHost, PlatformHooks) {
    TMacroInterpreter z;
    std::vector<std::int64_t> sleeps;
    z.SleepProc = [&](std::int64_t ms) { sleeps.push_back(ms); };
    std::vector<std::string> execs;
    z.ExecProc = [&](const std::string& path, const std::string& cmd, bool wait) -> std::int64_t {
        execs.push_back(path + "|" + cmd + "|" + (wait ? "wait" : "nowait"));
        return wait ? 3 : -1;
    };
    z.ShellProc = [&](const std::string& path, const std::string& cmd) -> std::int64_t {
        execs.push_back("shell " + path + "|" + cmd);
        return 42;
    };
    z.InputBoxProc = [](const std::string& caption, const std::string& prompt, const std::string& def) {
        return caption + prompt + def;
    };
    std::vector<int> boxFlags;
    z.MessageBoxProc = [&](const std::string&, const std::string&, int flags) {
        boxFlags.push_back(flags);
        return 7;
    };
    ASSERT_EQ(RunMacro(z, Prog("Sleep(25); Sleep(-5); i := Exec('prog', 'a b', True); j := Exec('prog', '', 1);"
                               "k := Shell('doc.html', ''); s := InputBox('c', 'p', 'd'); n := MessageBox('t', 'c', 4)")),
              "");
    // Sleep(-5) reaches the host as 0.
    EXPECT_EQ(sleeps, (std::vector<std::int64_t>{25, 0}));
    // Exec's third argument reached the host as wait for True (-1) and as no-wait for 1.
    EXPECT_EQ(execs, (std::vector<std::string>{"prog|a b|wait", "prog||nowait", "shell doc.html|"}));
    // Each of Exec, Shell, InputBox and MessageBox returns exactly what its hook returned.
    EXPECT_EQ(IntVar(z, "i"), 3);
    EXPECT_EQ(IntVar(z, "j"), -1);
    EXPECT_EQ(IntVar(z, "k"), 42);
    EXPECT_EQ(StrVar(z, "s"), "cpd");
    EXPECT_EQ(IntVar(z, "n"), 7);
    EXPECT_EQ(boxFlags, std::vector<int>{4});
}

TEST(MacroHost, MessageBoxWithoutAHostAnswersItsDefaultButton) {
    // Each pair is a flags value and the answer DefaultMessageBoxAnswer must give for it. The same
    // low bits answer differently once $100 or $200 is added, while 0x030 and 0x034 answer as
    // 0x000 and 0x004 do.
    const std::pair<int, int> cases[] = {
        {0x000, 1}, {0x001, 1}, {0x101, 2}, {0x002, 3}, {0x202, 5}, {0x003, 6},
        {0x203, 2}, {0x004, 6}, {0x104, 7}, {0x005, 4}, {0x030, 1}, {0x034, 6},
    };
    for (const auto& [flags, answer] : cases) EXPECT_EQ(DefaultMessageBoxAnswer(flags), answer) << flags;
    TMacroInterpreter z;
    // With no MessageBoxProc bound, the run uses the default answer: 4 + $100 = 0x104 gives 7.
    ASSERT_EQ(RunMacro(z, Prog("i := MessageBox('Save?', 'Tazel', 4 + $100)")), "");
    EXPECT_EQ(IntVar(z, "i"), 7);
}

}  // namespace
}  // namespace tazel
