// The settings dialog: showing, the dependencies of its controls, colours,
// reset and browse buttons, the tag page and OK.
#include "app/options/setting_form.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/editor_ex_main.h"
#include "app/file/file_commands.h"
#include "app/help/help_file.h"
#include "app/html/html_commands.h"
#include "app/html/html_templates.h"
#include "app/options/option_commands.h"
#include "app/tazel_main.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"

namespace tazel {

// The array order is the order of ColorIndex. SelectedColor and ColorBoxMouseUp read and write
// Values through each entry's member pointer.
const std::array<TSettingForm1::TColorEntry, 17> TSettingForm1::kColors{{
    {"エディタ背景色", &TMainSettings::ClBk},
    {"ルーラー・行番号背景色", &TMainSettings::ClRulerBk},
    {"エディタ文字色", &TMainSettings::ClFont},
    {"ルーラー・行番号文字色", &TMainSettings::ClRuler},
    {"HTMLタグ", &TMainSettings::ClTag},
    {"コメント", &TMainSettings::ClCom},
    {"属性値", &TMainSettings::ClProp},
    {"URIアドレス", &TMainSettings::ClURI},
    {"メールアドレス", &TMainSettings::ClMail},
    {"選択範囲", &TMainSettings::ClSelBk},
    {"アンダーライン", &TMainSettings::ClUnder},
    {"リターンマーク", &TMainSettings::ClRet},
    {"EOFマーク", &TMainSettings::ClEOF},
    {"ルーラーマーク", &TMainSettings::ClRulerMk},
    {"タブ・スペース", &TMainSettings::ClSp},
    {"検索ハイライト", &TMainSettings::ClFind},
    {"縦ライン", &TMainSettings::VerLineColor},
}};

TSettingForm1::TSettingForm1(TTazelMain& main, TOptionCommands& options)
    : Keys(main.Host(), main.MainMenu(), options.KeyIniFileName()), main_(main), options_(options) {
    // The dialog stands 100 pixels right of and below the main window's corner.
    const TWindowBounds b = main.Host().WindowBounds();
    Left = b.left + 100;
    Top = b.top + 100;
}

void TSettingForm1::FormShow() {
    // The dialog works on these copies; OK is the only step that writes them back.
    Tags = options_.Tags();
    Values = main_.Settings();
    // TabCount 2 gives index 0 and 8 gives index 3. An odd 5 gives 1. The clamp maps 0 (which
    // gives -1) to 0 and 12 (which gives 5) to 3.
    TabIndex = std::clamp((Values.TabCount - 2) / 2, 0, static_cast<int>(kTabWidths.size()) - 1);
    FontNames.clear();
    for (const std::string& family : main_.Host().FixedPitchFontFamilies()) {
        // Vertical-writing variants are no editor fonts.
        if (family.empty() || family.front() == '@') continue;
        // The settings file keeps the name in code page 932: a name it
        // cannot spell could not be kept.
        std::string name = Utf8ToCp932(family);
        // The round trip drops any name the conversion cannot restore exactly.
        if (Cp932ToUtf8(name) != family) continue;
        // Two families that convert to the same name give one entry.
        if (std::find(FontNames.begin(), FontNames.end(), name) == FontNames.end()) FontNames.push_back(std::move(name));
    }
    auto font = std::find(FontNames.begin(), FontNames.end(), Values.FontName);
    // The stored font is missing here: the one the editor draws with in
    // its place is the current one.
    if (font == FontNames.end())
        font = std::find(FontNames.begin(), FontNames.end(), Utf8ToCp932(main_.Host().EditorFontFamily()));
    // -1 when neither the stored font nor the editor's font is in the list.
    FontIndex = font == FontNames.end() ? -1 : static_cast<int>(font - FontNames.begin());
    // Size 12 gives index 4; a size of 60 gives -1.
    SizeIndex = Values.FontSize >= kMinFontSize && Values.FontSize <= kMaxFontSize ? Values.FontSize - kMinFontSize : -1;
    ColorIndex = 0;
    Keys.Show();
    Template = main_.HtmlCommands().BaseTag();
    TemplateEditMode = false;
    PageIndex = 0;
}

TSettingColor TSettingForm1::SelectedColor() const {
    // An index outside the list gives colour 0.
    if (ColorIndex < 0 || ColorIndex >= static_cast<int>(kColors.size())) return 0;
    return Values.*kColors[static_cast<std::size_t>(ColorIndex)].value;
}

void TSettingForm1::ColorBoxMouseUp() {
    if (ColorIndex < 0 || ColorIndex >= static_cast<int>(kColors.size())) return;
    if (std::optional<std::uint32_t> c = main_.Host().ExecuteColorDialog(SelectedColor())) {
        // The mask keeps the low 24 bits, so 0x12345678 is stored as 0x345678.
        Values.*kColors[static_cast<std::size_t>(ColorIndex)].value = *c & 0xFFFFFFu;
        // A colour of one's own is chosen to be seen.
        Values.SysColorOn = false;
    }
}

// A default-constructed TMainSettings supplies each default value.
void TSettingForm1::ResetFollowStr() { Values.FollowStr = TMainSettings().FollowStr; }
void TSettingForm1::ResetLeadStr() { Values.LeadStr = TMainSettings().LeadStr; }
void TSettingForm1::ResetPuncStr() { Values.PuncStr = TMainSettings().PuncStr; }
void TSettingForm1::ResetDate() { Values.DtStr = TMainSettings().DtStr; }
void TSettingForm1::ResetTime() { Values.TmStr = TMainSettings().TmStr; }
void TSettingForm1::ResetSearchWords() {
    const TMainSettings defaults;
    Values.SrhWd1 = defaults.SrhWd1;
    Values.SrhWd2 = defaults.SrhWd2;
}
// The built-in template, not the one the program holds now.
void TSettingForm1::ResetTemplate() { Template = BuiltInBaseTag(); }

// The dialog opens in the folder of the current path, or in no set folder when the path is empty.
// Cancelling or choosing nothing leaves the path as it is. A directory, or a file without execute
// permission, warns and also leaves it.
void TSettingForm1::BrowseProgram(std::string& path) {
    std::string folder;
    if (!path.empty()) folder = std::filesystem::path(path).parent_path().string();
    std::optional<std::string> chosen = main_.Host().ExecuteOpenDialog({std::string(kProgramFilter), folder});
    if (!chosen || chosen->empty()) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*chosen, ec) || ::access(chosen->c_str(), X_OK) != 0) {
        main_.Host().Beep(TBeepKind::Exclamation);
        main_.Host().MessageBox({TMsgDlgType::mtWarning, std::string(kNotProgramText), mbOK});
        return;
    }
    path = *chosen;
}

