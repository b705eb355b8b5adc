// Starting programs for Exec and Shell: word splitting and direct start.
#include "macro/process_exec.h"

#include <gtest/gtest.h>

#include "macro/macro_interpreter.h"
#include "macro_test_util.h"

namespace tazel {
namespace {

TEST(SplitShellWords, QuotingRules) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {"  a  b\tc\n", {"a", "b", "c"}},
        {"'a b' \"c d\"", {"a b", "c d"}},
        {"a'b c'd", {"ab cd"}},
        {"'' \"\"", {"", ""}},
        {R"(a\ b)", {"a b"}},
        {R"('a\b')", {R"(a\b)"}},
        {R"("a\"b\\c\$d\e")", {R"(a"b\c$d\e)"}},
        {"$HOME *.txt ~ `x` $(y) a;b|c&d", {"$HOME", "*.txt", "~", "`x`", "$(y)", "a;b|c&d"}},
        {"a\\\nb", {"ab"}},
        {"trailing\\", {"trailing\\"}},
        {"\x83\x41 '\x82\xa0'", {"\x83\x41", "\x82\xa0"}},
    };
    for (const Case& c : cases) {
        // Starts from a non-empty vector to show the result replaces the old contents instead of
        // being added to them.
        std::vector<std::string> words{"stale"};
        ASSERT_TRUE(SplitShellWords(c.line, words)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
    std::vector<std::string> words;
    EXPECT_FALSE(SplitShellWords("'open", words));
    EXPECT_FALSE(SplitShellWords("\"open", words));
    // The escaped quote is literal, so the double-quoted part never closes and the split fails.
    EXPECT_FALSE(SplitShellWords("\"a\\\"", words));
}

// The answer is the child's exit status. A child killed by a signal gives 128 plus the signal
// number, as 128 + 9 shows.
TEST(ExecProcess, StartsTheProgramDirectlyWithSplitArguments) {
    // sh is only the program under test here: "exit $#" reports how many
    // words arrived after the script name.
    EXPECT_EQ(ExecProcess("/bin/sh", "-c 'exit $#' x a \"b c\" 'd e'", true), 3);
    EXPECT_EQ(ExecProcess("sh", "-c 'exit 7'", true), 7);  // found in PATH
    // No shell between: metacharacters and globs arrive as they are.
    EXPECT_EQ(ExecProcess("test", "'a;b' = 'a;b'", true), 0);
    EXPECT_EQ(ExecProcess("test", "'*' = '*'", true), 0);
    EXPECT_EQ(ExecProcess("test", "$HOME = '$HOME'", true), 0);
    EXPECT_EQ(ExecProcess("test", "a = b", true), 1);
    EXPECT_EQ(ExecProcess("/bin/sh", "-c 'kill -9 $$'", true), 128 + 9);
}

// Every failure to start answers 0, including a path not found, an empty program name and
// arguments that cannot be split. Without waiting the answer is -1 even though the program
// started.
TEST(ExecProcess, FailuresAnswerZero) {
    EXPECT_EQ(ExecProcess("/nonexistent/program", "", true), 0);
    EXPECT_EQ(ExecProcess("", "", true), 0);
    EXPECT_EQ(ExecProcess("/bin/true", "'unterminated", true), 0);
    EXPECT_EQ(ExecProcess("/bin/true", "", false), -1);  // started, not waited for
}

// Only the Boolean True makes the built-in wait; an integer 1 counts as not waiting, so j gets -1
// while i gets the exit code 5.
TEST(ExecProcess, TheExecBuiltInWaitsOnlyForTrue) {
    TMacroInterpreter z;
    ASSERT_EQ(test::RunMacro(z, test::Prog("i := Exec('/bin/sh', '-c ''exit 5''', True);"
                                           "j := Exec('/bin/sh', '-c ''exit 5''', 1);"
                                           "k := Exec('/no/such/program', '', True)")),
              "");
    EXPECT_EQ(test::IntVar(z, "i"), 5);
    EXPECT_EQ(test::IntVar(z, "j"), -1);
    EXPECT_EQ(test::IntVar(z, "k"), 0);
}

TEST(ShellOpen, EmptyPathFails) { EXPECT_EQ(ShellOpen("", ""), 2); }

}  // namespace
}  // namespace tazel
