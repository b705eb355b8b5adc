// The Search menu driven through the main window's scripted host: the menu
// and its enabling, Find with the dialog answered by the test, find next
// after a cancelled dialog, the not-found box, replace all and one by one
// (Yes, No, All, a closed box), escapes, the find marks, the comment finder,
// go-to-line and grep.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/search/com_find_form.h"
#include "app/editor_ex_main.h"
#include "app/search/find_form.h"
#include "app/search/go_line_form.h"
#include "app/scripted_host.h"
#include "app/search/search_commands.h"
#include "app/tazel_main.h"
#include "platform/ini_file.h"
#include "main_fixture.h"

namespace tazel {
namespace {

// Fixture for the Search menu. The tests answer each modal form through host.OnModalForm and read
// back the editor, the host's messages and the panels.
class SearchCommandsTest : public test::MainWindowTest {
protected:
    void SetUp() override { Start(); }
    TEditorEx& Ed() { return E(); }
    // Clearing the modified flag and putting the caret at 0,0 gives every scenario the same start;
    // the title checks below depend on the flag.
    void SetText(const std::string& text) {
        M().Editor1().SetText(text);
        M().SetModified(false);
        Ed().SetRowCol(0, 0);
    }
    // The Find dialog answered with `text` and the direction.
    void AnswerFind(const std::string& text, bool forward = true, TSearchBoxes boxes = {}) {
        // The lambda captures by value, so it still holds the answer when the command shows the
        // form later. Any form that is not the Find dialog is cancelled.
        host.OnModalForm = [=](TModalForm& f) {
            auto* form = dynamic_cast<TFindForm1*>(&f);
            if (!form) return TModalResult::mrCancel;
            form->FindText = text;
            form->Forward = forward;
            form->Boxes = boxes;
            return form->FindBtn1Click();
        };
    }
    void AnswerReplace(const std::string& find, const std::string& rep, bool all, TSearchBoxes boxes = {},
                       bool escape = false, bool forward = true) {
        host.OnModalForm = [=](TModalForm& f) {
            auto* form = dynamic_cast<TReplaceForm1*>(&f);
            if (!form) return TModalResult::mrCancel;
            form->FindText = find;
            form->RepText = rep;
            form->Boxes = boxes;
            form->Escape = escape;
            form->Forward = forward;
            // `all` picks Replace All; otherwise the one-by-one path runs, which asks through
            // host.answers.
            return all ? form->ReplaceAllBtn1Click() : form->ReplaceBtn1Click();
        };
    }
    std::string NotFound(const std::string& s) { return "検索文字列 \"" + s + "\" は見つかりませんでした。"; }
    // Keeps only the message texts in order, so a test can compare the whole sequence of boxes at
    // once.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const TMessageBoxRequest& r : host.messages) out.push_back(r.text);
        return out;
    }
};

TEST_F(SearchCommandsTest, MenuHoldsTheItemsInOrderWithTheirShortcuts) {
    TMenuItem& find1 = M().MenuItem("Find1");
    EXPECT_EQ(find1.Caption, "検索(&S)");
    EXPECT_EQ(M().MainMenu().IndexOf(&find1), 2) << "after File and Edit";
    struct Item {
        const char* name;
        const char* caption;
        const char* shortCut;
    };
    // Separator rows have no name and their names are not checked; every other item must also
    // carry a hint.
    const std::vector<Item> expected = {
        {"Find2", "検索(&F)...", "Ctrl+F"},       {"FindNext1", "次を検索(&N)", "F3"},
        {"FindBack1", "前を検索(&B)", "Shift+F3"}, {"Replace1", "置換(&R)...", "Ctrl+R"},
        {"FindMarkClear1", "検索マーククリア(&O)", ""}, {"", "-", ""},
        {"ComFind1", "コメント検索(&C)...", ""},   {"GoLine1", "行へ移動(&J)...", ""},
        {"", "-", ""},                             {"GrepSearch1", "Grep検索(&G)...", ""},
        {"", "-", ""},                             {"WebSearch1", "Web検索(&W)", ""},
    };
    ASSERT_EQ(find1.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < find1.Count(); ++i) {
        const TMenuItem& item = find1.Items(i);
        if (*expected[i].name) {
            EXPECT_EQ(item.Name, expected[i].name);
        }
        EXPECT_EQ(item.Caption, expected[i].caption);
        EXPECT_EQ(item.ShortCut, expected[i].shortCut) << item.Name;
        if (!item.IsSeparator()) {
            EXPECT_FALSE(item.Hint.empty()) << item.Name;
        }
    }
}

TEST_F(SearchCommandsTest, OpeningTheMenuEnablesFindNextOnlyWithAFindString) {
    auto popup = [&] { M().MenuPopup(M().MenuItem("Find1")); };
    auto enabled = [&](std::string_view n) { return M().MenuItem(n).Enabled; };
    popup();
    EXPECT_FALSE(enabled("FindNext1"));
    EXPECT_FALSE(enabled("FindBack1"));
    EXPECT_FALSE(enabled("FindMarkClear1"));

    SetText("abc");
    AnswerFind("abc");
    Click("Find2");
    popup();
    EXPECT_TRUE(enabled("FindNext1"));
    EXPECT_TRUE(enabled("FindBack1"));
    EXPECT_TRUE(enabled("FindMarkClear1"));

    // With find marks off, FindMarkClear1 goes off while FindNext1 stays on.
    M().Settings().MkFind = false;  // hits not highlighted: nothing to clear
    popup();
    EXPECT_TRUE(enabled("FindNext1"));
    EXPECT_FALSE(enabled("FindMarkClear1"));

    // Opening a document forgets the find string.
    const std::string path = docs.Write("a.txt", "abc").string();
    // Loading goes through the file commands, the same path a user's Open takes, and that clears
    // the find string.
    M().RunCommand([&] { M().FileCommands().LoadDocument(path, 0); });
    popup();
    EXPECT_FALSE(enabled("FindNext1"));
    EXPECT_FALSE(enabled("FindBack1"));
}

TEST_F(SearchCommandsTest, FindSelectsTheHitAndFindNextGoesOnAfterACancelledDialog) {
    SetText("one abc two\r\nabc three");
    Ed().SetSelStart(4);
    Ed().SetSelLength(3);
    std::vector<std::string> offered;
    // The first item offered is the current selection. The search starts after the selection, so
    // the hit found is the one on row 1.
    host.OnModalForm = [&](TModalForm& f) {
        auto& form = dynamic_cast<TFindForm1&>(f);
        offered = form.FindItems;
        return form.FindBtn1Click();  // the preselected selection
    };
    Click("Find2");
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), "abc") << "the selection comes first";
    EXPECT_EQ(Ed().FindString(), "abc");
    EXPECT_EQ(Ed().SelText(), "abc");
    EXPECT_EQ(Ed().Row(), 1) << "the next hit after the selection";
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(M().Editor1().View().ExMarks.FindMark.Visible()) << "hits highlighted as the settings say";

    // A cancelled dialog keeps the text: F3 still searches for it.
    host.OnModalForm = nullptr;
    Ed().CleanSelection();
    Ed().SetRowCol(0, 0);
    Click("Find2");
    EXPECT_EQ(host.formsShown, (std::vector<std::string>{"TFindForm1", "TFindForm1"}));
    EXPECT_EQ(M().SearchCommands().FindText(), "abc");
    Click("FindNext1");
    // From 0,0, find next reaches the first "abc" at byte 4.
    EXPECT_EQ(Ed().SelStart(), 4);
    EXPECT_EQ(Ed().SelText(), "abc");

    // An empty text is a cancel as well.
    AnswerFind("");
    Click("Find2");
    EXPECT_EQ(Ed().FindString(), "abc");
    EXPECT_TRUE(host.messages.empty());
}

