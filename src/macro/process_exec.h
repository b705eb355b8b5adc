// Starting programs for the macro built-ins Exec and Shell. A program is
// started directly with its arguments split by the shell's quoting rules;
// no shell ever sees the command line, so text from a macro cannot run
// commands the macro did not name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

// Splits a command line into words: blanks separate words; '...' keeps every
// byte; "..." keeps every byte except that a backslash escapes $ ` " \ and a
// line end; outside quotes a backslash keeps the next byte. No expansion of
// any kind. False when a quote is not closed.
bool SplitShellWords(std::string_view line, std::vector<std::string>& words);

// Starts `path` (searched in PATH when it has no "/") with the words of
// `cmdLine` as its arguments. With `wait`, answers the exit code (128 plus
// the signal number when a signal ended it); without, -1 at once. 0 when the
// program cannot be started or the command line cannot be split.
std::int64_t ExecProcess(const std::string& path, const std::string& cmdLine, bool wait);

// The desktop's "open" action: an executable file is started with the words
// of `cmdLine`; anything else (a document, a folder, an address) is handed to
// xdg-open. Answers 42 when something was started, 2 when `path` is empty or
// the program cannot start, 31 when no opener could be started.
std::int64_t ShellOpen(const std::string& path, const std::string& cmdLine);

}  // namespace tazel
