// TFindForm1 and TReplaceForm1: the Find and Replace dialogs' state and
// handlers without a toolkit. The caller prepares a form (FormShow), lets the
// screen show it modally, and reads the result; the Qt dialogs copy the
// controls into these fields and call the handlers. Option boxes and
// histories live in "Find.ini". Texts are code page 932.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/main_host.h"
#include "app/modal_form.h"

namespace tazel {

// The option boxes both dialogs share.
struct TSearchBoxes {
    bool RegExp = false;     // RegExpBox1 / RegExpBox2
    bool Fuzzy = false;      // FuzzyBox1 / FuzzyBox2
    bool MatchCase = false;  // MatchCaseBox1 / MatchCaseBox2
    bool Word = false;       // WordBox1 / WordBox2
    // The fuzzy box is usable only with regular expressions.
    bool FuzzyEnabled() const noexcept { return RegExp; }
    // The editor's option bits (soMatchCase 1, soRegexp 2, soFuzzy 4, soWholeWord 8).
    unsigned OptionBits() const noexcept;
};

class TFindForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TFindForm1";
    static constexpr std::string_view kCaption = "検索";
    static constexpr std::string_view kHelpTopic = "HLP000012";

    // `findIni`: the path of "Find.ini"; the dialog stands 100 pixels right
    // of and below the main window's top-left corner.
    TFindForm1(std::string findIni, const TWindowBounds& mainBounds);
    std::string_view FormName() const override { return kName; }

    // Controls.
    std::string FindText;                // FindComboBox1's text
    std::vector<std::string> FindItems;  // its list
    TSearchBoxes Boxes;
    bool Forward = true;                 // FindWayGroup1: "下へ検索(&D)"
    int Left = 0, Top = 0;
    bool FindClearEnabled() const noexcept { return findClearEnabled_; }

    // Loads the state; `selText` (the editor's selection) goes first in the
    // list with its line breaks written as \r\n.
    void FormShow(std::string_view selText);
    // "検索": takes the text, moves it to the top of the history, saves the
    // state. The dialog then closes with OK (its result may be empty, which
    // the caller treats as a cancel).
    TModalResult FindBtn1Click();
    // "検索履歴のクリア".
    void FindClearBtn1Click();
    // "ヘルプ(&H)": the help on finding and replacing; the dialog stays.
    void HelpBtn1Click() const { OpenHelp(kHelpTopic); }

    // The text "検索" accepted ("" when none).
    const std::string& Result() const noexcept { return result_; }

private:
    std::string findIni_;
    std::string result_;
    bool findClearEnabled_ = false;
};

class TReplaceForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TReplaceForm1";
    static constexpr std::string_view kCaption = "置換";
    static constexpr std::string_view kHelpTopic = "HLP000012";

    TReplaceForm1(std::string findIni, const TWindowBounds& mainBounds);
    std::string_view FormName() const override { return kName; }

    // Controls.
    std::string FindText;               // FindComboBox2
    std::vector<std::string> FindItems;
    std::string RepText;                // RepComboBox1
    std::vector<std::string> RepItems;
    TSearchBoxes Boxes;
    bool Escape = false;                // EscapeBox1
    bool Forward = true;                // RepWayGroup1
    int Left = 0, Top = 0;
    bool RepClearEnabled() const noexcept { return repClearEnabled_; }

    // `escape`: the main window's escape flag.
    void FormShow(std::string_view selText, bool escape);
    // "置換" (one by one) and "すべて置換": both close with OK.
    TModalResult ReplaceBtn1Click() { return Accept(false); }
    TModalResult ReplaceAllBtn1Click() { return Accept(true); }
    // "置換履歴のクリア" (the find history stays).
    void RepClearBtn1Click();
    // "ヘルプ(&H)".
    void HelpBtn1Click() const { OpenHelp(kHelpTopic); }

    // After OK: the texts, normalised when regular expressions are on.
    const std::string& ResultFind() const noexcept { return resultFind_; }
    const std::string& ResultReplace() const noexcept { return resultReplace_; }
    bool ReplaceAll() const noexcept { return replaceAll_; }

private:
    TModalResult Accept(bool all);

    std::string findIni_;
    std::string resultFind_, resultReplace_;
    bool replaceAll_ = false;
    bool repClearEnabled_ = false;
};

// Rewrites every line-break escape of a regular expression typed in the
// Replace dialog as the pair \r\n: \r\n, \r and \n all become \r\n, while a
// typed <rn> survives (and <-rn> comes back as <rn>).
std::string NormalizeLineBreakEscapes(std::string_view text);

}  // namespace tazel
