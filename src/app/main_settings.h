// The values of the main settings file "Tazel.ini" and how they are read.
// Text values (wrap characters, formats, the quote prefix) are code page 932
// bytes like the rest of the file; paths (recent files, the dialogs' folder,
// browsers, the companion program) are kept as the file system's bytes, so
// that a name code page 932 cannot spell survives.
#pragma once

#include <cstdint>
#include <string>

namespace tazel {

class TIniFile;

using TSettingColor = std::uint32_t;  // 0x00BBGGRR

struct TMainSettings {
    // Win
    int Left = 200;
    int Top = 100;
    int Width = 600;
    int Height = 370;
    int WinSt = 0;
    // The live preview pane: shown, and its width in pixels (0: half the window).
    bool LivePreview = false;
    int PreviewWidth = 0;
    // Color
    TSettingColor ClTag = 0xFF0000;
    TSettingColor ClCom = 0x808000;
    TSettingColor ClProp = 0xFF00FF;
    TSettingColor ClBk = 0xFFFFFF;
    TSettingColor ClFont = 0;
    TSettingColor ClSp = 0xC0C0C0;
    TSettingColor ClFind = 0x0000FF;
    TSettingColor ClRet = 0x808080;
    TSettingColor ClUnder = 0x808080;
    TSettingColor ClEOF = 0x808080;
    TSettingColor ClMail = 0x0000FF;
    TSettingColor ClURI = 0x0000FF;
    TSettingColor ClSelBk = 0x800000;
    TSettingColor ClRulerBk = 0xC0C0C0;
    TSettingColor ClRuler = 0;
    TSettingColor ClRulerMk = 0;
    TSettingColor VerLineColor = 0;  // Color/VerLine
    // Color/SysColorOn: the document is drawn in the light or the dark set
    // below, whichever the desktop's palette is, instead of the colours
    // above (which stay stored for when it is turned off). A settings file
    // without the key follows the desktop only when it has no colours of
    // its own yet, so colours chosen before the key existed are kept.
    bool SysColorOn = false;
    // Editor
    bool WordWrap = true;
    bool LeftBar = true;
    bool Ruler = true;
    int WrapByte = 80;
    bool FPuncOn = true;
    bool FRetOn = true;
    bool LeadOn = true;
    bool WBreakOn = true;
    std::string FollowStr;  // defaults filled by the constructor
    std::string LeadStr;
    std::string PuncStr;
    int MgnTop = 2;
    int MgnLeft = 6;
    int MgnLine = 2;
    int MgnChr = 0;
    bool MkDBSp = true;
    bool MkFind = true;
    bool MkSp = true;
    bool MkTab = true;
    bool MkRet = true;
    bool MkEOF = true;
    bool MkUnder = true;
    bool ZeroLead = true;
    int TabCount = 2;
    bool FreeCaret = false;
    bool FreeRow = false;
    bool AutoIdt = true;
    bool SpaceUnIdt = true;
    bool KeepCaret = true;
    bool NextLine = false;
    bool TabIdt = false;
    bool SpaceIdt = false;
    bool SoftTab = false;
    int UndoMax = 1000;
    bool NumMode = true;
    bool VerLine = true;  // Editor/VerLine
    bool LockOn = true;
    bool Ins = false;
    bool DtOnly = false;
    std::string DtStr = "yyyy\"/\"mm\"/\"dd";
    std::string TmStr = "hh\":\"nn";
    bool CTmSp = true;
    std::string SrhWd1 = "https://www.google.com/search?q=";
    std::string SrhWd2 = "&num=20&hl=ja&lr=";
    std::string QuotStr = ">";
    bool CSVOn = true;
    // The code of a new document: kNewCodeSjis or kNewCodeUtf8N.
    int NewCode = 0;
    // The line end of a new document: kNewReturnCrLf, kNewReturnCr or
    // kNewReturnLf (the save dialog's choices).
    int NewReturn = 0;
    bool DftDirOn = false;
    std::string DftDir;
    bool CSSRet = true;
    // Files open in tabs of their own ("タブで開く").
    bool TabOpen = true;
    // A start without a file named reopens the files of the last normal
    // exit ("前回開いていたファイルを開く").
    bool LastSession = false;
    // Font
    std::string FontName = "FixedSys";
    int FontSize = 9;
    // Browser
    std::string IEPath;
    std::string MozPath;
    // Html
    bool XhtmlOn = false;
    // Typing writes end tags: after the ">" of a start tag, and on "</".
    bool EndTagOnClose = true;
    bool EndTagOnSlash = true;
    bool DelSpt = false, DelSyl = false, DelCom = false, DelIm1 = false, DelIm2 = false, DelAn2 = false,
         DelOth = false;
    // Prg
    bool PrgLh0 = false;
    std::string PrgPath0;

    TMainSettings();

    // The XHTML ending of empty elements the tag commands write: " /" when
    // XhtmlOn, else empty.
    std::string XhtmlEnd() const { return XhtmlOn ? " /" : ""; }
};

// The values a first start (no settings file yet) begins with: the members'
// defaults, except that new documents are UTF-8 without a mark with LF line
// ends, as the web expects today. A file that already exists keeps what it
// meant before: a new-document key it lacks is Shift_JIS and CR LF.
TMainSettings FreshMainSettings();

// Every key of the file; a missing key gives the default (FreshMainSettings'
// when the file itself is missing), and values outside the ranges the
// settings dialog allows are brought into them.
TMainSettings ReadMainSettings(const TIniFile& ini);
// Writes the keys the settings dialog owns: all but Win, File, File2,
// Editor/Ins, Editor/CSSRet and the tag-removal keys of Html, which their
// own commands write. Texts are written in double quotes.
void WriteMainSettings(TIniFile& ini, const TMainSettings& settings);

// Puts the light set (the program's own colours) or the dark one in place
// of the seventeen colours.
void UseColorSet(TMainSettings& settings, bool dark);
// The settings with the colours the document is drawn in: the user's own,
// or the set of the desktop's kind when they follow it.
TMainSettings WithShownColors(const TMainSettings& settings, bool darkDesktop);

// The choices of Editor/NewCode.
inline constexpr int kNewCodeSjis = 0;
inline constexpr int kNewCodeUtf8N = 1;
// The choices of Editor/NewReturn.
inline constexpr int kNewReturnCrLf = 0;
inline constexpr int kNewReturnCr = 1;
inline constexpr int kNewReturnLf = 2;

// Margins 0..100, WrapByte 20..250, UndoMax 64..10000, font size 8..50, tab
// width 2, 4, 6 or 8 (an odd one rounded up), NewCode and NewReturn one of
// their choices (anything else is the program's own Shift_JIS, or CR LF).
void ClampToDialogRanges(TMainSettings& s);


}  // namespace tazel
