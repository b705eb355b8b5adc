// Fuzzes the editor's search. Input: one byte of switches (search options,
// word wrap, which replacement), then the pattern up to the first zero byte,
// then the document. Checks: every hit lies inside its line (plus the line
// break) in order without overlap and carries its own bytes; find next and
// find previous stop after no more steps than there are hits; replace all
// replaces no more than there are hits and one undo brings the text back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/editor_ex.h"
#include "search/re_char.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    const std::uint8_t sw = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t zero = rest.find('\0');
    if (zero == std::string::npos || zero > 64) return 0;
    const std::string pattern = rest.substr(0, zero);
    const std::string text = rest.substr(zero + 1);

    tazel::TEditorEx ed;
    if (sw & 0x10) {
        ed.Document().WrapOption().SetWrapByte(20);
        ed.Document().SetWordWrap(true);
    }
    ed.Lines().SetText(text);
    const std::string before = ed.Lines().Text();
    ed.SetExSearchOptions(sw & 0x0F);
    ed.SetFindString(pattern);

    long total = 0;
    try {
        for (int row = 0; row < ed.RowCount(); ++row) {
            if (row > 0 && ed.Document().WordWrap() && ed.Document().LineStartRow(row) != row) continue;
            const int n = ed.GetLineHits(row);
            std::string line;
            for (int r = row; r <= ed.Document().LineEndRow(row); ++r) line += ed.Document().RowText(r);
            if (ed.RowAttributes(ed.Document().LineEndRow(row)) != tazel::rowEof) line += "\r\n";
            int end = 0;
            for (const tazel::TSearchInfo& h : ed.SearchInfoList()) {
                if (h.Start <= end || h.Length <= 0 || h.Start - 1 + h.Length > static_cast<int>(line.size())) abort();
                if (line.compare(static_cast<std::size_t>(h.Start - 1), static_cast<std::size_t>(h.Length), h.Str) != 0)
                    abort();
                end = h.Start - 1 + h.Length;
            }
            total += n;
        }
        ed.SetRowCol(0, 0);
        long steps = 0;
        while (ed.FindNext())
            if (++steps > total) abort();
        steps = 0;
        ed.CleanSelection();
        ed.SetRowCol(ed.RowCount(), 0);
        while (ed.FindPrev())
            if (++steps > total) abort();
        const char* replacements[] = {"", "x", "\r\n", "\x82\xa0"};
        const int count = ed.ReplaceAll(replacements[(sw >> 5) & 3]);
        if (count < 0 || count > total) abort();
        if (count > 0) {
            ed.Undo();
            if (ed.Lines().Text() != before) abort();
        }
    } catch (const tazel::ERegExpParser&) {
    }
    return 0;
}
