// The text-style dialog: its property rows, CSSRet and the rule OK writes.
#include "app/html/css_form.h"

#include <optional>
#include <stdexcept>

#include "app/html/html_templates.h"
#include "app/main_settings.h"
#include "platform/ini_file.h"

namespace tazel {

namespace {

using V = std::vector<std::string_view>;
using K = TCssFieldKind;

// The unit boxes' choices: rows that take a percentage offer all four units, while letter-spacing
// and border-width use the three-unit list without "%".
const V kUnits4{"em", "pt", "px", "%"};
const V kUnits3{"em", "pt", "px"};

}  // namespace

// Built once on the first call as a function-local static, so the returned reference stays valid
// for the rest of the program.
const std::vector<std::string_view>& CssSelectors() {
    static const V selectors{"p", "div", "span", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "ol", "ul", "dl"};
    return selectors;
}

// The rows' order is both the order CssText writes properties in and the index shared by Values
// and Units. More rows than kCssPropertyCount would not compile, and fewer would leave
// value-initialized rows with empty names.
const std::array<TCssProperty, kCssPropertyCount>& CssProperties() {
    static const std::array<TCssProperty, kCssPropertyCount> rows{{
        {"ColorEdit1", "", "色 :", "color:", K::Color, {}, 0, "カラー"},
        {"BgColorEdit1", "", "背景色 :", "background-color:", K::Color, {}, 0, "カラー"},
        {"FontSizeEdit1", "SizeBox1", "フォントサイズ(font-size) :", "font-size:", K::Edit, kUnits4, 0,
         "フォントスタイル"},
        {"FontFamilyBox1", "", "フォント(font-family) :", "font-family:", K::Combo,
         {"\"ＭＳ Ｐゴシック\"", "\"ＭＳ ゴシック\"", "\"ＭＳ Ｐ明朝\"", "\"ＭＳ 明朝\"", "Arial", "\"Arial Black\"",
          "\"Courier New\"", "\"Comic Sans MS\"", "Impact", "\"Lucida Console\"", "Tahoma", "\"Times New Roman\"",
          "Verdana", "Webdings", "Wingdings", "Marlett", "Symbol", "serif", "sans-serif", "cursive", "fantasy",
          "monospace"},
         0, "フォントスタイル"},
        {"FontWeightBox1", "", "太さ(font-weight) :", "font-weight:", K::Combo, {"bold", "normal"}, 0,
         "フォントスタイル"},
        {"FontStyleBox1", "", "スタイル(font-style) :", "font-style:", K::Combo, {"italic", "oblique", "normal"}, 0,
         "フォントスタイル"},
        {"TextAlignBox1", "", "行揃え(text-align) :", "text-align:", K::Combo, {"center", "left", "right", "justify"},
         1, "テキストスタイル"},
        {"VerticalAlignBox1", "", "縦方向の位置(vertical-align) :", "vertical-align:", K::Combo,
         {"top", "bottom", "text-top", "text-bottom", "middle", "baseline", "super", "sub"}, 1, "テキストスタイル"},
        {"LineHeightEdit1", "SizeBox2", "行の高さ(line-height) :", "line-height:", K::Edit, kUnits4, 1,
         "テキストスタイル"},
        {"LetterSpacingEdit1", "SizeBox3", "文字間隔(letter-spacing) :", "letter-spacing:", K::Edit, kUnits3, 1,
         "テキストスタイル"},
        {"TextDecorationBox1", "", "装飾線(text-decoration) :", "text-decoration:", K::Combo,
         {"underline", "overline", "line-through", "none"}, 1, "テキストスタイル"},
        {"ListPositionBox1", "", "表示位置(list-style-position) :", "list-style-position:", K::Combo,
         {"inside", "outside"}, 1, "リストマーク"},
        {"ListTypeBox1", "", "種類(list-style-type) :", "list-style-type:", K::Combo,
         {"disc", "circle", "square", "decimal", "decimal-leading-zero", "lower-roman", "upper-roman", "lower-greek",
          "lower-alpha", "upper-alpha", "cjk-ideographic", "hiragana", "hiragana-iroha", "katakana",
          "katakana-iroha", "none"},
         1, "リストマーク"},
        {"MarginTopEdit1", "SizeBox4", "上 :", "margin-top:", K::Edit, kUnits4, 2, "マージン :"},
        {"MarginBottomEdit1", "SizeBox7", "下 :", "margin-bottom:", K::Edit, kUnits4, 2, "マージン :"},
        {"MarginLeftEdit1", "SizeBox5", "左 :", "margin-left:", K::Edit, kUnits4, 2, "マージン :"},
        {"MarginRightEdit1", "SizeBox6", "右 :", "margin-right:", K::Edit, kUnits4, 2, "マージン :"},
        {"PaddingTopEdit1", "SizeBox8", "上 :", "padding-top:", K::Edit, kUnits4, 2, "パディング"},
        {"PaddingBottomEdit1", "SizeBox11", "下 :", "padding-bottom:", K::Edit, kUnits4, 2, "パディング"},
        {"PaddingLeftEdit1", "SizeBox9", "左 :", "padding-left:", K::Edit, kUnits4, 2, "パディング"},
        {"PaddingRightEdit1", "SizeBox10", "右 :", "padding-right:", K::Edit, kUnits4, 2, "パディング"},
        {"BorderStyleBox1", "", "ボーダー種類(border-style) :", "border-style:", K::Combo,
         {"solid", "double", "dotted", "dashed", "inset", "outset", "groove", "ridge", "hidden", "none"}, 3, ""},
        {"BorderColorEdit1", "", "ボーダー色(border-color) :", "border-color:", K::Color, {}, 3, ""},
        {"BorderWidthEdit1", "SizeBox12", "ボーダー太さ(border-width) :", "border-width:", K::Edit, kUnits3, 3, ""},
    }};
    return rows;
}

// Ret starts from the stored CSSRet, so the checkbox opens showing the saved choice.
TCssForm1::TCssForm1(MainHost& host, TMainSettings& settings, std::string settingsFile, std::string indent,
                     const TWindowBounds& mainBounds)
    : Left(mainBounds.left + 100),
      Top(mainBounds.top + 100),
      Ret(settings.CSSRet),
      host_(host),
      settings_(settings),
      settingsFile_(std::move(settingsFile)),
      indent_(std::move(indent)) {}

// A linear search in which a name matches either a row's field or its unit box, e.g. "SizeBox1"
// gives 2 (font-size). The empty check stops an empty name from matching every row that has no
// unit box.
int TCssForm1::IndexOf(std::string_view fieldName) {
    const auto& rows = CssProperties();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Field == fieldName || (!rows[i].UnitBox.empty() && rows[i].UnitBox == fieldName))
            return static_cast<int>(i);
    return -1;
}

