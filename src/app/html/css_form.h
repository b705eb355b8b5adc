// TCssForm1: the text-style dialog's fields and its OK without a toolkit.
// It writes one CSS rule (or, with neither selector nor class name, the bare
// properties) from the fields that are filled, in the order of the table
// below, one property a line when "改行を入れる" is ticked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_host.h"
#include "app/modal_form.h"

namespace tazel {

struct TMainSettings;

// How a property is typed in.
enum class TCssFieldKind {
    Edit,   // a text field, with a unit box when the row has units
    Combo,  // a drop-down that accepts typed text as well
    Color,  // a text field with a "色..." button
};

// One property row of the dialog.
struct TCssProperty {
    std::string_view Field;     // e.g. "FontSizeEdit1"
    std::string_view UnitBox;   // e.g. "SizeBox1"; empty: no unit
    std::string_view Label;     // e.g. "フォントサイズ(font-size) :"
    std::string_view Property;  // e.g. "font-size:"
    TCssFieldKind Kind;
    std::vector<std::string_view> Choices;  // the drop-down's, or the unit box's
    int Page;                   // 0 フォント, 1 テキスト, 2 配置, 3 ボーダー
    std::string_view Group;     // the group box it stands in (empty: the page itself)
};

inline constexpr std::size_t kCssPropertyCount = 24;
// The rows in the order their properties are written.
const std::array<TCssProperty, kCssPropertyCount>& CssProperties();
// The pages' captions.
inline constexpr std::array<std::string_view, 4> kCssPages{"フォント", "テキスト", "配置", "ボーダー"};
// SelectorBox1's choices.
const std::vector<std::string_view>& CssSelectors();

class TCssForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TCssForm1";
    static constexpr std::string_view kCaption = "テキストスタイル";

    // `settings` and `settingsFile`: where CSSRet lives; `indent`: the
    // editor's indent unit. The dialog stands 100 pixels right of and below
    // the main window's corner.
    TCssForm1(MainHost& host, TMainSettings& settings, std::string settingsFile, std::string indent,
              const TWindowBounds& mainBounds);
    std::string_view FormName() const override { return kName; }

    int Left = 0, Top = 0;
    // Fields as the user typed them (code page 932).
    std::string Selector;   // SelectorBox1
    std::string ClassName;  // ClassNameEdit1
    bool Ret = true;        // RetChkBox1, from CSSRet
    std::array<std::string, kCssPropertyCount> Values;
    std::array<std::string, kCssPropertyCount> Units;  // empty for rows without a unit box

    // The row of a field or unit box name; -1 when there is none.
    static int IndexOf(std::string_view fieldName);
    std::string& Value(std::string_view fieldName);

    // Ticking or unticking "改行を入れる" writes CSSRet at once.
    void RetChkBox1Click(bool checked);
    // A "色..." button: the colour dialog; a chosen colour goes into the
    // field as #RRGGBB. False when cancelled (the field is unchanged).
    bool ColorBtnClick(std::string_view fieldName);
    // The text OK puts in place of the selection.
    std::string CssText() const;
    // OK: the text is kept in Result for the command; always closes.
    TModalResult OkBtn1Click();

    std::string Result;

private:
    MainHost& host_;
    TMainSettings& settings_;
    std::string settingsFile_;
    std::string indent_;
    std::uint32_t lastColor_ = 0;
};

}  // namespace tazel
