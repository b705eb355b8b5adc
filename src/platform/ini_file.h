// Private-profile (INI) settings files with the rules Windows applies to them:
// section and key names are compared without regard to ASCII case (double-byte
// characters exactly), the first matching section and key win, blanks around
// names and values are ignored, one pair of enclosing double quotes is
// stripped from a value, CR, LF and CR LF all end a line. Every call sees the
// file as it is now (the parse of the last file read is reused while its
// identity, size and times stay the same); every write changes only the line
// it concerns, keeps the rest of the file byte for byte, ends new lines with
// CR LF and saves the file as WriteFileAtomic does. Reading a section costs
// time in proportion to the file. Names and values are code page 932 bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tazel {

class TIniFile {
public:
    explicit TIniFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {}

    const std::filesystem::path& FileName() const { return fileName_; }

    // A missing file, section or key gives the default.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // The leading integer of the value (an optional sign, then digits: "42abc"
    // gives 42, a value with no digits gives 0, out-of-range values saturate);
    // an empty value gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    // A non-zero integer is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Creates the file, the section (appended) and the key (appended to its
    // section) as needed, or replaces the value in place. Raises
    // std::invalid_argument for names or values that cannot be stored (line
    // breaks, a key with "=", a section with "]", an empty name), and the file
    // helpers' errors when the file cannot be read or written.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Removes the key's lines from the first matching section.
    void DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // The key names of the first matching section, in file order, each once.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The section names, in file order, each once.
    std::vector<std::string> ReadSections() const;
    // The keys of the first matching section with their values, as ReadString gives them.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

private:
    std::filesystem::path fileName_;
};

// Name comparison of private-profile files: ASCII letters without regard to
// case, double-byte characters byte for byte.
bool SameIniName(std::string_view a, std::string_view b);

}  // namespace tazel