void TSettingForm1::BrowseIEPath() { BrowseProgram(Values.IEPath); }
void TSettingForm1::BrowseMozPath() { BrowseProgram(Values.MozPath); }
void TSettingForm1::BrowsePrgPath() { BrowseProgram(Values.PrgPath0); }

void TSettingForm1::BrowseDftDir() {
    if (std::optional<std::string> dir = main_.Host().BrowseForFolder(kFolderTitle, Values.DftDir))
        if (!dir->empty()) Values.DftDir = *dir;
}

void TSettingForm1::TagRsvBtn1Click() {
    // The row count lets the form refuse a 21st row. An accepted row is appended at the end of the
    // list.
    TTagRsvForm1 form(main_.Host(), true, static_cast<int>(Tags.size()), Left, Top);
    if (main_.Host().ShowModalForm(form) == TModalResult::mrOk) Tags.push_back({form.RsvName, form.RsvStart, form.RsvClose});
}

void TSettingForm1::TagEditBtn1Click(int row) {
    // A row outside the list is ignored.
    if (row < 0 || row >= static_cast<int>(Tags.size())) return;
    TRegisteredTag& tag = Tags[static_cast<std::size_t>(row)];
    // adding is false, so a full list of 20 does not block an edit.
    TTagRsvForm1 form(main_.Host(), false, static_cast<int>(Tags.size()), Left, Top);
    form.RsvName = tag.Name;
    form.RsvStart = tag.Start;
    form.RsvClose = tag.Close;
    if (main_.Host().ShowModalForm(form) == TModalResult::mrOk) tag = {form.RsvName, form.RsvStart, form.RsvClose};
}

