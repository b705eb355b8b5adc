// Reading the main settings file into its values.
#include "app/main_settings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/cp932.h"
#include "platform/ini_file.h"

#include <type_traits>
#include <variant>
#include <vector>

namespace tazel {

// The line-breaking character sets are stored in code page 932, as the editor's text is, so they
// are converted from UTF-8 here.
TMainSettings::TMainSettings()
    : FollowStr(Utf8ToCp932("、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ")),
      LeadStr(Utf8ToCp932("（［｛「『([{｢=")),
      PuncStr(Utf8ToCp932("、。，．,.｡､")) {}

namespace {

using TMember = std::variant<int TMainSettings::*, bool TMainSettings::*, std::string TMainSettings::*,
                             TSettingColor TMainSettings::*>;

// One key of the file bound to one member. The variant's alternative decides how the value is read
// and written.
struct TKey {
    const char* section;
    const char* key;
    TMember member;
    // Written by the settings dialog's OK (the others by their own commands).
    bool dialog = true;
};

// Every key of the file, in the order the dialog writes them.
const std::vector<TKey>& Keys() {
    using S = TMainSettings;
    // The table is built once, on the first call. WriteMainSettings writes in this order and
    // leaves out the entries marked false.
    static const std::vector<TKey> keys = {
        {"Win", "Left", &S::Left, false},
        {"Win", "Top", &S::Top, false},
        {"Win", "Width", &S::Width, false},
        {"Win", "Height", &S::Height, false},
        {"Win", "WinSt", &S::WinSt, false},
        {"Win", "LivePreview", &S::LivePreview, false},
        {"Win", "PreviewWidth", &S::PreviewWidth, false},
        {"Color", "ClTag", &S::ClTag},
        {"Color", "ClCom", &S::ClCom},
        {"Color", "ClProp", &S::ClProp},
        {"Color", "ClBk", &S::ClBk},
        {"Color", "ClFont", &S::ClFont},
        {"Color", "ClSp", &S::ClSp},
        {"Color", "ClFind", &S::ClFind},
        {"Color", "ClRet", &S::ClRet},
        {"Color", "ClUnder", &S::ClUnder},
        {"Color", "ClEOF", &S::ClEOF},
        {"Color", "ClMail", &S::ClMail},
        {"Color", "ClURI", &S::ClURI},
        {"Color", "ClSelBk", &S::ClSelBk},
        {"Color", "ClRulerBk", &S::ClRulerBk},
        {"Color", "ClRuler", &S::ClRuler},
        {"Color", "ClRulerMk", &S::ClRulerMk},
        {"Color", "VerLine", &S::VerLineColor},
        {"Color", "SysColorOn", &S::SysColorOn},
        {"Editor", "WordWrap", &S::WordWrap},
        {"Editor", "LeftBar", &S::LeftBar},
        {"Editor", "Ruler", &S::Ruler},
        {"Editor", "WrapByte", &S::WrapByte},
        {"Editor", "FPuncOn", &S::FPuncOn},
        {"Editor", "FRetOn", &S::FRetOn},
        {"Editor", "LeadOn", &S::LeadOn},
        {"Editor", "WBreakOn", &S::WBreakOn},
        {"Editor", "FollowStr", &S::FollowStr},
        {"Editor", "LeadStr", &S::LeadStr},
        {"Editor", "PuncStr", &S::PuncStr},
        {"Editor", "MgnTop", &S::MgnTop},
        {"Editor", "MgnLeft", &S::MgnLeft},
        {"Editor", "MgnLine", &S::MgnLine},
        {"Editor", "MgnChr", &S::MgnChr},
        {"Editor", "MkDBSp", &S::MkDBSp},
        {"Editor", "MkFind", &S::MkFind},
        {"Editor", "MkSp", &S::MkSp},
        {"Editor", "MkTab", &S::MkTab},
        {"Editor", "MkRet", &S::MkRet},
        {"Editor", "MkEOF", &S::MkEOF},
        {"Editor", "MkUnder", &S::MkUnder},
        {"Editor", "ZeroLead", &S::ZeroLead},
        {"Editor", "TabCount", &S::TabCount},
        {"Editor", "FreeCaret", &S::FreeCaret},
        {"Editor", "FreeRow", &S::FreeRow},
        {"Editor", "AutoIdt", &S::AutoIdt},
        {"Editor", "SpaceUnIdt", &S::SpaceUnIdt},
        {"Editor", "KeepCaret", &S::KeepCaret},
        {"Editor", "NextLine", &S::NextLine},
        {"Editor", "TabIdt", &S::TabIdt},
        {"Editor", "SpaceIdt", &S::SpaceIdt},
        {"Editor", "SoftTab", &S::SoftTab},
        {"Editor", "UndoMax", &S::UndoMax},
        {"Editor", "NumMode", &S::NumMode},
        {"Editor", "VerLine", &S::VerLine},
        {"Editor", "LockOn", &S::LockOn},
        {"Editor", "Ins", &S::Ins, false},
        {"Editor", "DtOnly", &S::DtOnly},
        {"Editor", "DtStr", &S::DtStr},
        {"Editor", "TmStr", &S::TmStr},
        {"Editor", "CTmSp", &S::CTmSp},
        {"Editor", "SrhWd1", &S::SrhWd1},
        {"Editor", "SrhWd2", &S::SrhWd2},
        {"Editor", "QuotStr", &S::QuotStr},
        {"Editor", "CSVOn", &S::CSVOn},
        {"Editor", "NewCode", &S::NewCode},
        {"Editor", "NewReturn", &S::NewReturn},
        {"Editor", "DftDirOn", &S::DftDirOn},
        {"Editor", "DftDir", &S::DftDir},
        {"Editor", "CSSRet", &S::CSSRet, false},
        {"Editor", "TabOpen", &S::TabOpen},
        {"Editor", "LastSession", &S::LastSession},
        {"Font", "Name", &S::FontName},
        {"Font", "Size", &S::FontSize},
        {"Browser", "IEPath", &S::IEPath},
        {"Browser", "MozPath", &S::MozPath},
        {"Html", "XhtmlOn", &S::XhtmlOn},
        {"Html", "EndTagOnClose", &S::EndTagOnClose},
        {"Html", "EndTagOnSlash", &S::EndTagOnSlash},
        {"Html", "DelSpt", &S::DelSpt, false},
        {"Html", "DelSyl", &S::DelSyl, false},
        {"Html", "DelCom", &S::DelCom, false},
        {"Html", "DelIm1", &S::DelIm1, false},
        {"Html", "DelIm2", &S::DelIm2, false},
        {"Html", "DelAn2", &S::DelAn2, false},
        {"Html", "DelOth", &S::DelOth, false},
        {"Prg", "PrgLh0", &S::PrgLh0},
        {"Prg", "PrgPath0", &S::PrgPath0},
    };
    return keys;
}

}  // namespace

TMainSettings FreshMainSettings() {
    TMainSettings s;
    // With no settings file yet, new documents get kNewCodeUtf8N and kNewReturnLf.
    s.NewCode = kNewCodeUtf8N;
    s.NewReturn = kNewReturnLf;
    return s;
}

TMainSettings ReadMainSettings(const TIniFile& ini) {
    std::error_code ec;
    // Fresh values are used only when the file is known to be absent. If the existence check
    // itself fails (ec set), the file is treated as present.
    TMainSettings s = std::filesystem::exists(ini.FileName(), ec) || ec ? TMainSettings() : FreshMainSettings();
    // Each key is read with the current value as its default, so a key missing from the file
    // leaves the starting value.
    for (const TKey& k : Keys()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(s.*member)>;
                // remove_reference_t is enough here because s is not const; T picks the reader for
                // the member's type.
                if constexpr (std::is_same_v<T, bool>)
                    s.*member = ini.ReadBool(k.section, k.key, s.*member);
                else if constexpr (std::is_same_v<T, int>)
                    s.*member = ini.ReadInteger(k.section, k.key, s.*member);
                else if constexpr (std::is_same_v<T, TSettingColor>)
                    // Colours are written as signed decimal 32-bit values.
                    s.*member = static_cast<TSettingColor>(
                        ini.ReadInteger(k.section, k.key, static_cast<int>(s.*member)));
                else
                    s.*member = ini.ReadString(k.section, k.key, s.*member);
            },
            k.member);
    }
    // A fresh file follows the desktop's colours; one with colours of its
    // own keeps them.
    if (!ini.ValueExists("Color", "SysColorOn")) s.SysColorOn = !ini.SectionExists("Color");
    // Values from a hand-edited file are brought into the dialog's ranges before use.
    ClampToDialogRanges(s);
    return s;
}

