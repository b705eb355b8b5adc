// Choosing and seeding the program folder.
#include "app/program_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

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

bool Usable(const fs::path& dir) {
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return false;
    if (fs::exists(dir / kMainSettingsName, ec)) return true;
    return ::access(dir.c_str(), W_OK) == 0;
}

void Seed(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (from.empty() || !fs::is_directory(from, ec)) return;
    // Files the user already has are kept; a file that cannot be copied is
    // skipped, so one bad file does not keep the others back.
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        fs::path target = to / fs::relative(it->path(), from, ec2);
        if (ec2) continue;
        if (it->is_directory(ec2))
            fs::create_directories(target, ec2);
        else if (!fs::exists(target, ec2))
            fs::copy_file(it->path(), target, fs::copy_options::skip_existing, ec2);
    }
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
    if (sources.tazelHome) return WithSlash(fs::path(*sources.tazelHome));
    if (Usable(sources.exeDir)) return WithSlash(sources.exeDir);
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
