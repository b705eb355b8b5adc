// The last session's files in the settings file: see last_session.h.
#include "app/file/last_session.h"

#include <algorithm>

#include "platform/ini_file.h"

namespace tazel {

namespace {
constexpr const char* kSection = "Session";
}

std::vector<TSessionFile> ReadLastSession(const TIniFile& ini) {
    std::vector<TSessionFile> files;
    // A missing, negative or oversized Count reads as 0 or is capped at kSessionFileMax. Keys past
    // Count are never looked at.
    const int count = std::clamp(ini.ReadInteger(kSection, "Count", 0), 0, kSessionFileMax);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        TSessionFile f;
        f.Path = ini.ReadString(kSection, "File" + n, "");
        // An empty path skips the entry without renumbering, so File3 is still read under index 3.
        if (f.Path.empty()) continue;
        f.Row = std::max(ini.ReadInteger(kSection, "Row" + n, 0), 0);
        f.Col = std::max(ini.ReadInteger(kSection, "Col" + n, 0), 0);
        files.push_back(std::move(f));
    }
    return files;
}

void WriteLastSession(TIniFile& ini, const std::vector<TSessionFile>& files) {
    // Erasing first removes FileN/RowN/ColN keys left over from a longer earlier session.
    ini.EraseSection(kSection);
    int i = 0;
    for (const TSessionFile& f : files) {
        // `i` counts only written entries, so the keys stay numbered 0, 1, 2… without gaps. A path
        // holding CR or LF would break the one-line-per-key settings format.
        if (i >= kSessionFileMax || f.Path.empty() || f.Path.find_first_of("\r\n") != std::string::npos) continue;
        const std::string n = std::to_string(i++);
        ini.WriteString(kSection, "File" + n, f.Path);
        ini.WriteInteger(kSection, "Row" + n, f.Row);
        ini.WriteInteger(kSection, "Col" + n, f.Col);
    }
    // Count is written last and always, even 0, and equals the number of entries actually written.
    ini.WriteInteger(kSection, "Count", i);
}

}  // namespace tazel
