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

}  // namespace