// The main window's editor shows a hit as a block caret at its start (the
// hit stays selected in the hit state), and the next find goes on after it.
TEST_F(SearchCommandsTest, AHitIsShownByTheCaretAtItsStart) {
    // The caret at column 1 skips the "abc" at 0, so the hit is at column 4 and the next one at 8.
    SetText("abc abc abc");
    Ed().SetRowCol(0, 1);
    AnswerFind("abc");
    Click("Find2");
    EXPECT_EQ(Ed().SelectionState(), TSelectionState::sstHit);
    EXPECT_EQ(Ed().Col(), 4) << "the caret at the hit's start, not its end";
    EXPECT_EQ(Ed().SelText(), "abc");
    Click("FindNext1");
    EXPECT_EQ(Ed().Col(), 8);
    EXPECT_EQ(Ed().SelectionState(), TSelectionState::sstHit);
}

TEST_F(SearchCommandsTest, FindBackwardAndTheNotFoundBox) {
    // Searching backward from the end finds 6 and then 2. The third search finds nothing: one
    // information box with a beep, and the caret stays at column 2.
    SetText("x abc abc");
    Ed().SetRowCol(0, 9);
    AnswerFind("abc", false);
    Click("Find2");
    EXPECT_EQ(Ed().SelStart(), 6);
    Click("FindBack1");
    EXPECT_EQ(Ed().SelStart(), 2);
    EXPECT_FALSE(M().SearchCommands().Forward());
    Click("FindBack1");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, NotFound("abc"));
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(host.messages[0].buttons, unsigned{mbOK});
    EXPECT_EQ(host.beeps, std::vector<TBeepKind>{TBeepKind::Exclamation});
    EXPECT_EQ(Ed().Row(), 0);
    EXPECT_EQ(Ed().Col(), 2) << "the caret stays at the last hit";

    // Japanese text reaches the box in UTF-8.
    AnswerFind("\x82\xa0" /* あ */);
    Click("Find2");
    EXPECT_EQ(host.LastMessage(), NotFound("あ"));
}

