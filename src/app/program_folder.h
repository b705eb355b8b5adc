// Where the program keeps its settings, keyword files, macros and help:
// TAZEL_HOME when set; else the executable's folder when it holds "Tazel.ini"
// (a portable copy) or, with no installed data folder beside it, may be
// written (a build tree); else the user's configuration folder
// ($XDG_CONFIG_HOME/tazel or ~/.config/tazel), seeded from the installed data
// folder: each data file is copied once, never over a file of the user's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tazel {

inline constexpr const char* kMainSettingsName = "Tazel.ini";

struct TProgramFolderSources {
    std::optional<std::string> tazelHome;      // $TAZEL_HOME
    std::filesystem::path exeDir;              // folder of the running program
    std::optional<std::string> xdgConfigHome;  // $XDG_CONFIG_HOME
    std::optional<std::string> home;           // $HOME
    // The installed data folder whose files seed a new configuration folder;
    // empty or missing: nothing is seeded.
    std::filesystem::path dataDir;
};

// The sources of the running process: its environment, /proc/self/exe and
// the data folder installed beside it (../share/tazel).
TProgramFolderSources CurrentProgramFolderSources();

// The folder, with a trailing "/". Creates the configuration folder and
// copies the data files that it does not hold and never held (the names
// copied are kept in its ".seeded") when that folder is chosen; the help
// pages (HELP/) are the program's and follow the installed ones whenever
// they differ;
// a failure to create or seed it is not an error (every file then gives its
// defaults).
std::string ResolveProgramFolder(const TProgramFolderSources& sources);

// ResolveProgramFolder of the running process, worked out once.
const std::string& ProgramFolder();

// The main settings file: ProgramFolder + "Tazel.ini".
std::string MainSettingsFile(const std::string& programFolder);

}  // namespace tazel
