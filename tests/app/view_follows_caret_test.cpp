// After a command that moves the caret or replaces the text, the caret's row
// is fully visible and the view has shown the new scroll position; a newly
// opened document starts at its top.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/search/find_form.h"
#include "app/search/go_line_form.h"
#include "main_fixture.h"

namespace tazel {
namespace {

// Fixture that opens a 300-row document and records the top row each time the view announces a
// scroll, so tests can check both where the caret is and what the screen was last told.
class ViewFollowsCaretTest : public test::MainWindowTest {
protected:
    void SetUp() override {
        Start();
        TEditorView& v = M().Editor1().View();
        // Fixed text metrics and client size fix how many rows the view holds, which Rows() and
        // every visibility check depend on.
        v.SetTextMetrics({16, 0, 8});
        v.SetClientSize(640, 200);
        // shownTop keeps the top row from the latest scroll notification; CaretShown compares it
        // with the current top, so a scroll that was never announced fails the check.
        v.OnScrollInfoChange = [this] { shownTop = E().TopRow(); };
        std::string text;
        // Rows are "row 0" to "row 299" ending in CR LF; only row 200 gets the trailing comment
        // marker, giving the comment-jump case a target far below the first screen.
        for (int i = 0; i < 300; ++i) text += "row " + std::to_string(i) + (i == 200 ? " <!--/c-->" : "") + "\r\n";
        longDoc = docs.Write("long.html", text).string();
        Open(longDoc);
    }
    int Rows() { return M().Editor1().View().VisibleRows(); }
    // The caret's row lies wholly inside the view, and the screen was told.
    ::testing::AssertionResult CaretShown() {
        const int row = E().Row(), top = E().TopRow();
        // The visible rows run from top to top + Rows() - 1; with top 240 and 12 rows, rows 240 to
        // 251 pass and row 252 fails.
        if (row < top || row > top + Rows() - 1)
            return ::testing::AssertionFailure()
                   << "row " << row << " outside " << top << ".." << top + Rows() - 1;
        // The caret can be inside the view while the screen still shows an older top; that case
        // fails here.
        if (shownTop != top) return ::testing::AssertionFailure() << "the view shows " << shownTop << ", not " << top;
        return ::testing::AssertionSuccess();
    }
    // Chooses `item`; its dialog, a `Form`, is filled by `fill`, which
    // presses the button.
    template <class Form>
    void Through(std::string_view item, std::function<TModalResult(Form&)> fill) {
        // Any dialog that is not a Form is cancelled, so an unexpected dialog cannot block the
        // test.
        host.OnModalForm = [fill](TModalForm& f) {
            auto* form = dynamic_cast<Form*>(&f);
            return form ? fill(*form) : TModalResult::mrCancel;
        };
        // The handler must be set before Click, because the dialog opens during the click.
        Click(item);
    }