TEST_F(SearchCommandsTest, ReplaceAllReportsTheCountAndRefreshesTheTitle) {
    SetText("a1 a2\r\na3");
    // Three "a" go, so the box counts 3. onMessage records the title as the box appears, showing
    // it was already marked modified.
    AnswerReplace("a", "", true);
    std::string titleAtBox;
    host.onMessage = [&](const TMessageBoxRequest&) { titleAtBox = host.title; };
    Click("Replace1");
    EXPECT_EQ(M().Editor1().GetText(), "1 2\r\n3");
    EXPECT_EQ(host.LastMessage(), "置換した個数\n3個");
    EXPECT_EQ(host.beeps, std::vector<TBeepKind>{TBeepKind::Exclamation});
    EXPECT_EQ(titleAtBox, "*新規作成 - Tazel") << "refreshed before the box";
    EXPECT_TRUE(M().Editor1().View().ExMarks.FindMark.Visible());

    // Nothing to replace: the box says 0.
    SetText("xyz");
    // SetText cleared the modified flag, and RefreshStatus makes the title show that before the
    // box appears.
    M().RefreshStatus();
    Click("Replace1");
    EXPECT_EQ(host.LastMessage(), "置換した個数\n0個");
    EXPECT_EQ(titleAtBox, "新規作成 - Tazel");
}

TEST_F(SearchCommandsTest, OneByOneFollowsTheAnswers) {
    const std::string ask = "検索文字列 \"x\" を、置換候補文字列 \" y \" に置き換えますか？";
    struct Case {
        const char* name;
        std::vector<TModalResult> answers;
        const char* result;
        bool notFoundBox;
    };
    using R = TModalResult;
    // Each answer consumes one question. Yes replaces, a closed box skips that hit, No ends the
    // command at once with no further box, and All replaces the rest. Running past the last hit
    // ends with the not-found box.
    const Case cases[] = {
        {"yes, closed, no", {R::mrYes, R::mrNone, R::mrNo}, "y x x x", false},
        {"closed, all", {R::mrNone, R::mrAll}, "x y y y", true},
        {"yes to each", {R::mrYes, R::mrYes, R::mrYes, R::mrYes}, "y y y y", true},
        {"no at once", {R::mrNo}, "x x x x", false},
    };
    for (const Case& c : cases) {
        SetText("x x x x");
        host.messages.clear();
        host.answers.assign(c.answers.begin(), c.answers.end());
        AnswerReplace("x", "y", false);
        Click("Replace1");
        EXPECT_EQ(M().Editor1().GetText(), c.result) << c.name;
        std::vector<std::string> expected(c.answers.size(), ask);
        if (c.notFoundBox) expected.push_back(NotFound("x"));
        EXPECT_EQ(Texts(), expected) << c.name;
        EXPECT_EQ(host.messages.front().buttons, unsigned{mbYes | mbNo | mbAll});
        EXPECT_EQ(host.messages.front().type, TMsgDlgType::mtConfirmation);
    }
}

