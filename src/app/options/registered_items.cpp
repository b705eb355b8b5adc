// Registered tags and files: their settings, their menu items and dialogs.
#include "app/options/registered_items.h"

#include <algorithm>
#include <set>

#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "platform/sjis.h"

namespace tazel {

namespace {

// Adds a double quote at each end and escapes nothing inside. WriteRegisteredTags passes every tag
// text through it, and PathValue passes only some paths.
std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
std::string N(int i) { return std::to_string(i); }
// The caption of an unused or unnamed tag item, numbered from 1: item 3 reads "登録タグ3". It is
// UTF-8, so ReadRegisteredTags converts it to code page 932 before using it as a default name.
std::string DefaultTagCaption(int i) { return "登録タグ" + N(i); }

// A path keeps blanks at its ends, and quotes of its own at both ends, only
// inside quotes; any other path is written as it is.
std::string PathValue(const std::string& path) {
    // An empty path fails both tests and is written empty. A path " a.html", with a blank at its
    // start, is written as "\" a.html\"".
    const bool blankEnds = !path.empty() && (path.front() == ' ' || path.front() == '\t' || path.back() == ' ' ||
                                             path.back() == '\t');
    // The size test keeps a lone quote character from counting as both ends. "\"x\"" is written as
    // "\"\"x\"\"".
    const bool quoteEnds = path.size() >= 2 && path.front() == '"' && path.back() == '"';
    return blankEnds || quoteEnds ? Quoted(path) : path;
}

}  // namespace

// Walks whole characters with CharLengthAt, so only a single-byte backslash starts an escape. A
// backslash before any other character, or at the end, is copied as it is. Backslash itself has no
// escape: a doubled backslash followed by n gives one backslash and then CR LF.
std::string ExpandTagEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = CharLengthAt(text, i);
        if (len == 1 && text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
            out += text[i + 1] == 'n' ? "\r\n" : "\t";
            i += 2;
            continue;
        }
        // Copies the whole character, so both bytes of a double-byte character stay together.
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

// The close text is tested before expansion. When it is not empty, both texts are expanded and
// WrapSelection places them around selText.
TTagInsertion RegisteredTagInsertion(const TRegisteredTag& tag, std::string_view selText) {
    const std::string start = ExpandTagEscapes(tag.Start);
    if (tag.Close.empty()) return {start, 0};
    return WrapSelection(selText, start, ExpandTagEscapes(tag.Close));
}

std::vector<TRegisteredTag> ReadRegisteredTags(const TIniFile& ini) {
    // The clamp also turns a negative or missing TagCount into no tags.
    const int count = std::clamp(ini.ReadInteger(kTagSection, "TagCount", 0), 0, kMaxRegisteredTags);
    std::vector<TRegisteredTag> tags;
    // Tag keys are numbered from 1. A missing start or close text reads as empty.
    for (int i = 1; i <= count; ++i)
        tags.push_back({ini.ReadString(kTagSection, "RsvTag" + N(i), Utf8ToCp932(DefaultTagCaption(i))),
                        ini.ReadString(kTagSection, "RTagS" + N(i), ""),
                        ini.ReadString(kTagSection, "RTagC" + N(i), "")});
    return tags;
}

void WriteRegisteredTags(TIniFile& ini, const std::vector<TRegisteredTag>& tags) {
    // Rows after the twentieth are dropped without a warning.
    const int count = std::min(static_cast<int>(tags.size()), kMaxRegisteredTags);
    for (int i = 1; i <= count; ++i) {
        const TRegisteredTag& t = tags[static_cast<std::size_t>(i - 1)];
        ini.WriteString(kTagSection, "RsvTag" + N(i), Quoted(t.Name));
        ini.WriteString(kTagSection, "RTagS" + N(i), Quoted(t.Start));
        ini.WriteString(kTagSection, "RTagC" + N(i), Quoted(t.Close));
    }
    // Shrinking the list from 5 tags to 3 deletes RsvTag4, RTagS4, RTagC4 and the number-5 keys.
    // It also deletes the keys of every unused number up to 20.
    for (int i = count + 1; i <= kMaxRegisteredTags; ++i)
        for (const char* key : {"RsvTag", "RTagS", "RTagC"}) ini.DeleteKey(kTagSection, key + N(i));
    ini.WriteInteger(kTagSection, "TagCount", count);
}

// ShowRegisteredTags finds these items again by their names RsvTag1 ... RsvTag20. Tag is the
// zero-based row: RsvTag1 has Tag 0, the index RsvTagClick uses.
void AddRegisteredTagItems(TMenuItem& rsvTag0, const TMenuItem::THandler& onClick) {
    for (int i = 1; i <= kMaxRegisteredTags; ++i) {
        TMenuItem& item = rsvTag0.Add("RsvTag" + N(i), DefaultTagCaption(i));
        item.Visible = false;
        item.Enabled = false;
        item.Tag = i - 1;
        item.OnClick = onClick;
    }
}

void ShowRegisteredTags(TMenuItem& rsvTag0, const std::vector<TRegisteredTag>& tags) {
    const int count = std::min(static_cast<int>(tags.size()), kMaxRegisteredTags);
    for (int i = 1; i <= kMaxRegisteredTags; ++i) {
        TMenuItem* item = rsvTag0.Find("RsvTag" + N(i));
        // An item that cannot be found is skipped rather than created.
        if (!item) continue;
        const bool used = i <= count;
        // Menu captions are UTF-8; a name code page 932 cannot read shows
        // its replacement characters rather than breaking the menu.
        item->Caption = used ? Cp932ToUtf8(tags[static_cast<std::size_t>(i - 1)].Name) : DefaultTagCaption(i);
        item->Visible = used;
        item->Enabled = used;
        item->Tag = i - 1;
    }
    // Enabling the parent only with at least one tag keeps an empty submenu from being opened.
    rsvTag0.Enabled = count > 0;
}

// File keys are numbered from 0, unlike tag keys. A missing key reads as an empty path and still
// counts as an entry.
std::vector<std::string> ReadRegisteredFiles(const TIniFile& ini) {
    const int count = std::clamp(ini.ReadInteger(kFileSection, "FCount", 0), 0, kMaxRegisteredFiles);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) files.push_back(ini.ReadString(kFileSection, "Rsv" + N(i), ""));
    return files;
}