    std::string longDoc;
    // Stays -1 until the view first reports a scroll position.
    int shownTop = -1;
};

TEST_F(ViewFollowsCaretTest, OpeningANewDocumentShowsItsStart) {
    // Scrolling the long document near its end first means a view left over from it would show up
    // in the checks on the new document.
    E().SetRowCol(290, 0);
    E().SetTopRow(285);
    Open(docs.Write("short.txt", "a\r\nb\r\n").string());
    EXPECT_EQ(E().TopRow(), 0);
    EXPECT_EQ(E().Row(), 0);
    EXPECT_TRUE(CaretShown());

    // New1 is tried from the same far-down position, so the long document is opened again first.
    Open(longDoc);
    E().SetRowCol(290, 0);
    E().SetTopRow(285);
    Click("New1");
    EXPECT_EQ(E().TopRow(), 0);
    EXPECT_TRUE(CaretShown());
}

TEST_F(ViewFollowsCaretTest, CommandsThatMoveTheCaretBringItIntoView) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // Shared by the replace, undo and redo cases; replacing "row 250" leaves the caret far below
    // the first screen.
    auto replaceAll = [this] {
        Through<TReplaceForm1>("Replace1", [](TReplaceForm1& form) {
            form.FindText = "row 250";
            form.RepText = "line 250";
            return form.ReplaceAllBtn1Click();
        });
    };
    const std::vector<Case> cases = {
        {"go to line",
         [this] {
             Through<TGoLineForm1>("GoLine1", [](TGoLineForm1& form) {
                 form.GoLineText = "250";
                 return form.GoBtn1Click();
             });
         }},
        {"replace all", replaceAll},
        {"undo",
         [&] {
             replaceAll();
             // Caret and view go back to the top before Undo1, so only the undo itself can bring
             // row 250 into view.
             E().SetRowCol(0, 0);
             E().SetTopRow(0);
             Click("Undo1");
         }},
        {"redo",
         [&] {
             replaceAll();
             Click("Undo1");
             E().SetRowCol(0, 0);
             E().SetTopRow(0);
             Click("Repeat1");
         }},
        {"find on the last row",
         [this] {
             // "row 299" is the last row, which checks the bottom edge of the document.
             Through<TFindForm1>("Find2", [](TFindForm1& form) {
                 form.FindText = "row 299";
                 return form.FindBtn1Click();
             });
         }},
        {"bookmark jump",
         [this] {
             // The mark is set on row 220, then the caret and view return to the top so the jump
             // has to scroll.
             E().SetRowCol(220, 0);
             M().MenuClick(*M().PopupMenu().Find("mnuSetMark1"));
             E().SetRowCol(0, 0);
             E().SetTopRow(0);
             M().MenuClick(*M().PopupMenu().Find("mnuJumpMark1"));
         }},
        {"comment jump",
         [this] {
             // The popup is opened first so the ComJump1 submenu has entries to choose from.
             M().MenuPopup(M().PopupMenu());
             TMenuItem* jump = M().PopupMenu().Find("ComJump1");
             ASSERT_TRUE(jump && jump->Count() > 0);
             M().MenuClick(jump->Items(0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the document and scrolls to the top, so no case starts from where the
        // previous one left off.
        Open(longDoc);
        E().SetTopRow(0);
        c.run();
        // The caret must lie past the first screen, so CaretShown cannot pass unless the command
        // scrolled.
        EXPECT_GT(E().Row(), Rows()) << "the command moved the caret far";
        EXPECT_TRUE(CaretShown());
    }
}

TEST_F(ViewFollowsCaretTest, ScrollingAloneLeavesTheCaretWhereItIs) {
    // A command that does not touch the caret keeps the user's view.
    E().SetTopRow(100);
    E().SetRowCol(105, 0);
    // FindMarkClear1 does not move the caret, so both the top row and the caret row must stay as
    // the user set them.
    Click("FindMarkClear1");
    EXPECT_EQ(E().TopRow(), 100);
    EXPECT_EQ(E().Row(), 105);
}

// ---------------------------------------------------------------- colouring after Save As

TEST_F(ViewFollowsCaretTest, SavingUnderANewNameColoursByThatName) {
    Click("New1");
    // In plain text ">" starts a quote; in HTML the middle row lies in a comment.
    const std::string text = "<!--\r\nabc > def\r\n-->\r\n";
    M().Editor1().SetText(text);
    TEditorView& v = M().Editor1().View();
    auto kindAt = [&](int col, int row) {
        // Picks a point one pixel inside the top-left corner of the cell; column 7 of row 1 is the
        // "e" of "def", just after ">".
        return v.TokenKindAtPos(v.TextLeft() + col * v.CharWidth() + 1, v.TextTop() + row * v.RowHeight() + 1);
    };
    const auto plainQuote = kindAt(7, 1);
    int repaints = 0;
    v.OnInvalidate = [&](const TRect& r) {
        // Only invalidations that cover the text area from the top through the last visible row
        // are counted as full repaints.
        if (r.Top <= v.TextTop() && r.Bottom >= v.TextTop() + v.VisibleRows() * v.RowHeight()) ++repaints;
    };
    host.saveAnswers.push_back(TSaveDialogResult{(docs / "page.html").string(), 0, 0});
    Click("SaveAs1");
    ASSERT_EQ(M().CurrentPath(), (docs / "page.html").string());
    const auto afterSave = kindAt(7, 1);
    EXPECT_GT(repaints, 0) << "the whole view is repainted in the new colours";
    // Removed here so that reopening the file is not counted as a repaint caused by Save As.
    v.OnInvalidate = nullptr;

    Open((docs / "page.html").string());
    EXPECT_EQ(afterSave, kindAt(7, 1)) << "as when the file is opened again";
    // The colouring must change with the new name, not just stay the same across the save.
    EXPECT_NE(afterSave, plainQuote);
}

}  // namespace
}  // namespace tazel
