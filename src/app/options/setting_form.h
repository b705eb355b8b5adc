// TSettingForm1: the settings dialog "Tazelの設定" without a toolkit. It
// copies the current settings when shown, lets its nine pages edit the copy,
// and applies, writes and re-colours only on OK; Cancel and Escape drop the
// copy. The key page is the exception: it changes the menus and "Key.ini"
// at once, whatever closes the dialog.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/options/key_assign.h"
#include "app/main_host.h"
#include "app/main_settings.h"
#include "app/modal_form.h"
#include "app/options/registered_items.h"

namespace tazel {

class TTazelMain;
class TOptionCommands;

class TSettingForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TSettingForm1";
    static constexpr std::string_view kCaption = "Tazelの設定";
    static constexpr std::array<std::string_view, 9> kPages{"基本設定１", "基本設定２", "基本設定３",
                                                            "折り返し・カラー設定", "HTML設定", "キー設定",
                                                            "タグ登録", "ブラウザ設定", "その他"};
    static constexpr std::array<std::string_view, 4> kTabWidths{"2", "4", "6", "8"};
    // "新規作成時の文字コード", indexed by the setting's value.
    static constexpr std::array<std::string_view, 2> kNewCodes{"Shift_JIS", "UTF-8N"};
    // "新規作成時の改行コード", indexed likewise.
    static constexpr std::array<std::string_view, 3> kNewReturns{"CRLF", "CR", "LF"};
    static constexpr int kMinFontSize = 8;
    static constexpr int kMaxFontSize = 50;
    static constexpr std::string_view kFolderTitle = "デフォルトディレクトリの選択";
    // On this system a program has no extension: the browse buttons of the
    // programs show every file and take an executable one.
    static constexpr std::string_view kProgramFilter = "すべてのファイル (*)|*";
    static constexpr std::string_view kNotProgramText = "実行できるファイルではありません。";

    // The colour list: caption and the setting it edits.
    struct TColorEntry {
        std::string_view caption;
        TSettingColor TMainSettings::*value;
    };
    static const std::array<TColorEntry, 17> kColors;

    TSettingForm1(TTazelMain& main, TOptionCommands& options);
    std::string_view FormName() const override { return kName; }

    int Left = 0, Top = 0;
    int PageIndex = 0;
    // Every value a control edits, in the main settings' own form (texts in
    // code page 932, paths as the file system's bytes). The tab width,
    // font and colours have their lists below; OK takes them from there.
    TMainSettings Values;
    int TabIndex = 0;                    // ": Tab幅"
    std::vector<std::string> FontNames;  // "フォント名 :" (code page 932)
    int FontIndex = -1;
    int SizeIndex = -1;  // "サイズ :": 8 ... 50
    int ColorIndex = 0;  // the colour list
    std::string Template;  // "基本タグ設定" memo, CR LF after each line
    bool TemplateEditMode = false;  // "編集モード"
    std::vector<TRegisteredTag> Tags;  // "タグ登録" list
    TKeyPage Keys;

    // Fills every control from the current settings.
    void FormShow();

    // Which controls are usable, from the state of the others.
    bool FreeRowEnabled() const { return !Values.FreeCaret; }    // also "キープキャレット"
    bool IndentKindEnabled() const { return Values.AutoIdt; }    // "タブインデント", "スペースインデント"
    bool TemplateEnabled() const { return TemplateEditMode; }    // memo and its "初期化"
    bool ProgramEnabled() const { return Values.PrgLh0; }        // edit and "参照..."
    bool FolderEnabled() const { return Values.DftDirOn; }       // edit and "参照..."
    static bool TagEditEnabled(int selectedRows) { return selectedRows > 0; }  // "編集...", "削除"

    // The colour page: the working colour of the selected entry (the swatch).
    TSettingColor SelectedColor() const;
    // A release of the mouse on the swatch: the colour dialog; OK there
    // changes the selected entry.
    void ColorBoxMouseUp();

    // "初期化" buttons.
    void ResetFollowStr();
    void ResetLeadStr();
    void ResetPuncStr();
    void ResetDate();
    void ResetTime();
    void ResetSearchWords();
    void ResetTemplate();

    // "参照..." buttons.
    void BrowseIEPath();
    void BrowseMozPath();
    void BrowsePrgPath();
    void BrowseDftDir();

    // The tag page: "登録...", "編集..." (one row), "削除" (the selected rows).
    void TagRsvBtn1Click();
    void TagEditBtn1Click(int row);
    void TagDelBtn1Click(const std::vector<int>& rows);

    // OK: applies every value, writes the settings files and re-colours
    // the document.
    TModalResult OKBtn1Click();
    // "ヘルプ(&H)": the help on the page shown (contexts 18 to 26 in page
    // order); the dialog stays.
    void HelpBtn1Click() const;

private:
    void BrowseProgram(std::string& path);
    void ApplyValues();

    TTazelMain& main_;
    TOptionCommands& options_;
};

}  // namespace tazel
