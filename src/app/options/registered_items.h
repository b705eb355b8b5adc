// Registered tags and files. Up to twenty tag pairs of the user's own, kept
// in "Tag.ini" [Tag], stand under "登録タグ(&R)" (mnuRsvTag0) and are inserted
// like the built-in tags; up to ten files, kept in the main settings file
// [File2], stand under "ファイル登録(&V)" (RsvFile1) of the editor's popup
// menu and open from there. Also the two small dialogs: "タグ登録"
// (TTagRsvForm1) and "ファイルの登録" (TRsvFileForm1).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/html/html_templates.h"
#include "app/main_host.h"
#include "app/modal_form.h"
#include "app/menu_item.h"

namespace tazel {

class TIniFile;

inline constexpr int kMaxRegisteredTags = 20;
inline constexpr int kMaxRegisteredFiles = 10;
inline constexpr std::string_view kTagSection = "Tag";
inline constexpr std::string_view kFileSection = "File2";

// One registered tag; texts in code page 932. In the start and close texts
// backslash n stands for a line break and backslash t for a TAB.
struct TRegisteredTag {
    std::string Name;
    std::string Start;
    std::string Close;
    friend bool operator==(const TRegisteredTag&, const TRegisteredTag&) = default;
};

// Backslash n -> CR LF, backslash t -> TAB. A backslash that is the second
// byte of a double-byte character (as in "表") is part of that character.
std::string ExpandTagEscapes(std::string_view text);
// start + selection + close with the caret between the texts when nothing
// was selected; an empty close text replaces the selection by the start.
TTagInsertion RegisteredTagInsertion(const TRegisteredTag& tag, std::string_view selText);

// "Tag.ini" [Tag]: TagCount tags (a hand-edited count above 20 gives the
// first 20); a missing name is "登録タグ" followed by the number.
std::vector<TRegisteredTag> ReadRegisteredTags(const TIniFile& tagIni);
// Writes the rows (each text in double quotes), deletes the keys of the
// numbers after them up to 20, and writes TagCount.
void WriteRegisteredTags(TIniFile& tagIni, const std::vector<TRegisteredTag>& tags);
// The twenty items RsvTag1 ... RsvTag20 under mnuRsvTag0: the first
// tags.size() show their tag (Tag = index), the others are hidden and
// disabled with their design captions; mnuRsvTag0 is enabled when there is
// a tag.
void ShowRegisteredTags(TMenuItem& rsvTag0, const std::vector<TRegisteredTag>& tags);
// Adds the twenty hidden items to mnuRsvTag0, each calling `onClick`.
void AddRegisteredTagItems(TMenuItem& rsvTag0, const TMenuItem::THandler& onClick);

// [File2]: FCount paths Rsv0 ... (a hand-edited count above 10 gives the first 10).
std::vector<std::string> ReadRegisteredFiles(const TIniFile& mainIni);
// Writes Rsv0 ... and FCount, and deletes the keys of the unused numbers up to 9.
void WriteRegisteredFiles(TIniFile& mainIni, const std::vector<std::string>& files);
// RsvFile1: "現在のファイルを登録(&R)...", a separator and the ten items Rsv0 ... Rsv9.
void AddRegisteredFileItems(TMenuItem& rsvFile1, const TMenuItem::THandler& onRegister,
                            const TMenuItem::THandler& onClick);
// Registered file n shows as "&n path" in item Rsv n; the others are hidden.
void ShowRegisteredFiles(TMenuItem& rsvFile1, const std::vector<std::string>& files);

// The dialog "タグ登録": one row of the settings dialog's tag page. Texts in
// code page 932.
class TTagRsvForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TTagRsvForm1";
    static constexpr std::string_view kCaption = "タグ登録";
    static constexpr std::string_view kEmptyText = "登録タグ名と開始タグを入力してください。";
    static constexpr std::string_view kFullText = "タグ登録は20個までです。";

    // `adding`: a new row after `rowCount` rows; else the row being edited.
    // The dialog stands 120 pixels below and 40 right of the settings
    // dialog's corner.
    TTagRsvForm1(MainHost& host, bool adding, int rowCount, int ownerLeft, int ownerTop);
    std::string_view FormName() const override { return kName; }

    int Left = 0, Top = 0;
    std::string RsvName;   // RsvNameEdit1 "登録名 :"
    std::string RsvStart;  // RsvSEdit1 "開始タグ :"
    std::string RsvClose;  // RsvCEdit1 "終了タグ :"

    // mrOk when the row may be stored (the dialog closes), else mrNone
    // after a warning.
    TModalResult OKBtn1Click();

private:
    MainHost& host_;
    bool adding_;
    int rowCount_;
};

// The dialog "ファイルの登録". Paths are the file system's bytes.
class TRsvFileForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TRsvFileForm1";
    static constexpr std::string_view kCaption = "ファイルの登録";
    static constexpr std::string_view kSameFileText = "すでに同じファイルが登録されています。";

    // `currentPath` empty: the document is untitled. The dialog stands 150
    // pixels below and right of the main window's corner.
    TRsvFileForm1(MainHost& host, std::vector<std::string> files, std::string currentPath,
                  const TWindowBounds& mainBounds);
    std::string_view FormName() const override { return kName; }

    int Left = 0, Top = 0;
    std::vector<std::string> Files;  // RsvFileListView1

    // "登録ファイル数 : " and the number of entries.
    std::string ColumnCaption() const;
    // "追加" is usable with a titled document and fewer than ten entries.
    bool AddEnabled() const;
    void AddBtn1Click();
    // Deletes the entries at these rows.
    void DelBtn1Click(const std::vector<int>& rows);

private:
    MainHost& host_;
    std::string currentPath_;
};

}  // namespace tazel
