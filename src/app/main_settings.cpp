// Reading the main settings file into its values.
#include "app/main_settings.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/ini_file.h"

namespace tazel {

TMainSettings::TMainSettings()
    : FollowStr(Utf8ToCp932("、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ")),
      LeadStr(Utf8ToCp932("（［｛「『([{｢=")),
      PuncStr(Utf8ToCp932("、。，．,.｡､")) {}

namespace {

TSettingColor ReadColor(const TIniFile& ini, const char* section, const char* key, TSettingColor def) {
    // Colours are written as signed decimal 32-bit values.
    return static_cast<TSettingColor>(ini.ReadInteger(section, key, static_cast<int>(def)));
}

}  // namespace

TMainSettings ReadMainSettings(const TIniFile& ini) {
    TMainSettings s;
    auto i = [&](const char* sec, const char* key, int& v) { v = ini.ReadInteger(sec, key, v); };
    auto b = [&](const char* sec, const char* key, bool& v) { v = ini.ReadBool(sec, key, v); };
    auto str = [&](const char* sec, const char* key, std::string& v) { v = ini.ReadString(sec, key, v); };
    auto c = [&](const char* key, TSettingColor& v) { v = ReadColor(ini, "Color", key, v); };

    i("Win", "Left", s.Left);
    i("Win", "Top", s.Top);
    i("Win", "Width", s.Width);
    i("Win", "Height", s.Height);
    i("Win", "WinSt", s.WinSt);

    c("ClTag", s.ClTag);
    c("ClCom", s.ClCom);
    c("ClProp", s.ClProp);
    c("ClBk", s.ClBk);
    c("ClFont", s.ClFont);
    c("ClSp", s.ClSp);
    c("ClFind", s.ClFind);
    c("ClRet", s.ClRet);
    c("ClUnder", s.ClUnder);
    c("ClEOF", s.ClEOF);
    c("ClMail", s.ClMail);
    c("ClURI", s.ClURI);
    c("ClSelBk", s.ClSelBk);
    c("ClRulerBk", s.ClRulerBk);
    c("ClRuler", s.ClRuler);
    c("ClRulerMk", s.ClRulerMk);
    c("VerLine", s.VerLineColor);

    const char* E = "Editor";
    b(E, "WordWrap", s.WordWrap);
    b(E, "LeftBar", s.LeftBar);
    b(E, "Ruler", s.Ruler);
    i(E, "WrapByte", s.WrapByte);
    b(E, "FPuncOn", s.FPuncOn);
    b(E, "FRetOn", s.FRetOn);
    b(E, "LeadOn", s.LeadOn);
    b(E, "WBreakOn", s.WBreakOn);
    str(E, "FollowStr", s.FollowStr);
    str(E, "LeadStr", s.LeadStr);
    str(E, "PuncStr", s.PuncStr);
    i(E, "MgnTop", s.MgnTop);
    i(E, "MgnLeft", s.MgnLeft);
    i(E, "MgnLine", s.MgnLine);
    i(E, "MgnChr", s.MgnChr);
    b(E, "MkDBSp", s.MkDBSp);
    b(E, "MkFind", s.MkFind);
    b(E, "MkSp", s.MkSp);
    b(E, "MkTab", s.MkTab);
    b(E, "MkRet", s.MkRet);
    b(E, "MkEOF", s.MkEOF);
    b(E, "MkUnder", s.MkUnder);
    b(E, "ZeroLead", s.ZeroLead);
    i(E, "TabCount", s.TabCount);
    b(E, "FreeCaret", s.FreeCaret);
    b(E, "FreeRow", s.FreeRow);
    b(E, "AutoIdt", s.AutoIdt);
    b(E, "SpaceUnIdt", s.SpaceUnIdt);
    b(E, "KeepCaret", s.KeepCaret);
    b(E, "NextLine", s.NextLine);
    b(E, "TabIdt", s.TabIdt);
    b(E, "SpaceIdt", s.SpaceIdt);
    b(E, "SoftTab", s.SoftTab);
    i(E, "UndoMax", s.UndoMax);
    b(E, "NumMode", s.NumMode);
    b(E, "VerLine", s.VerLine);
    b(E, "LockOn", s.LockOn);
    b(E, "Ins", s.Ins);
    b(E, "DtOnly", s.DtOnly);
    str(E, "DtStr", s.DtStr);
    str(E, "TmStr", s.TmStr);
    b(E, "CTmSp", s.CTmSp);
    str(E, "SrhWd1", s.SrhWd1);
    str(E, "SrhWd2", s.SrhWd2);
    str(E, "QuotStr", s.QuotStr);
    b(E, "CSVOn", s.CSVOn);
    b(E, "DftDirOn", s.DftDirOn);
    str(E, "DftDir", s.DftDir);
    b(E, "CSSRet", s.CSSRet);

    str("Font", "Name", s.FontName);
    i("Font", "Size", s.FontSize);

    str("Browser", "IEPath", s.IEPath);
    str("Browser", "MozPath", s.MozPath);

    b("Html", "XhtmlOn", s.XhtmlOn);
    b("Html", "DelSpt", s.DelSpt);
    b("Html", "DelSyl", s.DelSyl);
    b("Html", "DelCom", s.DelCom);
    b("Html", "DelIm1", s.DelIm1);
    b("Html", "DelIm2", s.DelIm2);
    b("Html", "DelAn2", s.DelAn2);
    b("Html", "DelOth", s.DelOth);

    b("Prg", "PrgLh0", s.PrgLh0);
    str("Prg", "PrgPath0", s.PrgPath0);
    ClampToDialogRanges(s);
    return s;
}

void ClampToDialogRanges(TMainSettings& s) {
    for (int* margin : {&s.MgnTop, &s.MgnLeft, &s.MgnLine, &s.MgnChr}) *margin = std::clamp(*margin, 0, 100);
    s.WrapByte = std::clamp(s.WrapByte, 20, 250);
    s.UndoMax = std::clamp(s.UndoMax, 64, 10000);
    s.FontSize = std::clamp(s.FontSize, 8, 50);
    // The dialog offers 2, 4, 6 and 8.
    s.TabCount = std::clamp(s.TabCount + (s.TabCount & 1), 2, 8);
}


}  // namespace tazel