TEST_F(SearchCommandsTest, OneByOneRefreshesAfterEachReplacementAndGoesBackward) {
    // Searching backward from column 5, the last "x" becomes "yy" and then No stops the command.
    // The second question's title already shows the first change.
    SetText("x x x");
    Ed().SetRowCol(0, 5);
    std::vector<std::string> titles;
    host.onMessage = [&](const TMessageBoxRequest&) { titles.push_back(host.title); };
    host.answers = {TModalResult::mrYes, TModalResult::mrNo};
    AnswerReplace("x", "yy", false, {}, false, /*forward=*/false);
    Click("Replace1");
    EXPECT_EQ(M().Editor1().GetText(), "x x yy") << "backward from the caret";
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1], "*新規作成 - Tazel") << "the second question sees the changed title";
}

TEST_F(SearchCommandsTest, RegularExpressionsAndEscapesInReplacements) {
    TSearchBoxes regexp;
    regexp.RegExp = true;
    // \n typed in the dialog stands for the whole line break.
    SetText("a\r\nb\r\na\r\nc");
    // With regular expressions on, "\n" matches the whole CRLF, so both "a\r\n" are removed.
    AnswerReplace("a\\n", "", true, regexp);
    Click("Replace1");
    EXPECT_EQ(M().Editor1().GetText(), "b\r\nc");

    // The escape flag decodes the replacement; it comes from Find.ini.
    TIniFile(home / "Find.ini").WriteBool("Replace", "Escape", true);
    bool shownEscape = false;
    SetText("a-b");
    host.OnModalForm = [&](TModalForm& f) {
        auto& form = dynamic_cast<TReplaceForm1&>(f);
        shownEscape = form.Escape;
        form.FindText = "-";
        form.RepText = "\\t";
        return form.ReplaceAllBtn1Click();
    };
    Click("Replace1");
    EXPECT_TRUE(shownEscape);
    EXPECT_EQ(M().Editor1().GetText(), "a\tb");
    EXPECT_TRUE(M().SearchCommands().EscapeFlag());
}

TEST_F(SearchCommandsTest, MalformedPatternIsShownAndChangesNothing) {
    TSearchBoxes regexp;
    regexp.RegExp = true;
    SetText("a(b");
    // "(" does not compile: there is one error box and the text is unchanged.
    AnswerReplace("(", "x", true, regexp);
    Click("Replace1");
    EXPECT_EQ(M().Editor1().GetText(), "a(b");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtError);

    // A malformed escape stops before anything is replaced.
    host.messages.clear();
    AnswerReplace("a", "\\x", true, {}, /*escape=*/true);
    Click("Replace1");
    EXPECT_EQ(M().Editor1().GetText(), "a(b");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtError);
}

// Escape while a find or replace goes through a long line: the search stops
// with a word, and the document and caret are as they were.
TEST_F(SearchCommandsTest, EscapeStopsALongSearch) {
    // A 3 MiB line that "a+c" never matches keeps the search running long enough to call
    // ProcessMessages. On each call a FindNext is clicked, which must be ignored, and on the
    // second call a key is sent that stops the search.
    const std::string text = std::string(3u << 20, 'a') + "\r\nb";
    SetText(text);
    Ed().SetRowCol(0, 2);
    int events = 0;
    host.OnProcessMessages = [&] {
        // Commands and typing that come in meanwhile are not run.
        M().MenuClick(M().MenuItem("FindNext1"));
        if (++events == 2) M().Editor1KeyDown(true);
    };
    AnswerFind("a+c", true, {true, false, false, false});
    Click("Find2");
    EXPECT_EQ(host.LastMessage(), "検索を中断しました。");
    EXPECT_EQ(Ed().Row(), 0);
    EXPECT_EQ(Ed().Col(), 2);
    EXPECT_FALSE(Ed().Searching());

    events = 0;
    AnswerReplace("a+c", "x", true, {true, false, false, false});
    Click("Replace1");
    EXPECT_EQ(host.LastMessage(), "検索を中断しました。");
    EXPECT_EQ(M().Editor1().GetText(), text);
    // The stopped Replace All changed nothing and left the document unmodified.
    EXPECT_FALSE(M().Modified());

    // Without Escape the search runs to its end.
    host.OnProcessMessages = nullptr;
    AnswerFind("b", true);
    Click("Find2");
    // The long line wraps into many rows, and the "b" is on the last of them.
    EXPECT_EQ(Ed().Row(), Ed().RowCount() - 1);  // the long line is wrapped
}

