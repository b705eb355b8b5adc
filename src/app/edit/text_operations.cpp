// Text operations shared by macros and menu commands.
#include "app/edit/text_operations.h"

#include <algorithm>
#include <stdexcept>

#include "editor/editor.h"
#include "macro/sjis_case.h"
#include "platform/sjis.h"
#include "platform/text_lines.h"

namespace tazel {

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& l : lines) size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string SortTextLines(std::string_view text) {
    std::vector<std::string> lines = SplitLineCopies(text);
    // Sort keys made once: upper-casing keeps every length, so comparing the
    // upper-cased copies is the comparison without regard to case.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) keys.emplace_back(SjisUpperCase(lines[i]), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    for (const auto& k : keys) sorted.push_back(std::move(lines[k.second]));
    return JoinLinesCrLf(sorted);
}

std::string ReplaceText(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                        bool replaceAll, bool ignoreCase) {
    if (oldPattern.empty()) return std::string(s);
    std::string upperS, upperPattern;
    std::string_view hay = s, needle = oldPattern;
    if (ignoreCase) {
        upperS = SjisUpperCase(s);
        upperPattern = SjisUpperCase(oldPattern);
        hay = upperS;
        needle = upperPattern;
    }
    std::string out;
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i + needle.size() <= hay.size()) {
        if (hay.compare(i, needle.size(), needle) == 0) {
            out.append(s.substr(copied, i - copied));
            out.append(newPattern);
            i += needle.size();
            copied = i;
            if (!replaceAll) break;
            continue;
        }
        // Step a whole character, so that a match never starts on a trail byte.
        i += CharLengthAt(hay, i);
    }
    out.append(s.substr(copied));
    return out;
}

std::string ExpandTabLines(const TEditor& editor, std::string_view text) {
    std::vector<std::string> lines = SplitLineCopies(text);
    for (std::string& l : lines) l = editor.ExpandTabs(l);
    return JoinLinesCrLf(lines);
}

std::string RepeatFirstByte(std::string_view s, std::int64_t count, std::size_t limit) {
    if (s.empty() || count <= 0) return {};
    if (static_cast<std::uint64_t>(count) > limit) throw std::length_error("string too long");
    return std::string(static_cast<std::size_t>(count), s.front());
}

void SetSelTextByMode(TEditor& editor, std::string_view text) {
    if (editor.SelectionMode()) editor.SetSelTextBox(text);
    else editor.SetSelTextBuf(text);
}

void SortEditorLines(TEditor& editor) {
    if (editor.Selected()) {
        SetSelTextByMode(editor, SortTextLines(editor.SelText()));
        return;
    }
    // Nothing selected: the whole document is taken and replaced, in either
    // selection mode (a box of the sorted document inserted at the caret
    // would only double the text). Selecting everything is a stream
    // selection, so a box mode is put back afterwards.
    const bool box = editor.SelectionMode();
    const std::string sorted = SortTextLines(editor.Lines().Text());
    editor.SelectAll();
    if (sorted.empty()) editor.DeleteSelection();
    else editor.SetSelTextBuf(sorted);
    if (box) editor.SetSelectionMode(true);
}

}  // namespace tazel
