// The last session: the files open at the last normal exit, with their caret
// places, kept in the main settings file's [Session] section, so that a start
// without a file named reopens them ("前回開いていたファイルを開く").
#pragma once

#include <string>
#include <vector>

namespace tazel {

class TIniFile;

struct TSessionFile {
    std::string Path;
    int Row = 0;
    int Col = 0;
    bool operator==(const TSessionFile&) const = default;
};

inline constexpr int kSessionFileMax = 100;

// The files of the section in their order; entries without a path are
// skipped, at most kSessionFileMax.
std::vector<TSessionFile> ReadLastSession(const TIniFile& ini);
// Replaces the section by `files` (paths with a line break cannot be kept).
void WriteLastSession(TIniFile& ini, const std::vector<TSessionFile>& files);

}  // namespace tazel