void WriteRegisteredFiles(TIniFile& ini, const std::vector<std::string>& files) {
    const int count = std::min(static_cast<int>(files.size()), kMaxRegisteredFiles);
    for (int i = 0; i < count; ++i)
        ini.WriteString(kFileSection, "Rsv" + N(i), PathValue(files[static_cast<std::size_t>(i)]));
    // Deletes the keys from count up to Rsv9, so a list shrunk from 4 files to 2 leaves no Rsv2 or
    // Rsv3.
    for (int i = count; i < kMaxRegisteredFiles; ++i) ini.DeleteKey(kFileSection, "Rsv" + N(i));
    ini.WriteInteger(kFileSection, "FCount", count);
}

// The file items, unlike the tag items, are never disabled here: ShowRegisteredFiles only shows or
// hides them.
void AddRegisteredFileItems(TMenuItem& rsvFile1, const TMenuItem::THandler& onRegister,
                            const TMenuItem::THandler& onClick) {
    rsvFile1.Add("RsvFile2", "現在のファイルを登録(&R)...").OnClick = onRegister;
    rsvFile1.AddSeparator();
    for (int i = 0; i < kMaxRegisteredFiles; ++i) {
        TMenuItem& item = rsvFile1.Add("Rsv" + N(i), "");
        item.Visible = false;
        item.Tag = i;
        item.OnClick = onClick;
    }
    rsvFile1.Enabled = true;
}

// Only the ten items are visited, so files past the tenth are never shown. The digit after "&" is
// the item's accelerator: file 0 "/a.html" shows as "&0 /a.html".
void ShowRegisteredFiles(TMenuItem& rsvFile1, const std::vector<std::string>& files) {
    for (int i = 0; i < kMaxRegisteredFiles; ++i) {
        TMenuItem* item = rsvFile1.Find("Rsv" + N(i));
        if (!item) continue;
        const bool used = i < static_cast<int>(files.size());
        item->Caption = used ? "&" + N(i) + " " + files[static_cast<std::size_t>(i)] : std::string();
        item->Visible = used;
        item->Tag = i;
    }
}

// ---------------------------------------------------------------- "タグ登録"

TTagRsvForm1::TTagRsvForm1(MainHost& host, bool adding, int rowCount, int ownerLeft, int ownerTop)
    : Left(ownerLeft + 40), Top(ownerTop + 120), host_(host), adding_(adding), rowCount_(rowCount) {}

// A close text may be empty. The count limit applies only when adding, so the twentieth row can
// still be edited with the list full.
TModalResult TTagRsvForm1::OKBtn1Click() {
    auto warn = [this](std::string_view text) {
        host_.Beep(TBeepKind::Exclamation);
        host_.MessageBox({TMsgDlgType::mtWarning, std::string(text), mbOK});
        return TModalResult::mrNone;
    };
    if (RsvName.empty() || RsvStart.empty()) return warn(kEmptyText);
    // With 20 rows already present, adding a 21st warns and keeps the dialog open.
    if (adding_ && rowCount_ >= kMaxRegisteredTags) return warn(kFullText);
    return TModalResult::mrOk;
}

// ---------------------------------------------------------------- "ファイルの登録"

TRsvFileForm1::TRsvFileForm1(MainHost& host, std::vector<std::string> files, std::string currentPath,
                             const TWindowBounds& mainBounds)
    : Left(mainBounds.left + 150),
      Top(mainBounds.top + 150),
      Files(std::move(files)),
      host_(host),
      currentPath_(std::move(currentPath)) {
    // Entries after the tenth are cut off, so AddEnabled and ColumnCaption see at most ten.
    if (Files.size() > static_cast<std::size_t>(kMaxRegisteredFiles)) Files.resize(kMaxRegisteredFiles);
}

std::string TRsvFileForm1::ColumnCaption() const { return "登録ファイル数 : " + N(static_cast<int>(Files.size())); }

bool TRsvFileForm1::AddEnabled() const {
    return !currentPath_.empty() && static_cast<int>(Files.size()) < kMaxRegisteredFiles;
}

// Duplicates are found by exact byte comparison of the paths.
void TRsvFileForm1::AddBtn1Click() {
    if (!AddEnabled()) return;
    if (std::find(Files.begin(), Files.end(), currentPath_) != Files.end()) {
        host_.Beep(TBeepKind::Exclamation);
        host_.MessageBox({TMsgDlgType::mtWarning, std::string(kSameFileText), mbOK});
        return;
    }
    Files.push_back(currentPath_);
}

void TRsvFileForm1::DelBtn1Click(const std::vector<int>& rows) {
    // The set makes repeated or out-of-range row numbers harmless, and the kept entries keep their
    // order. With files a, b, c and rows {2, 0, 2}, only b remains.
    const std::set<int> gone(rows.begin(), rows.end());
    std::vector<std::string> kept;
    for (int i = 0; i < static_cast<int>(Files.size()); ++i)
        if (!gone.count(i)) kept.push_back(Files[static_cast<std::size_t>(i)]);
    Files = std::move(kept);
}

}  // namespace tazel