void UseColorSet(TMainSettings& s, bool dark) {
    if (!dark) {
        // A default-constructed object supplies the light colours for the same 17 colour members
        // that the dark branch sets. SysColorOn is not touched.
        const TMainSettings light;
        for (TSettingColor TMainSettings::*c :
             {&TMainSettings::ClTag, &TMainSettings::ClCom, &TMainSettings::ClProp, &TMainSettings::ClBk,
              &TMainSettings::ClFont, &TMainSettings::ClSp, &TMainSettings::ClFind, &TMainSettings::ClRet,
              &TMainSettings::ClUnder, &TMainSettings::ClEOF, &TMainSettings::ClMail, &TMainSettings::ClURI,
              &TMainSettings::ClSelBk, &TMainSettings::ClRulerBk, &TMainSettings::ClRuler, &TMainSettings::ClRulerMk,
              &TMainSettings::VerLineColor})
            s.*c = light.*c;
        return;
    }
    // 0x00BBGGRR. Text light grey on near-black; the colours of tags,
    // comments and addresses lightened so they read on it; marks and the
    // vertical line dim enough not to compete with the text.
    s.ClBk = 0x1E1E1E;
    // For example 0xD69C56 for ClTag is blue D6, green 9C, red 56 in this layout, a light blue.
    s.ClFont = 0xD4D4D4;
    s.ClTag = 0xD69C56;
    s.ClCom = 0x55996A;
    s.ClProp = 0x7891CE;
    s.ClSp = 0x505050;
    s.ClFind = 0x4747F4;
    s.ClRet = 0x808080;
    s.ClUnder = 0x808080;
    s.ClEOF = 0x808080;
    s.ClMail = 0xFFC14F;
    s.ClURI = 0xFFC14F;
    s.ClSelBk = 0x784F26;
    s.ClRulerBk = 0x2D2D2D;
    s.ClRuler = 0xA0A0A0;
    s.ClRulerMk = 0xD4D4D4;
    s.VerLineColor = 0x606060;
}

