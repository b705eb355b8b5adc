// tazel-cli macro: a macro run on a file or an untitled document, the output
// in the document's code and line end, message boxes on the error stream,
// errors and statuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/commands.h"
#include "platform/cp932.h"
#include "../platform/temp_dir.h"

namespace tazel::cli {
namespace {

// Holds the exit status and both captured streams from one macro run.
struct Result {
    int status;
    std::string out, err;
};

class CliMacro : public ::testing::Test {
protected:
    // Run prepends "macro", so each test lists only the operands and options. It calls Main
    // in-process with string streams.
    Result Run(Args args) {
        args.insert(args.begin(), "macro");
        std::ostringstream out, err;
        const int status = Main(args, out, err);
        return {status, out.str(), err.str()};
    }
    // Writes a macro (UTF-8 in the test, code page 932 in the file).
    std::string Macro(const std::string& utf8) { return dir.Write("m.p2a", Utf8ToCp932(utf8)).string(); }
    // Unlike Macro, File writes the bytes unchanged, so tests control the document's exact code
    // and line ends.
    std::string File(const std::string& name, const std::string& bytes) { return dir.Write(name, bytes).string(); }
    test::TempDir dir;
};

TEST_F(CliMacro, SortsAFileAndKeepsItsLineEnds) {
    // Sort reorders whole lines while the document's LF breaks are kept.
    const Result r = Run({Macro("Sort"), File("in.txt", "pear\nApple\nbanana\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Apple\nbanana\npear\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliMacro, KeepsTheDocumentsCode) {
    // "あ" in UTF-8 without a mark; the macro appends a katakana.
    const Result r = Run({Macro("SetRowCol(0,2);Print('ア')"), File("u.txt", "\xe3\x81\x82\r\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\xe3\x81\x82\xe3\x82\xa2\r\n");
}

TEST_F(CliMacro, WritesToOutAndLeavesTheInputAlone) {
    const std::string in = File("in.txt", "b\r\na\r\n");
    const std::string out = (dir.path() / "out.txt").string();
    // -o may follow the file operand. The result goes only to out.txt, and in.txt is left as it
    // was.
    const Result r = Run({Macro("Sort"), in, "-o", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.Read("out.txt"), "a\r\nb\r\n");
    EXPECT_EQ(dir.Read("in.txt"), "b\r\na\r\n");
}

TEST_F(CliMacro, WithoutAFileTheMacroWritesAnUntitledDocument) {
    // With no file the document is untitled. The test expects IsDefine('TAZEL2') to give -1 and
    // the size to be 80 by 25.
    const Result r = Run({Macro("Print(IntToStr(IsDefine('TAZEL2'))+' '+IntToStr(ColCount)+'x'+IntToStr(RowCount))")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "-1 80x25");
}

TEST_F(CliMacro, UpperCasesEveryLineThroughTheBindings) {
    // The whole text is read, cleared and printed back upper-cased, so the CR LF and the missing
    // final break survive.
    const Result r = Run({Macro("var i:Integer; s:String;\n"
                                "begin\n"
                                "  s := GetEditorText; Clear;\n"
                                "  Print(UpperCase(s));\n"
                                "end."),
                          File("in.txt", "abc\r\ndef")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "ABC\r\nDEF");
}

TEST_F(CliMacro, MessageBoxesGoToTheErrorStreamAndAnswerTheirDefault) {
    // MB_YESNO with the second button as default: IDNO (7).
    const Result r = Run({Macro("Print(IntToStr(MessageBox('本当に？','確認',4+$100)));"
                                "Print(IntToStr(MessageBox('はい','確認',4)));"
                                "Print(InputBox('題','問い','既定'))")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The output is in code page 932, so it is converted before it is compared.
    EXPECT_EQ(Cp932ToUtf8(r.out), "76既定");
    EXPECT_NE(r.err.find("本当に？"), std::string::npos);
}

TEST_F(CliMacro, PauseDoesNotWaitForAKeyNobodyCanPress) {
    // Pause must return at once, otherwise the run would hang without a keyboard.
    const Result r = Run({Macro("Print('a');Pause;Print('b')")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "ab");
}

TEST_F(CliMacro, AMacroErrorExitsOneWithTheMessage) {
    // Print('x') runs before the syntax error, yet nothing reaches standard output; the error
    // stream holds only the message.
    const Result r = Run({Macro("Print('x');if 1 Print('y')"), File("in.txt", "keep")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "文法エラーです[if]\n");
}

struct UsageCase {
    const char* name;
    Args args;
};

// Here a missing macro, a missing file or an unwritable output all return 2, the same as a usage
// mistake.
TEST_F(CliMacro, UsageMistakesAndUnreadableFilesExitTwo) {
    const std::string m = Macro("Print('x')");
    const UsageCase cases[] = {
        {"no macro", {}},
        {"too many operands", {m, m, m}},
        {"-o without a name", {m, "-o"}},
        {"unknown option", {m, "--nope"}},
        {"missing macro", {(dir.path() / "none.p2a").string()}},
        {"missing file", {m, (dir.path() / "none.txt").string()}},
        {"unwritable output", {m, "-o", (dir.path() / "no" / "such" / "out").string()}},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err, "");
    }
}

}  // namespace
}  // namespace tazel::cli