void TSettingForm1::TagDelBtn1Click(const std::vector<int>& rows) {
    std::vector<TRegisteredTag> kept;
    for (int i = 0; i < static_cast<int>(Tags.size()); ++i)
        if (std::find(rows.begin(), rows.end(), i) == rows.end()) kept.push_back(Tags[static_cast<std::size_t>(i)]);
    Tags = std::move(kept);
}

void TSettingForm1::ApplyValues() {
    TMainSettings s = Values;
    const TMainSettings& current = main_.Settings();
    // Values the dialog does not edit stay as the program holds them.
    s.Left = current.Left;
    s.Top = current.Top;
    s.Width = current.Width;
    s.Height = current.Height;
    s.WinSt = current.WinSt;
    s.Ins = current.Ins;
    s.CSSRet = current.CSSRet;
    s.DelSpt = current.DelSpt;
    s.DelSyl = current.DelSyl;
    s.DelCom = current.DelCom;
    s.DelIm1 = current.DelIm1;
    s.DelIm2 = current.DelIm2;
    s.DelAn2 = current.DelAn2;
    s.DelOth = current.DelOth;
    // The clamp gives an even width from 2 to 8: index 1 gives 4.
    s.TabCount = 2 * (std::clamp(TabIndex, 0, static_cast<int>(kTabWidths.size()) - 1) + 1);
    // No entry chosen (a font this system lacks): the font stays.
    if (FontIndex >= 0 && FontIndex < static_cast<int>(FontNames.size()))
        s.FontName = FontNames[static_cast<std::size_t>(FontIndex)];
    // Index 0 ... 42 gives sizes 8 ... 50; -1 keeps the size.
    if (SizeIndex >= 0 && SizeIndex <= kMaxFontSize - kMinFontSize) s.FontSize = SizeIndex + kMinFontSize;
    // The settings are stored before the editor is updated from them.
    main_.Settings() = s;

    TEditorExMain& editor = main_.Editor1();
    editor.ApplySettings(main_.ShownSettings());
    // A rewrap stopped with Escape leaves the mode as it was.
    main_.Settings().WordWrap = editor.Control().Document().WordWrap();
    // A box selection keeps its free caret whatever the user's choice.
    if (editor.SelectionMode()) editor.SetFreeCaret(true);
    // The host takes the font name in UTF-8; the settings keep it in code page 932.
    main_.Host().SetEditorFont(Cp932ToUtf8(s.FontName), s.FontSize);
    // The memo's lines, each ending with CR LF as the template keeps them.
    std::string templateText;
    // Lines "a" and "b" become "a\r\nb\r\n".
    for (const std::string& line : BaseTagLines(Template)) templateText += line + "\r\n";
    main_.HtmlCommands().SetBaseTag(std::move(templateText));
    main_.ShowCaretPosition();
}

// The page index offsets the base context: the key page, index 5, opens kSettingHelpContext + 5.
void TSettingForm1::HelpBtn1Click() const { OpenHelp(HelpContextTopic(kSettingHelpContext + PageIndex)); }

TModalResult TSettingForm1::OKBtn1Click() {
    // Applied first, so the word-wrap mode read back from the editor is what gets written.
    ApplyValues();
    {
        // Each brace block ends its TIniFile's lifetime before the next step.
        TIniFile ini(main_.MainSettingsFileName());
        WriteMainSettings(ini, main_.Settings());
    }
    {
        TIniFile tagIni(main_.HtmlCommands().TagIniFileName());
        // Besides the new lines, passes the line count TagLg that the file already holds, clamped
        // to 0 ... kMaxBaseTagLines.
        WriteBaseTag(tagIni, BaseTagLines(main_.HtmlCommands().BaseTag()),
                     std::clamp(tagIni.ReadInteger("BaseTag", "TagLg", 0), 0, kMaxBaseTagLines));
    }
    options_.StoreTags(Tags);
    // Refreshes the file-type view for the current path after the new settings are in place.
    main_.FileCommands().ApplyFileTypeView(main_.CurrentPath());
    main_.SettingsApplied();
    return TModalResult::mrOk;
}

}  // namespace tazel
