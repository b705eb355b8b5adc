// Reading and editing of private-profile (INI) files.
#include "platform/ini_file.h"

#include <sys/stat.h>

#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_set>

#include "platform/cp932.h"
#include "platform/file_util.h"
#include "platform/sjis.h"

namespace tazel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view StripQuotes(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

enum class LineKind { Other, Section, Key };

// One line of the file; offsets into the file's bytes.
struct IniLine {
    std::size_t begin = 0;  // first byte
    std::size_t end = 0;    // end of the content, before the line end
    std::size_t next = 0;   // start of the next line
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::size_t valueBegin = 0;  // key lines: just after "="
};

// Length of the character at `i`: a lead byte pairs only with a byte that can
// be a trail byte, so that "=" or a line end after a stray lead byte still counts.
std::size_t IniCharLength(std::string_view s, std::size_t i) {
    return i + 1 < s.size() && IsDBCSLeadByte(static_cast<unsigned char>(s[i])) &&
                   IsCp932TrailByte(static_cast<unsigned char>(s[i + 1]))
               ? 2
               : 1;
}

// First `c` in `s` that is not the trail byte of a double-byte character.
std::size_t FindSingle(std::string_view s, char c) {
    for (std::size_t i = 0; i < s.size(); i += IniCharLength(s, i))
        if (s[i] == c) return i;
    return std::string_view::npos;
}

std::vector<IniLine> SplitLines(std::string_view text) {
    std::vector<IniLine> lines;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        IniLine line;
        line.begin = i;
        while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
        line.end = i;
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n' && (i == line.end || text[i - 1] == '\r')) ++i;
        line.next = i;
        std::string_view content = text.substr(line.begin, line.end - line.begin);
        std::string_view trimmed = Trim(content);
        if (!trimmed.empty() && trimmed.front() == '[') {
            line.kind = LineKind::Section;
            std::string_view inner = trimmed.substr(1);
            std::size_t close = FindSingle(inner, ']');
            line.name = Trim(inner.substr(0, close));
        } else if (std::size_t eq = FindSingle(content, '='); eq != std::string_view::npos) {
            line.kind = LineKind::Key;
            line.name = Trim(content.substr(0, eq));
            line.valueBegin = line.begin + eq + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

// The file's parsed form; a missing file reads as empty.
struct IniText {
    std::string bytes;
    bool exists = false;
    std::vector<IniLine> lines;

    explicit IniText(const std::filesystem::path& path) {
        if (FileExists(path)) {
            bytes = ReadFileBytes(path);
            exists = true;
        }
        lines = SplitLines(bytes);
    }

    std::string_view Value(const IniLine& line) const {
        return StripQuotes(Trim(std::string_view(bytes).substr(line.valueBegin, line.end - line.valueBegin)));
    }

    // Index of the header of the first section called `section`, or none.
    std::optional<std::size_t> FindSection(std::string_view section) const {
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (lines[k].kind == LineKind::Section && SameIniName(lines[k].name, section)) return k;
        return std::nullopt;
    }
    // One past the last line of the section whose header is at `header`.
    std::size_t SectionEnd(std::size_t header) const {
        std::size_t k = header + 1;
        while (k < lines.size() && lines[k].kind != LineKind::Section) ++k;
        return k;
    }
    std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const {
        auto header = FindSection(section);
        if (!header || key.empty()) return std::nullopt;
        for (std::size_t k = *header + 1, e = SectionEnd(*header); k < e; ++k)
            if (lines[k].kind == LineKind::Key && SameIniName(lines[k].name, key)) return k;
        return std::nullopt;
    }
};

// The last file read, parsed, for the reads that follow it: start-up reads
// some hundred keys one by one, and parsing a big file for each of them made
// a large "Tazel.ini" slow to start. The file's identity, size and times
// tell whether it changed since (every write of ours makes a new file).
class IniCache {
public:
    std::shared_ptr<const IniText> Get(const std::filesystem::path& path) {
        struct stat st {};
        const bool exists = ::stat(path.c_str(), &st) == 0;
        std::lock_guard<std::mutex> lock(mutex_);
        if (parsed_ && path == path_ && exists == exists_ &&
            (!exists || (st.st_dev == stat_.st_dev && st.st_ino == stat_.st_ino && st.st_size == stat_.st_size &&
                         st.st_mtim.tv_sec == stat_.st_mtim.tv_sec && st.st_mtim.tv_nsec == stat_.st_mtim.tv_nsec &&
                         st.st_ctim.tv_sec == stat_.st_ctim.tv_sec && st.st_ctim.tv_nsec == stat_.st_ctim.tv_nsec)))
            return parsed_;
        auto parsed = std::make_shared<const IniText>(path);
        path_ = path;
        exists_ = exists;
        stat_ = st;
        parsed_ = parsed;
        return parsed;
    }

private:
    std::mutex mutex_;
    std::filesystem::path path_;
    bool exists_ = false;
    struct stat stat_ {};
    std::shared_ptr<const IniText> parsed_;
};

std::shared_ptr<const IniText> ReadIni(const std::filesystem::path& path) {
    static IniCache cache;
    return cache.Get(path);
}

// A name as SameIniName compares it: ASCII letters in lower case, double-byte
// characters as they are.
std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); i += IniCharLength(folded, i))
        if (folded[i] >= 'A' && folded[i] <= 'Z') folded[i] = static_cast<char>(folded[i] + 32);
    return folded;
}

