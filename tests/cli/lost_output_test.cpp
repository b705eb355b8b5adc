// Failures reported as failures: every subcommand checks its writes (an
// output that cannot be written gives a message and a non-zero status, also
// in a real process writing to /dev/full); documents must be regular files;
// `macro` makes its run folder wherever it can and removes it when stopped
// by a signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>

#include "cli/commands.h"
#include "../platform/temp_dir.h"

namespace tazel::cli {
namespace {

namespace fs = std::filesystem;

// A stream whose every write fails, as standard output on a full disk.
class FullBuffer : public std::streambuf {
protected:
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

struct Case {
    const char* name;
    Args args;
    int status;  // with the output lost
};

class CliLostOutput : public ::testing::Test {
protected:
    CliLostOutput() {
        file = dir.Write("page.html", "<p>hello</p>\r\n<p>hello</p>\r\n").string();
        macro = dir.Write("m.p2a", "Print('hello')").string();
    }
    std::vector<Case> Cases() const {
        return {
            {"detect", {"detect", file}, 1},
            {"convert", {"convert", "--to", "UTF-8N", file}, 1},
            {"lines", {"lines", file}, 1},
            {"fold", {"fold", "--width", "20", file}, 1},
            {"find", {"find", "hello", file}, 2},
            {"grep", {"grep", "hello", dir.path().string()}, 2},
            {"macro", {"macro", macro, file}, 2},
            {"--help", {"--help"}, 1},
            {"--version", {"--version"}, 1},
        };
    }
    test::TempDir dir;
    std::string file, macro;
};

TEST_F(CliLostOutput, EverySubcommandReportsLostOutput) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        FullBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(Main(c.args, out, err), c.status);
        EXPECT_NE(err.str().find("cannot write the output"), std::string::npos) << err.str();
    }
}

// The program itself, with standard output on /dev/full.
TEST_F(CliLostOutput, ARealProcessWritingToDevFullFails) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "needs /dev/full";
    const std::string program = TAZEL_CLI_PATH;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::string command = "'" + program + "'";
        for (const std::string& a : c.args) command += " '" + a + "'";
        command += " >/dev/full 2>'" + (dir / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << dir.Read("err.txt");
    }
}

// Opening a FIFO, a device or /dev/zero as a document: a clear message at
// once, instead of waiting for a writer or reading without end.
TEST_F(CliLostOutput, DocumentsMustBeRegularFiles) {
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const std::string& doc : {(dir / "pipe").string(), std::string("/dev/zero")}) {
        const Case cases[] = {
            {"detect", {"detect", doc}, 1}, {"convert", {"convert", doc}, 1}, {"lines", {"lines", doc}, 1},
            {"fold", {"fold", doc}, 1},     {"find", {"find", "x", doc}, 2}, {"macro", {"macro", macro, doc}, 2},
            {"macro file", {"macro", doc}, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + doc);
            std::ostringstream out, err;
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(Main(c.args, out, err), c.status);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
            EXPECT_NE(err.str().find("通常のファイルではありません"), std::string::npos) << err.str();
        }
    }
}

TEST_F(CliLostOutput, MacroRunsWhenTmpdirIsUnusable) {
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    for (const char* tmpdir : {"/nonexistent/folder", "/dev/null", ""}) {
        SCOPED_TRACE(tmpdir);
        ::setenv("TMPDIR", tmpdir, 1);
        std::ostringstream out, err;
        EXPECT_EQ(Main({"macro", macro}, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), "hello");
    }
    if (old) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

// Ctrl-C or a kill during a macro run leaves no folder behind.
TEST_F(CliLostOutput, MacroRemovesItsFolderWhenStoppedBySignal) {
    const std::string program = TAZEL_CLI_PATH;
    const std::string slow = dir.Write("slow.p2a", "Sleep(30000)").string();
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        const fs::path tmp = dir / ("tmp" + std::to_string(sig));
        fs::create_directory(tmp);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            ::execl(program.c_str(), program.c_str(), "macro", slow.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Wait for the run folder, and put a file and a folder of ours in it.
        fs::path run;
        for (int i = 0; i < 400 && run.empty(); ++i) {
            for (const auto& e : fs::directory_iterator(tmp)) run = e.path();
            if (run.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ASSERT_FALSE(run.empty()) << "no run folder appeared";
        fs::create_directories(run / "MACRO" / "deep");
        std::ofstream(run / "MACRO" / "deep" / "x.p2a") << "x";
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(fs::is_empty(tmp)) << run;
    }
}

}  // namespace
}  // namespace tazel::cli
