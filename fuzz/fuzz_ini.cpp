// Fuzzes the private-profile reader and writer on arbitrary file contents.
// The input is "section\0key\0value\0file": the names and value are used for
// reads and edits of a file holding the rest, and a value written must read
// back as written (blanks and one pair of quotes around it aside).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/ini_file.h"

using namespace tazel;

namespace {

std::string_view NextField(std::string_view& rest) {
    std::size_t zero = rest.find('\0');
    std::string_view field = rest.substr(0, zero);
    rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    return field;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The file the fuzzer edits, removed when the fuzzer exits.
struct ScratchFile {
    std::filesystem::path path;
    ScratchFile() {
        // tmpfs keeps the flush of every atomic write cheap.
        std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        path = dir / ("fuzz_ini_" + std::to_string(::getpid()) + ".ini");
    }
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::filesystem::path& FilePath() {
    static const ScratchFile file;
    return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string section(NextField(rest));
    const std::string key(NextField(rest));
    const std::string value(NextField(rest));
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    }
    TIniFile ini(FilePath());
    (void)ini.ReadString(section, key, "");
    (void)ini.ReadInteger(section, key, 0);
    (void)ini.ReadSections();
    (void)ini.ReadSectionValues(section);
    try {
        ini.WriteString(section, key, value);
        std::string_view expected = Trim(value);
        if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"')
            expected = expected.substr(1, expected.size() - 2);
        if (ini.ReadString(section, key, "\x01missing") != expected) std::abort();
        ini.DeleteKey(section, key);
        // Every copy of the key in that section goes.
        if (ini.ValueExists(section, key)) std::abort();
        ini.EraseSection(section);
        if (ini.SectionExists(section)) std::abort();
    } catch (const std::invalid_argument&) {
        // Names or values that cannot be stored are refused; nothing was written.
    }
    return 0;
}