void CheckName(std::string_view name, const char* what, std::string_view forbidden) {
    if (name.empty()) throw std::invalid_argument(std::string("empty INI ") + what + " name");
    for (std::size_t i = 0; i < name.size(); i += IniCharLength(name, i)) {
        if (name[i] == '\r' || name[i] == '\n' || forbidden.find(name[i]) != std::string_view::npos)
            throw std::invalid_argument(std::string("INI ") + what + " name cannot hold \"" +
                                        std::string(1, name[i]) + "\" or a line break");
        // A lead byte at the end would pair with the "]" or "=" written after it.
        if (i + 1 == name.size() && IsDBCSLeadByte(static_cast<unsigned char>(name[i])))
            throw std::invalid_argument(std::string("INI ") + what + " name ends inside a character");
    }
}

void CheckValue(std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("INI value cannot hold a line break");
}

int LeadingInteger(std::string_view v, int def) {
    if (v.empty()) return def;
    std::size_t i = 0;
    bool negative = false;
    if (v[0] == '+' || v[0] == '-') {
        negative = v[0] == '-';
        ++i;
    }
    long long n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-n);
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

}  // namespace

bool SameIniName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (IniCharLength(a, i) == 2) {
            // The trail byte may look like an ASCII letter; it must match exactly.
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const auto ini = ReadIni(fileName_);
    auto k = ini->FindKey(Trim(section), Trim(key));
    return std::string(k ? ini->Value(ini->lines[*k]) : def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    const auto ini = ReadIni(fileName_);
    auto k = ini->FindKey(Trim(section), Trim(key));
    return k ? LeadingInteger(ini->Value(ini->lines[*k]), def) : def;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    CheckName(section, "section", "]");
    CheckName(key, "key", "=");
    if (key.front() == '[') throw std::invalid_argument("INI key name cannot start with \"[\"");
    CheckValue(value);

    IniText ini(fileName_);
    std::string& bytes = ini.bytes;
    std::string entry = std::string(key) + "=" + std::string(value);
    if (auto k = ini.FindKey(section, key)) {
        const IniLine& line = ini.lines[*k];
        // Only the value changes; the key and its spacing stay as they were.
        if (std::string_view(bytes).substr(line.valueBegin, line.end - line.valueBegin) == value) return;
        bytes.replace(line.valueBegin, line.end - line.valueBegin, value);
    } else if (auto header = ini.FindSection(section)) {
        // After the last non-blank line of the section, so that blank lines
        // that separate it from the next section stay below it.
        std::size_t last = *header;
        for (std::size_t k = *header + 1, e = ini.SectionEnd(*header); k < e; ++k)
            if (!Trim(std::string_view(bytes).substr(ini.lines[k].begin, ini.lines[k].end - ini.lines[k].begin)).empty())
                last = k;
        const IniLine& after = ini.lines[last];
        if (after.next == after.end)  // the file's last line, without a line end
            bytes.insert(after.next, "\r\n" + entry);
        else
            bytes.insert(after.next, entry + "\r\n");
    } else {
        if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') bytes += "\r\n";
        bytes += "[" + std::string(section) + "]\r\n" + entry + "\r\n";
    }
    WriteFileAtomic(fileName_, bytes);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    IniText ini(fileName_);
    auto header = ini.FindSection(Trim(section));
    key = Trim(key);
    if (!header || key.empty()) return;
    bool changed = false;
    // From the bottom up, so that earlier offsets stay valid.
    for (std::size_t k = ini.SectionEnd(*header); k-- > *header + 1;) {
        const IniLine& line = ini.lines[k];
        if (line.kind == LineKind::Key && SameIniName(line.name, key)) {
            ini.bytes.erase(line.begin, line.next - line.begin);
            changed = true;
        }
    }
    if (changed) WriteFileAtomic(fileName_, ini.bytes);
}

void TIniFile::EraseSection(std::string_view section) {
    IniText ini(fileName_);
    section = Trim(section);
    bool changed = false;
    for (std::size_t k = ini.lines.size(); k-- > 0;) {
        const IniLine& line = ini.lines[k];
        if (line.kind == LineKind::Section && SameIniName(line.name, section)) {
            std::size_t end = ini.SectionEnd(k);
            std::size_t to = end < ini.lines.size() ? ini.lines[end].begin : ini.bytes.size();
            ini.bytes.erase(line.begin, to - line.begin);
            changed = true;
        }
    }
    if (changed) WriteFileAtomic(fileName_, ini.bytes);
}

bool TIniFile::SectionExists(std::string_view section) const {
    return ReadIni(fileName_)->FindSection(Trim(section)).has_value();
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return ReadIni(fileName_)->FindKey(Trim(section), Trim(key)).has_value();
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(std::string_view section) const {
    const auto ini = ReadIni(fileName_);
    std::vector<std::pair<std::string, std::string>> result;
    auto header = ini->FindSection(Trim(section));
    if (!header) return result;
    const std::size_t end = ini->SectionEnd(*header);
    std::unordered_set<std::string> seen;
    seen.reserve(end - *header);
    result.reserve(end - *header);
    for (std::size_t k = *header + 1; k < end; ++k) {
        const IniLine& line = ini->lines[k];
        if (line.kind != LineKind::Key || line.name.empty()) continue;
        if (seen.insert(FoldedName(line.name)).second)
            result.emplace_back(std::string(line.name), std::string(ini->Value(line)));
    }
    return result;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    for (auto& [name, value] : ReadSectionValues(section)) keys.push_back(std::move(name));
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    const auto ini = ReadIni(fileName_);
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const IniLine& line : ini->lines)
        if (line.kind == LineKind::Section && seen.insert(FoldedName(line.name)).second) names.emplace_back(line.name);
    return names;
}

}  // namespace tazel
