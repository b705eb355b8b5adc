// THtmlCommands: the HTML tag menu "HTMLタグ挿入(&T)" of the main window: tag
// insertion around the selection, empty elements, special characters, the
// pseudo-class template, the colour code, the document templates, the head
// elements, images with their pixel sizes, objects, lists made from lines,
// links, tables (also from a CSV file), the inline frame and the text-style
// and mail dialogs, and the HTML validation. Every command puts its text in with one replacement of the
// selection (one undo step) and then places the caret.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "app/html/html_structures.h"
#include "app/html/html_templates.h"

namespace tazel {

class TMenuItem;
class TTazelMain;

// Where the inserted text is pasted and how the caret moves afterwards.
class THtmlCommands {
public:
    explicit THtmlCommands(TTazelMain& main);
    THtmlCommands(const THtmlCommands&) = delete;
    THtmlCommands& operator=(const THtmlCommands&) = delete;

    // Fills "HTMLタグ挿入(&T)" (HTMLTag1).
    void BuildMenu(TMenuItem& htmlTag1);
    // Start-up: reads the base-tag template from "Tag.ini" and binds the
    // heading items to their handler with the tags 0 to 5.
    void FormCreate();

    // The base-tag template (each line followed by CR LF), and the number of
    // lines read from "Tag.ini" at start-up (0 for the built-in template):
    // the settings dialog replaces the one and needs the other to delete the
    // keys of lines it dropped.
    const std::string& BaseTag() const noexcept { return baseTag_; }
    void SetBaseTag(std::string text) { baseTag_ = std::move(text); }
    int BaseTagCountRead() const noexcept { return baseTagCountRead_; }
    std::string TagIniFileName() const;

    // Puts `insertion` in place of the selection and moves the caret back.
    void Insert(const TTagInsertion& insertion);
    // The common wrapping rule: start + selection + end, caret between the
    // tags when nothing was selected.
    void WrapSelection(std::string_view start, std::string_view end);

    // Handlers that do more than insert a fixed text.
    void mnuHeaderTextClick(TMenuItem& sender);
    void mnuDatedClick(std::string_view name);
    void mnuColorCode1Click();
    void mnuBaseTag1Click();
    void mnuHtml5BaseTag1Click();
    void mnuDoctypeClick(TDoctype kind);
    void mnuCSS3Click();
    void mnuScript3Click();
    void mnuImg1Click();
    void mnuAhref1Click();
    void mnuListClick(TListKind kind);
    void mnuCSVtoTable1Click();
    void mnuTextStyle1Click();
    void mnuMailto1Click();
    // Validates the document as HTML5: the messages go to the validation
    // window, a clean document gets a message box. The document is only read.
    void mnuValidate1Click();
    // Expands the abbreviation before the caret ("ul>li*3") in its place, as
    // one undo step, the caret at the first empty place to fill; one that
    // cannot be read beeps and changes nothing.
    void mnuExpandAbbreviation1Click();
    // A validation message's place (line 1-based, column as the status bar
    // counts it): the caret goes there, clamped to the document as it is
    // now, and the editor gets the focus.
    void ShowValidationHit(int line, int column);

    // The indent of lists and tables: the editor's TabSpaceCount blanks
    // when it indents with blanks, else a TAB.
    std::string IndentUnit() const;

private:
    std::string XhtmlEnd() const;
    std::string SelText();
    // The plain open dialog; the link from the document to the chosen file in
    // code page 932, or nothing when cancelled.
    bool ChooseLink(std::string_view filter, std::string& link);

    TTazelMain& main_;
    std::string baseTag_;
    int baseTagCountRead_ = 0;
    // The colour dialog opens on the colour chosen last, as the platform's
    // colour dialog keeps it between runs.
    std::uint32_t lastColor_ = 0;
};

}  // namespace tazel
