// Choosing and seeding the program folder.
#include "app/program_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

namespace tazel {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

std::string WithSlash(const fs::path& p) {
    std::string s = p.string();
    if (s.empty() || s.back() != '/') s.push_back('/');
    return s;
}

bool HoldsSettings(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / kMainSettingsName, ec);
}

bool Writable(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK) == 0;
}

bool Installed(const fs::path& dataDir) {
    std::error_code ec;
    return !dataDir.empty() && fs::is_directory(dataDir, ec);
}

// The names (relative to the folder) that were copied into it once; a file
// the user deleted afterwards stays deleted, while a file a newer version
// installs still arrives.
constexpr const char* kSeededList = ".seeded";

std::set<std::string> ReadSeeded(const fs::path& to) {
    std::set<std::string> names;
    std::ifstream in(to / kSeededList);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

constexpr std::string_view kHelpPrefix = "HELP/";

bool SameContent(const fs::path& a, const fs::path& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    const std::string ca((std::istreambuf_iterator<char>(fa)), std::istreambuf_iterator<char>());
    const std::string cb((std::istreambuf_iterator<char>(fb)), std::istreambuf_iterator<char>());
    return ca == cb;
}

void Seed(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (from.empty() || !fs::is_directory(from, ec)) return;
    std::set<std::string> seeded = ReadSeeded(to);
    std::vector<std::string> added;
    // Files the user already has are kept; a file that cannot be copied is
    // skipped, so one bad file does not keep the others back.
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        const fs::path relative = fs::relative(it->path(), from, ec2);
        if (ec2) continue;
        const fs::path target = to / relative;
        if (it->is_directory(ec2)) {
            fs::create_directories(target, ec2);
            continue;
        }
        const std::string name = relative.generic_string();
        // The help pages are the program's own, not the user's: a copy that
        // differs from the installed page (an older program's) is replaced,
        // so a newer program never shows stale help.
        if (name.starts_with(kHelpPrefix)) {
            if (!SameContent(it->path(), target))
                fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec2);
            if (!ec2 && !seeded.count(name)) added.push_back(name);
            continue;
        }
        if (seeded.count(name)) continue;
        if (!fs::exists(target, ec2) && !ec2)
            fs::copy_file(it->path(), target, fs::copy_options::skip_existing, ec2);
        if (!ec2) added.push_back(name);
    }
    if (added.empty()) return;
    std::ofstream out(to / kSeededList, std::ios::app);
    for (const std::string& name : added) out << name << '\n';
}

}  // namespace

TProgramFolderSources CurrentProgramFolderSources() {
    TProgramFolderSources s;
    s.tazelHome = Env("TAZEL_HOME");
    s.xdgConfigHome = Env("XDG_CONFIG_HOME");
    s.home = Env("HOME");
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        s.exeDir = exe.parent_path();
        s.dataDir = s.exeDir.parent_path() / "share" / "tazel";
    }
    return s;
}

std::string ResolveProgramFolder(const TProgramFolderSources& sources) {
    if (sources.tazelHome) {
        // A folder named by hand gets what a new configuration folder gets
        // (keyword files, macros, help) when the program is installed, so
        // that pointing the program at an empty folder does not leave it
        // without its help and colouring.
        const fs::path home(*sources.tazelHome);
        std::error_code ec;
        if (Installed(sources.dataDir)) {
            fs::create_directories(home, ec);
            if (!ec) Seed(sources.dataDir, home);
        }
        return WithSlash(home);
    }
    // A folder holding "Tazel.ini" is a portable copy. An installed program
    // (its data folder beside it) keeps the settings per user even where its
    // folder may be written (run as root, or unpacked into a private root);
    // otherwise a writable folder of the program is a build tree.
    if (HoldsSettings(sources.exeDir)) return WithSlash(sources.exeDir);
    if (!Installed(sources.dataDir) && Writable(sources.exeDir)) return WithSlash(sources.exeDir);
    fs::path config;
    if (sources.xdgConfigHome)
        config = fs::path(*sources.xdgConfigHome) / "tazel";
    else if (sources.home)
        config = fs::path(*sources.home) / ".config" / "tazel";
    else
        config = fs::path("/tmp") / "tazel";
    std::error_code ec;
    fs::create_directories(config, ec);
    if (!ec) Seed(sources.dataDir, config);
    return WithSlash(config);
}

const std::string& ProgramFolder() {
    static const std::string folder = ResolveProgramFolder(CurrentProgramFolderSources());
    return folder;
}

std::string MainSettingsFile(const std::string& programFolder) {
    return programFolder + kMainSettingsName;
}

}  // namespace tazel