TMainSettings WithShownColors(const TMainSettings& settings, bool darkDesktop) {
    // This works on a copy, so the stored settings keep the user's own colours, and turning
    // SysColorOn off shows them again.
    TMainSettings s = settings;
    if (s.SysColorOn) UseColorSet(s, darkDesktop);
    return s;
}

void ClampToDialogRanges(TMainSettings& s) {
    // Margins stay within 0 to 100; -5 becomes 0.
    for (int* margin : {&s.MgnTop, &s.MgnLeft, &s.MgnLine, &s.MgnChr}) *margin = std::clamp(*margin, 0, 100);
    s.WrapByte = std::clamp(s.WrapByte, 20, 250);
    s.UndoMax = std::clamp(s.UndoMax, 64, 10000);
    s.FontSize = std::clamp(s.FontSize, 8, 50);
    // The dialog offers 2, 4, 6 and 8.
    s.TabCount = std::clamp(s.TabCount + (s.TabCount & 1), 2, 8);
    // Any code other than kNewCodeUtf8N becomes kNewCodeSjis. Any line end other than CR or LF
    // becomes CR LF.
    if (s.NewCode != kNewCodeUtf8N) s.NewCode = kNewCodeSjis;
    if (s.NewReturn != kNewReturnCr && s.NewReturn != kNewReturnLf) s.NewReturn = kNewReturnCrLf;
}


void WriteMainSettings(TIniFile& ini, const TMainSettings& s) {
    for (const TKey& k : Keys()) {
        // Keys marked false are skipped, so the values the file holds for them, such as window
        // placement and the Html Del keys, stay as last written.
        if (!k.dialog) continue;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                // remove_cvref_t is needed because s is const here, so s.*member is a const
                // lvalue.
                if constexpr (std::is_same_v<T, bool>)
                    ini.WriteBool(k.section, k.key, s.*member);
                else if constexpr (std::is_same_v<T, int>)
                    ini.WriteInteger(k.section, k.key, s.*member);
                else if constexpr (std::is_same_v<T, TSettingColor>)
                    ini.WriteInteger(k.section, k.key, static_cast<int>(s.*member));
                else
                    // Every text in quotes: blanks at its ends, and quotes
                    // of its own at both ends, come back as they were.
                    ini.WriteString(k.section, k.key, "\"" + s.*member + "\"");
            },
            k.member);
    }
}

}  // namespace tazel
