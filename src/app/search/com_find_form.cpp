// The comment finder's entries, jump and settings.
#include "app/search/com_find_form.h"

#include <algorithm>

#include "app/search/search_history.h"
#include "editor/editor.h"
#include "platform/ini_file.h"

namespace tazel {

namespace {
// None of the bytes of these markers can be the trail byte of a double-byte
// character (all lie below 0x40), so plain byte searches are safe.
constexpr std::string_view kOpen = "<!--";
constexpr std::string_view kClose = "-->";
constexpr std::string_view kMarker = "//-----";
}  // namespace

TComFindForm1::TComFindForm1(TEditor& editor, std::string findIni, const TWindowBounds& mainBounds)
    : editor_(editor), findIni_(std::move(findIni)) {
    const TIniFile ini(findIni_);
    Top = ini.ReadInteger(search_ini::Win, "ComTop", mainBounds.top + 100);
    Left = ini.ReadInteger(search_ini::Win, "ComLeft", mainBounds.left + 100);
    WinCls = ini.ReadBool(search_ini::ComFind, "ComSrh", false);
}

void TComFindForm1::FormShow(std::string_view fileName) {
    entries_.clear();
    ItemIndex = -1;
    MemoText.clear();
    const std::string_view ext = FileExtension(fileName);
    const bool html = SameTextAscii(ext, ".htm") || SameTextAscii(ext, ".html");
    const bool markers = SameTextAscii(ext, ".pas") || SameTextAscii(ext, ".txt");
    if (!html && !markers) return;

    TEditorStrings& lines = editor_.Lines();
    const int count = lines.Count();
    // Comments still waiting for their "-->": one pass closes all of them at
    // the next line that has one, so a long run of unclosed "<!--" lines
    // costs no more than reading the document.
    std::vector<std::size_t> open;
    for (int n = 0; n < count; ++n) {
        const std::string line = lines.Get(n);
        if (markers) {
            const std::size_t p = line.find(kMarker);
            // The entry is the text after the marker, so an indented marker
            // cannot cut a double-byte character in two.
            if (p != std::string::npos) entries_.push_back({n, static_cast<int>(p + kMarker.size()), -1,
                                                            static_cast<int>(line.size())});
            continue;
        }
        if (!open.empty()) {
            const std::size_t close = line.find(kClose);
            if (close != std::string::npos) {
                for (std::size_t i : open) {
                    entries_[i].EndLine = n;
                    entries_[i].End = static_cast<int>(close + kClose.size());
                }
                open.clear();
            }
        }
        const std::size_t p = line.find(kOpen);
        if (p == std::string::npos) continue;
        // The comment closes at the first "-->" after its opening.
        const std::size_t close = line.find(kClose, p + kOpen.size());
        if (close != std::string::npos) {
            entries_.push_back({n, static_cast<int>(p), -1, static_cast<int>(close + kClose.size())});
        } else {
            // Until it is closed, the entry shows the rest of its first line.
            entries_.push_back({n, static_cast<int>(p), -1, static_cast<int>(line.size())});
            open.push_back(entries_.size() - 1);
        }
    }
    if (!entries_.empty()) ComListBox1Click(0);
}

std::string TComFindForm1::EntryText(int index) const {
    const Entry& e = entries_.at(static_cast<std::size_t>(index));
    TEditorStrings& lines = editor_.Lines();
    std::string first = lines.Get(e.Line);
    const auto start = static_cast<std::size_t>(std::min<int>(e.Start, static_cast<int>(first.size())));
    if (e.EndLine < 0) {
        const auto end = static_cast<std::size_t>(std::clamp<int>(e.End, static_cast<int>(start),
                                                                  static_cast<int>(first.size())));
        return first.substr(start, end - start);
    }
    std::string text = first.substr(start);
    for (int n = e.Line + 1; n <= e.EndLine; ++n) {
        text += "\r\n";
        const std::string line = lines.Get(n);
        text += n == e.EndLine ? line.substr(0, std::min<std::size_t>(static_cast<std::size_t>(e.End), line.size()))
                               : line;
    }
    return text;
}

std::string TComFindForm1::ItemText(int index) const {
    std::string text = EntryText(index);
    const std::size_t br = text.find("\r\n");
    if (br != std::string::npos) text.resize(br);
    return text;
}

void TComFindForm1::ComListBox1Click(int index) {
    if (index < 0 || index >= Count()) return;
    ItemIndex = index;
    MemoText = EntryText(index);
}

void TComFindForm1::Jump() {
    if (ItemIndex < 0 || ItemIndex >= Count()) return;
    const int row = editor_.LineToRow(EntryLine(ItemIndex));
    editor_.SetRow(row);
    editor_.SetTopRow(std::max(0, editor_.Row() - editor_.VisibleRows() / 2));
    if (OnJumped) OnJumped();
}

TModalResult TComFindForm1::JumpBtn1Click() {
    Jump();
    return JumpCloses() ? TModalResult::mrOk : TModalResult::mrNone;
}

bool TComFindForm1::ComListBox1DblClick(int index) {
    ComListBox1Click(index);
    Jump();
    return WinCls;
}

void TComFindForm1::WinClsBox1Click(bool checked) {
    WinCls = checked;
    TIniFile ini(findIni_);
    ini.WriteBool(search_ini::ComFind, "ComSrh", checked);
}

void TComFindForm1::FormClose() {
    TIniFile ini(findIni_);
    WriteIfChanged(ini, search_ini::Win, "ComTop", std::to_string(Top));
    WriteIfChanged(ini, search_ini::Win, "ComLeft", std::to_string(Left));
}

}  // namespace tazel