TEST_F(SearchCommandsTest, FindMarkClearTogglesTheMarks) {
    const TEditorMark& mark = M().Editor1().View().ExMarks.FindMark;
    SetText("abc");
    AnswerFind("b");
    Click("Find2");
    ASSERT_TRUE(mark.Visible());
    Click("FindMarkClear1");
    EXPECT_FALSE(mark.Visible());
    Click("FindMarkClear1");
    EXPECT_TRUE(mark.Visible());
}

TEST_F(SearchCommandsTest, CommentFinderJumpsAndTellsTheStatusBar) {
    std::string text;
    // Forty lines, with row 30 holding the two comments. The form records its entries, sets Left
    // and jumps before closing.
    for (int i = 0; i < 40; ++i) text += i == 30 ? "<!-- c1 --> <!-- c2 -->\r\n" : "p\r\n";
    const std::string path = docs.Write("page.html", text).string();
    M().RunCommand([&] { M().FileCommands().LoadDocument(path, 0); });
    Ed().SetVisibleRows(10);
    std::vector<std::string> entries;
    host.OnModalForm = [&](TModalForm& f) {
        auto& form = dynamic_cast<TComFindForm1&>(f);
        for (int i = 0; i < form.Count(); ++i) entries.push_back(form.EntryText(i));
        form.Left = 7;
        form.JumpBtn1Click();
        return TModalResult::mrCancel;
    };
    Click("ComFind1");
    EXPECT_EQ(entries, std::vector<std::string>{"<!-- c1 -->"});
    EXPECT_EQ(Ed().Row(), 30);
    EXPECT_EQ(Ed().TopRow(), 25);
    EXPECT_EQ(host.panels[3], "   31:   1");
    // The form's Left is written to Find.ini under ComLeft when the form closes.
    EXPECT_EQ(TIniFile(home / "Find.ini").ReadInteger("Win", "ComLeft", 0), 7) << "stored on close";
}

TEST_F(SearchCommandsTest, GoToLineCountsAsTheLeftBarDoes) {
    // Under line numbering, the caption shows the line count [5], and line "4" is row 3.
    SetText("1\r\n2\r\n3\r\n4\r\n5");
    M().Editor1().View().Leftbar.SetShowNumberMode(TShowNumberMode::nmLine);
    std::string caption;
    host.OnModalForm = [&](TModalForm& f) {
        auto& form = dynamic_cast<TGoLineForm1&>(f);
        caption = form.Caption;
        form.GoLineText = "4";
        return form.GoBtn1Click();
    };
    Click("GoLine1");
    EXPECT_EQ(caption, "指定行へ移動 [5]");
    EXPECT_EQ(Ed().Row(), 3);
    EXPECT_EQ(host.panels[3], "    4:   1");
}

TEST_F(SearchCommandsTest, GrepOpensTheWindowWithTheSelectionAndOpensHits) {
    SetText("abc def");
    Ed().SetSelStart(4);
    Ed().SetSelLength(3);
    // The grep window opens with the selected "def".
    Click("GrepSearch1");
    EXPECT_EQ(host.grepWindowShown, std::vector<std::string>{"def"});

    // A hit in another file: the unsaved document is asked about first.
    std::string text;
    for (int i = 1; i <= 50; ++i) text += "line " + std::to_string(i) + "\r\n";
    const std::string path = docs.Write("hits.txt", text).string();
    Ed().SetVisibleRows(10);
    M().SetModified(true);
    host.answers = {TModalResult::mrCancel};
    M().SearchCommands().OpenGrepHit(path, 20);
    EXPECT_EQ(M().CurrentPath(), "新規作成") << "cancelled: the document stays";
    host.answers = {TModalResult::mrNo};
    M().SearchCommands().OpenGrepHit(path, 20);
    EXPECT_EQ(M().CurrentPath(), path);
    EXPECT_EQ(Ed().Row(), 19);
    EXPECT_EQ(Ed().TopRow(), 14);
    EXPECT_GE(host.focusRequests, 1);

    // A file that is gone: the error box, the document stays.
    host.messages.clear();
    // A file that is missing gives one error box and leaves the current document open.
    M().SearchCommands().OpenGrepHit((docs / "gone.txt").string(), 1);
    EXPECT_EQ(M().CurrentPath(), path);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtError);
}

}  // namespace
}  // namespace tazel
