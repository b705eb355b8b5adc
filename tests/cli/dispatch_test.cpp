// tazel-cli rejects a missing or unknown subcommand with the usage text.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands.h"

namespace {

TEST(CliDispatch, MissingOrUnknownCommandIsUsageError) {
    for (const tazel::cli::Args& args : {tazel::cli::Args{}, tazel::cli::Args{"frobnicate"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(tazel::cli::Main(args, out, err), 2);
        EXPECT_TRUE(out.str().empty());
        EXPECT_NE(err.str().find("usage:"), std::string::npos);
    }
}

// --help and --version answer on the standard output with status 0, as
// command-line users expect; a subcommand's --help gives its usage line.
TEST(CliDispatch, HelpAndVersionGoToStandardOutput) {
    struct Case {
        tazel::cli::Args args;
        std::string expected;
    };
    const Case cases[] = {
        {{"--help"}, "tazel-cli --help | --version"},
        {{"-h"}, "  grep [--fuzzy]"},
        {{"--version"}, std::string("tazel-cli ") + tazel::cli::Version() + "\n"},
        {{"convert", "--help"}, "usage: tazel-cli convert [--from"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(tazel::cli::Main(c.args, out, err), 0) << c.args[0];
        EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
        EXPECT_TRUE(err.str().empty());
    }
    // Every subcommand is named in the help text.
    std::ostringstream out, err;
    tazel::cli::Main({"--help"}, out, err);
    for (const tazel::cli::Command& c : tazel::cli::Commands())
        EXPECT_NE(out.str().find(std::string("  ") + c.name + ' '), std::string::npos) << c.name;
    EXPECT_STRNE(tazel::cli::Version(), "0");
}

}  // namespace
