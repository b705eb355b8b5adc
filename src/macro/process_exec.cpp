// Starting programs for the macro built-ins Exec and Shell.
#include "macro/process_exec.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

// Declared here so that posix_spawnp can hand the editor's own environment to every child it
// starts.
extern char** environ;

namespace tazel {
namespace {

// Line ends count as blanks too, so a command line spread over several lines still splits into
// words.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Children started without waiting are collected later so they do not stay
// behind as zombies for the rest of the session.
std::vector<pid_t>& Unwaited() {
    // A function-local static, built on first use, that holds the children started without waiting
    // and not yet collected.
    static std::vector<pid_t> pids;
    return pids;
}

void ReapFinished() {
    auto& pids = Unwaited();
    // Each child is polled without blocking: one that has ended (r == pid) or is no longer ours
    // (ECHILD) is dropped, while a running one stays for the next call.
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  const pid_t r = waitpid(pid, &status, WNOHANG);
                                  return r == pid || (r < 0 && errno == ECHILD);
                              }),
               pids.end());
}

// Starts argv[0]; answers the child's id or -1.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // posix_spawnp takes non-const pointers; the strings in `args` outlive the call, and the list
    // ends with the null it requires.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal handling and nothing blocked,
    // whatever the editor itself has set up.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Without these flags the mask and the default set above would be ignored.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawnp searches PATH when argv[0] has no slash and answers an error number instead of
    // setting errno.
    const int rc = posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

std::int64_t WaitFor(pid_t pid) {
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, 0);
        if (r == pid) break;
        // A signal that interrupts the wait only restarts it; any other failure gives up with 0.
        if (r < 0 && errno == EINTR) continue;
        return 0;  // already collected elsewhere: the code is lost
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // For example, a child ended by signal 15 answers 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

}  // namespace

bool SplitShellWords(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (IsBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        // A backslash that is the last byte has nothing to escape and is kept as itself.
        if (c == '\\') {
            if (i + 1 < line.size()) {
                ++i;
                if (line[i] != '\n') word += line[i];  // backslash-newline joins lines
            } else {
                word += c;
            }
        } else if (c == '\'') {
            // Inside single quotes nothing is special, so `a'b c'd` gives the single word "ab cd".
            const std::size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) return false;
            word.append(line.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= line.size()) return false;
                const char d = line[i];
                if (d == '"') break;
                // A backslash before any other byte stays in the word along with that byte, so
                // "a\b" keeps both bytes.
                if (d == '\\' && i + 1 < line.size()) {
                    const char e = line[i + 1];
                    if (e == '$' || e == '`' || e == '"' || e == '\\' || e == '\n') {
                        ++i;
                        if (e != '\n') word += e;
                        continue;
                    }
                }
                word += d;
            }
        } else {
            word += c;
        }
    }
    // inWord is set before any quote is read, so `''` alone gives one empty word.
    if (inWord) words.push_back(std::move(word));
    return true;
}

std::int64_t ExecProcess(const std::string& path, const std::string& cmdLine, bool wait) {
    ReapFinished();
    // A zero byte would cut the argument short at c_str, so such a path is refused.
    if (path.empty() || path.find('\0') != std::string::npos) return 0;
    std::vector<std::string> args{path};
    std::vector<std::string> words;
    if (!SplitShellWords(cmdLine, words)) return 0;
    for (std::string& w : words) {
        if (w.find('\0') != std::string::npos) return 0;
        args.push_back(std::move(w));
    }
    const pid_t pid = Spawn(args);
    if (pid < 0) return 0;
    if (wait) return WaitFor(pid);
    // The child is remembered so that a later call to ReapFinished can collect it.
    Unwaited().push_back(pid);
    return -1;
}

std::int64_t ShellOpen(const std::string& path, const std::string& cmdLine) {
    ReapFinished();
    if (path.empty() || path.find('\0') != std::string::npos) return 2;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) {
        // Only a regular file the user may execute is started directly; ExecProcess's -1
        // ("started") becomes 42.
        return ExecProcess(path, cmdLine, false) == -1 ? 42 : 2;
    }
    // Every other target goes to xdg-open, found through PATH; it is never waited for.
    const pid_t pid = Spawn({"xdg-open", path});
    if (pid < 0) return 31;
    Unwaited().push_back(pid);
    return 42;
}

}  // namespace tazel
