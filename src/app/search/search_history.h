// The pieces the search dialogs share: the history lists kept in "Find.ini"
// (newest first, quoted so that blanks at the ends survive), moving an entry
// to the top, the editor's selection written with its line breaks as the
// escape \r\n, and the file-name test for the document's extension.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

class TIniFile;

namespace search_ini {
inline constexpr std::string_view kFileName = "Find.ini";
inline constexpr std::string_view Search = "Search";
inline constexpr std::string_view Replace = "Replace";
inline constexpr std::string_view Win = "Win";
inline constexpr std::string_view ComFind = "ComFind";
}  // namespace search_ini

// Find and replacement histories hold this many entries.
inline constexpr std::size_t kSearchHistoryMax = 32;

// Removes an equal entry (exact comparison), puts `text` first and cuts the
// list to `limit`. An empty text leaves the list alone.
void MoveToTop(std::vector<std::string>& list, const std::string& text, std::size_t limit);

// Each CR LF of `text` written as the four characters \r\n.
std::string EscapeLineBreaks(std::string_view text);

// Replaces every `from` by `to` in Shift_JIS text, never matching from the
// trail byte of a double-byte character.
std::string ReplaceAllSjis(std::string_view text, std::string_view from, std::string_view to);

// A history entry as the settings file keeps it, and back. Extension
// characters (codes given out for one run only) are written as DEL, their
// hexadecimal Unicode value and ";", and a DEL of the text as DEL ";", so
// that the next run reads the same characters back.
std::string HistoryEntryToIni(std::string_view sjis);
// Folder entries (written without quotes) are kept as they are.
std::string HistoryEntryFromIni(std::string_view stored);

// Reads `countKey` entries named Text1... (or `itemKey`1...) of `section`
// (at most `limit`), leaving out empty ones.
std::vector<std::string> ReadHistory(const TIniFile& ini, std::string_view section, std::string_view countKey,
                                     std::size_t limit, std::string_view itemKey = "Text");
// Writes the count and each entry, in double quotes unless `quoted` is
// false, with line breaks as blanks; values already in the file are not
// written again, since every write rewrites the file.
void WriteHistory(TIniFile& ini, std::string_view section, std::string_view countKey,
                  const std::vector<std::string>& items, std::string_view itemKey = "Text", bool quoted = true);
// Removes every TextN key of `section` and sets the count to 0.
void ClearHistory(TIniFile& ini, std::string_view section, std::string_view countKey);
// Writes a value only when the file does not already hold it.
void WriteIfChanged(TIniFile& ini, std::string_view section, std::string_view key, std::string_view value);
void WriteBoolIfChanged(TIniFile& ini, std::string_view section, std::string_view key, bool value);

// The extension of a path's file name with its dot (".html"), or "".
std::string_view FileExtension(std::string_view path);
// ASCII comparison without regard to case.
bool SameTextAscii(std::string_view a, std::string_view b);

}  // namespace tazel