// Maps a name to the string it edits: Values[i] when it names the row's field, Units[i] when it
// names the unit box. An unknown name throws out_of_range rather than returning -1.
std::string& TCssForm1::Value(std::string_view fieldName) {
    const int i = IndexOf(fieldName);
    if (i < 0) throw std::out_of_range("no field " + std::string(fieldName));
    const auto at = static_cast<std::size_t>(i);
    return CssProperties()[at].Field == fieldName ? Values[at] : Units[at];
}

void TCssForm1::RetChkBox1Click(bool checked) {
    Ret = checked;
    // The in-memory settings and the ini file are both updated at once, so the choice is kept even
    // if the dialog is then cancelled.
    settings_.CSSRet = checked;
    TIniFile ini(settingsFile_);
    ini.WriteBool("Editor", "CSSRet", checked);
}

bool TCssForm1::ColorBtnClick(std::string_view fieldName) {
    const std::optional<std::uint32_t> chosen = host_.ExecuteColorDialog(lastColor_);
    if (!chosen) return false;
    // Only the low 24 bits are kept. lastColor_ also seeds the next colour dialog, so it opens on
    // the last pick. On cancel, neither lastColor_ nor the field changes.
    lastColor_ = *chosen & 0xFFFFFFu;
    Value(fieldName) = ColorCode(lastColor_);
    return true;
}

std::string TCssForm1::CssText() const {
    // Ret chooses between CRLF-separated lines, each indented by the editor's unit, and one
    // unbroken line with no indent.
    const std::string lineEnd = Ret ? "\r\n" : "";
    const std::string indent = Ret ? indent_ : "";
    std::string text;
    // Example: Selector "p", ClassName "note", Ret on, only color "#FF0000" filled gives
    // "p.note{\r\n" + indent + "color:#FF0000;\r\n}". With neither set and Ret on, the text starts
    // with a bare CRLF.
    const bool braces = !Selector.empty() || !ClassName.empty();
    if (braces) {
        text = Selector;
        if (!ClassName.empty()) text += "." + ClassName;
        text += "{";
    }
    text += lineEnd;
    const auto& rows = CssProperties();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // An empty value skips the whole row, so a unit chosen without a value writes nothing.
        if (Values[i].empty()) continue;
        text += indent;
        text += rows[i].Property;
        text += Values[i];
        // The unit is appended straight after the value with no space; an empty unit leaves the
        // bare number.
        if (!rows[i].UnitBox.empty()) text += Units[i];
        text += ";" + lineEnd;
    }
    if (braces) text += "}";
    return text;
}

TModalResult TCssForm1::OkBtn1Click() {
    // Result is filled before mrOk is returned, because the caller reads it after ShowModalForm.
    Result = CssText();
    return TModalResult::mrOk;
}

}  // namespace tazel
