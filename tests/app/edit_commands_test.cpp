// The Edit menu, the popup menu, bookmarks, the comment jump list, quoted and
// box paste and the conversions, driven through the main window's logic with
// a scripted host. Texts are code page 932 bytes as the editor holds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/edit/edit_commands.h"
#include "app/scripted_host.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "main_fixture.h"

namespace tazel {
namespace {

using namespace std::string_literals;

// Every test starts with a fresh window, from SetUp. The helpers drive menu items by name, in the
// main menu or the popup menu, and look at the editor's text and selection.
class EditTest : public test::MainWindowTest {
protected:
    void SetUp() override { Start(); }
    // A fresh document holding `text`, with `len` bytes selected from `start`.
    void Doc(const std::string& text, std::int64_t start = 0, std::int64_t len = 0) {
        M().Editor1().SetText(text);
        E().SetSelStart(start);
        if (len > 0) E().SetSelLength(len);
    }
    // The popup menu is searched first and the main menu second, so a test can name an item from
    // either menu.
    TMenuItem& Item(std::string_view name) {
        if (TMenuItem* item = M().PopupMenu().Find(name)) return *item;
        return M().MenuItem(name);
    }
    void Click(std::string_view name) { M().MenuClick(Item(name)); }
    // Popping a menu up refreshes its items' enabled and checked states. That is why tests open a
    // menu before checking those states.
    void Open(std::string_view name) { M().MenuPopup(Item(name)); }
    void OpenPopup() { M().MenuPopup(M().PopupMenu()); }
    void Load(const std::string& name, const std::string& bytes) {
        // The file is written into the docs folder and opened through the fixture's own Open. The
        // qualified name avoids this class's Open, which pops up a menu.
        MainWindowTest::Open(docs.Write(name, bytes).string());
    }
    void SetClipboard(const std::string& text) { E().Clipboard().SetText(text, false); }
    std::vector<std::string> ChildNames(const TMenuItem& menu) {
        std::vector<std::string> names;
        // Separators are listed as "-", so the expected vectors show where each group ends.
        for (const auto& c : menu.Children()) names.push_back(c->IsSeparator() ? "-" : c->Name);
        return names;
    }
};

// ---------------------------------------------------------------- menus

TEST_F(EditTest, MenusHoldTheirItemsInOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(ChildNames(M().MenuItem("Edit1")),
              (V{"Undo1", "Repeat1", "-", "Cut1", "Copy1", "Paste1", "QPaste1", "BoxPaste1", "Delete1", "-", "Indent1",
                 "Henkan1", "-", "SelectAll1", "BoxSelectMode1", "-", "OpenIE1", "OpenMozilla1", "OpenDefault1", "LivePreview1", "-",
                 "TimeInsert1"}));
    EXPECT_EQ(ChildNames(M().MenuItem("Indent1")),
              (V{"TabIndent1", "TabUnIndent1", "-", "SpaceIndent1", "SpaceUnIndent1"}));
    EXPECT_EQ(ChildNames(M().MenuItem("Henkan1")),
              (V{"UtoL1", "LtoU1", "-", "ZenToHan1", "HanToZen1", "HanToZen2", "-", "EditHtml1", "HTMLUtoL1",
                 "HTMLLtoU1", "HTMLQuote1", "-", "mnuReplaceTag1", "mnuReplaceTag2", "-", "mnuCodeChangeE2S",
                 "mnuCodeChangeJ2S", "mnuCodeChangeU2S", "-", "mnuImmReconv1"}));
    EXPECT_EQ(ChildNames(M().PopupMenu()),
              (V{"SetMark1", "JumpMark1", "ComJump1", "-", "Undo2", "Repeat2", "-", "Cut2", "Copy2", "Paste2", "QPaste2",
                 "BoxPaste2", "Delete2", "-", "SelectAll2", "BoxSelectMode2", "-", "RsvFile1"}));
    // The Edit menu stands second, before the search menu.
    EXPECT_EQ(M().MainMenu().Items(1).Name, "Edit1");

    // An empty key string means the item has no shortcut.
    struct Shortcut {
        const char* name;
        const char* keys;
    } shortcuts[] = {{"Undo1", "Ctrl+Z"}, {"Repeat1", "Ctrl+Y"}, {"Cut1", "Ctrl+X"}, {"Copy1", "Ctrl+C"},
                     {"Paste1", "Ctrl+V"}, {"SelectAll1", "Ctrl+A"}, {"QPaste1", ""},      {"Delete1", ""},
                     {"mnuSetMark3", "Shift+Ctrl+3"}, {"mnuJumpMark0", "Ctrl+0"}};
    for (const Shortcut& s : shortcuts) EXPECT_EQ(Item(s.name).ShortCut, s.keys) << s.name;
    EXPECT_EQ(Item("mnuSetMark7").Caption, "7");
    EXPECT_EQ(Item("Henkan1").Hint, "選択テキストの変換、非選択時は全文を変換");
}

TEST_F(EditTest, EditMenuEnablingFollowsClipboardSelectionAndUndo) {
    // There is no clipboard text, no selection and nothing to undo, so every listed item starts
    // disabled.
    Doc("abc");
    Open("Edit1");
    for (const char* name : {"Paste1", "QPaste1", "BoxPaste1", "Cut1", "Copy1", "Delete1", "TabIndent1",
                             "SpaceUnIndent1", "Undo1", "Repeat1"})
        EXPECT_FALSE(Item(name).Enabled) << name;

    SetClipboard("x");
    Doc("abc", 0, 2);
    // Deleting "ab" gives an undo step. SetSelLength then selects one byte of the "c" that
    // remains.
    E().DeleteSelection();  // something to undo
    E().SetSelLength(1);
    Open("Edit1");
    for (const char* name : {"Paste1", "QPaste1", "BoxPaste1", "Cut1", "Copy1", "Delete1", "TabIndent1",
                             "SpaceUnIndent1", "Undo1"})
        EXPECT_TRUE(Item(name).Enabled) << name;
    // Nothing has been undone yet, so Repeat1 stays disabled until the Undo1 click below.
    EXPECT_FALSE(Item("Repeat1").Enabled);
    Click("Undo1");
    Open("Edit1");
    EXPECT_TRUE(Item("Repeat1").Enabled);
    // An untitled document has nothing a browser could show.
    EXPECT_FALSE(Item("OpenIE1").Enabled);
}

TEST_F(EditTest, ConversionMenuEnablesTheCodeItemsOnlyWithASelection) {
    Doc("abc");
    Open("Henkan1");
    for (const char* name : {"mnuCodeChangeE2S", "mnuCodeChangeJ2S", "mnuCodeChangeU2S", "mnuImmReconv1"})
        EXPECT_FALSE(Item(name).Enabled) << name;
    // The tag-removal dialog works on the whole document.
    EXPECT_TRUE(Item("EditHtml1").Enabled);
    E().SetSelLength(1);
    Open("Henkan1");
    for (const char* name : {"mnuCodeChangeE2S", "mnuCodeChangeJ2S", "mnuCodeChangeU2S"})
        EXPECT_TRUE(Item(name).Enabled) << name;
    EXPECT_FALSE(Item("mnuImmReconv1").Enabled);
}

// ---------------------------------------------------------------- conversions

TEST_F(EditTest, EveryConversionCommand) {
    // caret is SelStart after the command. Every case expects no selection left afterwards.
    struct Case {
        const char* item;
        std::string text;
        std::int64_t start, length;  // length 0: nothing selected
        std::string expected;
        std::int64_t caret;
    } cases[] = {
        {"UtoL1", "ABC DEF", 0, 3, "abc DEF", 3},
        {"UtoL1", "\x83\x41X"s /* アX: the trail byte is "A" */, 0, 0, "\x83\x41x"s, 3},
        {"LtoU1", "ab\r\ncd", 2, 0, "AB\r\nCD", 6},  // the whole document, caret at its end
        {"ZenToHan1", "\x82\x60\x83\x4B\x81\x40"s /* Ａガ　 */, 0, 0, "A\xB6\xDE "s, 4},
        {"HanToZen1", "A \xB6\xDE"s, 0, 0, "\x82\x60\x81\x40\x83\x4B"s, 6},
        {"HanToZen2", "A\xB6\xDE"s, 0, 0, "A\x83\x4B"s, 3},
        {"HTMLUtoL1", "<A HREF=Index.html TARGET=_blank>Top</A>", 0, 0,
         "<a href=Index.html target=_blank>Top</a>", 40},
        {"HTMLLtoU1", "<a href=\"x\">y</a><!-- <b> -->", 0, 0, "<A HREF=\"x\">y</A><!-- <b> -->", 29},
        {"HTMLUtoL1", "<!-- <B> -->", 0, 0, "<!-- <B> -->", 12},
        {"HTMLQuote1", "<A HREF=Index.html TARGET=_blank>Top</A>", 0, 0,
         "<A HREF=\"Index.html\" TARGET=\"_blank\">Top</A>", 44},
        {"HTMLQuote1", "<!-- <a b=c> -->", 0, 0, "<!-- <a b=c> -->", 16},
        {"mnuReplaceTag1", "a<b & \"c\"", 0, 0, "a&lt;b &amp; &quot;c&quot;", 26},
        {"mnuReplaceTag2", "&amp;lt;x&nbsp;&quot;&gt;", 0, 0, "<x \">", 5},
        {"mnuReplaceTag2", "[&amp;]", 1, 5, "[&]", 2},
        {"mnuCodeChangeE2S", "x\xA4\xA2y"s /* EUC あ */, 1, 2, "x\x82\xA0y"s, 3},
        {"mnuCodeChangeJ2S", "\x1B$B$\"\x1B(B"s, 0, 8, "\x82\xA0"s, 2},
        {"mnuCodeChangeU2S", "\xE3\x81\x82!"s, 0, 4, "\x82\xA0!"s, 3},
    };
    // With nothing selected a conversion covers the whole document and leaves the caret at its
    // end; LtoU1 on "ab\r\ncd" leaves it at 6. With a selection the caret ends after the new text;
    // mnuReplaceTag2 on "&amp;" from 1 leaves it at 1 + 1 = 2.
    for (const Case& c : cases) {
        Doc(c.text, c.start, c.length);
        Click(c.item);
        EXPECT_EQ(Text(), c.expected) << c.item << " on " << c.text;
        EXPECT_EQ(E().SelStart(), c.caret) << c.item << " on " << c.text;
        EXPECT_EQ(E().SelLength(), 0) << c.item;
        // One replacement: one undo step brings the text back.
        if (c.expected != c.text) {
            EXPECT_TRUE(M().Modified()) << c.item;
            E().Undo();
            EXPECT_EQ(Text(), c.text) << c.item << " undone";
        }
        // No case may raise a message box. The message shown, if any, is printed to help find the
        // failing case.
        EXPECT_TRUE(host.messages.empty()) << c.item << ": " << host.LastMessage();
    }
}

TEST_F(EditTest, CodeConversionsNeedASelection) {
    for (const char* item : {"mnuCodeChangeE2S", "mnuCodeChangeJ2S", "mnuCodeChangeU2S"}) {
        // Without a selection the code conversions leave the text alone and do not mark the
        // document modified.
        Doc("\xE3\x81\x82"s);
        M().SetModified(false);
        Click(item);
        EXPECT_EQ(Text(), "\xE3\x81\x82"s) << item;
        EXPECT_FALSE(M().Modified()) << item;
    }
}

TEST_F(EditTest, MalformedUtf8LeavesTheSelectionAndBeeps) {
    // A three-byte lead with only one continuation byte before "A".
    Doc("[\xE3\x81" "A]"s, 1, 3);
    M().SetModified(false);
    // The bad bytes are refused. The text and the selection stay as they were, and the only sign
    // is one beep.
    Click("mnuCodeChangeU2S");
    EXPECT_EQ(Text(), "[\xE3\x81" "A]"s);
    EXPECT_EQ(E().SelText(), "\xE3\x81" "A"s);
    EXPECT_FALSE(M().Modified());
    EXPECT_EQ(host.beeps.size(), 1u);
}

TEST_F(EditTest, ConversionOfABoxSelectionStaysABox) {
    Doc("ab12\r\ncd34\r\n");
    // Box mode selects columns 0 to 2 on rows 0 and 1. Only "ab" and "cd" change, and the box mode
    // remains after the conversion.
    E().SetSelectionMode(true);
    E().SetSelection(0, 0, 1, 2);
    Click("LtoU1");
    EXPECT_EQ(Text(), "AB12\r\nCD34\r\n");
    EXPECT_TRUE(E().SelectionMode());
    E().Undo();
    EXPECT_EQ(Text(), "ab12\r\ncd34\r\n");

    // Widening changes the rows' lengths; the columns outside stay.
    Doc("xab1\r\nycd2\r\n");
    E().SetSelectionMode(true);
    // The box covers columns 1 to 3 on both rows. Each converted byte becomes two, while the "1"
    // and "2" outside the box are kept after them.
    E().SetSelection(0, 1, 1, 3);
    Click("HanToZen1");
    EXPECT_EQ(Text(), "x\x82\x81\x82\x82" "1\r\ny\x82\x83\x82\x84" "2\r\n"s);
}

// ---------------------------------------------------------------- pastes

TEST_F(EditTest, QuotedPastePrefixesEveryLine) {
    struct Case {
        const char* what;
        std::string quote, clipboard, text;
        std::int64_t start, length;
        std::string expected;
        std::int64_t caret;
    } cases[] = {
        {"two lines", ">", "a\r\nb", "", 0, 0, ">a\r\n>b\r\n", 8},
        {"a final line end adds no line", ">", "a\nb\n", "", 0, 0, ">a\r\n>b\r\n", 8},
        {"CR alone splits too", "> ", "a\rb", "", 0, 0, "> a\r\n> b\r\n", 10},
        {"the selection is replaced", ">", "q", "xSELy", 1, 3, "x>q\r\ny", 5},
        {"an empty line is quoted", ">", "a\r\n\r\nb", "", 0, 0, ">a\r\n>\r\n>b\r\n", 11},
    };
    // The quote string goes before every line, and every line ends in CR LF. For example, "two
    // lines" gives ">a\r\n>b\r\n", 8 bytes, with the caret at 8. Replacing "SEL" at 1 inserts 4
    // bytes, leaving the caret at 5.
    for (const Case& c : cases) {
        M().Settings().QuotStr = c.quote;
        SetClipboard(c.clipboard);
        Doc(c.text, c.start, c.length);
        Click("QPaste1");
        EXPECT_EQ(Text(), c.expected) << c.what;
        EXPECT_EQ(E().SelStart(), c.caret) << c.what;
        E().Undo();
        // The whole quoted paste, including any replaced selection, undoes in one step.
        EXPECT_EQ(Text(), c.text) << c.what << ": one undo step";
    }
}

TEST_F(EditTest, PastesDoNothingWithoutClipboardText) {
    Doc("abc", 1);
    M().SetModified(false);
    // No clipboard text has been set in this test, so each paste item leaves the text alone and
    // the document unmodified.
    for (const char* item : {"QPaste1", "QPaste2", "BoxPaste1", "Paste1"}) {
        Click(item);
        EXPECT_EQ(Text(), "abc") << item;
    }
    EXPECT_FALSE(M().Modified());
}

TEST_F(EditTest, BoxPastePutsTheLinesUnderEachOther) {
    // The two clipboard lines go in at column 1 of rows 0 and 1, one under the other, instead of
    // as running text.
    SetClipboard("XY\r\nZW");
    Doc("ab\r\ncd", 1);
    Click("BoxPaste2");
    EXPECT_EQ(Text(), "aXYb\r\ncZWd");
}

TEST_F(EditTest, PopupItemsDoWhatTheEditItemsDo) {
    Doc("abc", 0, 2);
    Click("Cut2");
    EXPECT_EQ(Text(), "c");
    EXPECT_EQ(E().Clipboard().GetText(), "ab");
    Click("Paste2");
    EXPECT_EQ(Text(), "abc");
    // Undo2 removes the paste, leaving the text as the cut left it. Repeat2 then puts it back.
    Click("Undo2");
    EXPECT_EQ(Text(), "c");
    Click("Repeat2");
    EXPECT_EQ(Text(), "abc");
    Click("SelectAll2");
    EXPECT_EQ(E().SelLength(), 3);
    Click("Delete2");
    EXPECT_EQ(Text(), "");
    Click("BoxSelectMode2");
    EXPECT_TRUE(E().SelectionMode());
    EXPECT_TRUE(Item("BoxSelectMode1").Checked);
    EXPECT_TRUE(Item("BoxSelectMode2").Checked) << "the context menu's own item shows the mode too";
    // The mode is shared, so turning it off through BoxSelectMode1 also clears the popup item's
    // check.
    Click("BoxSelectMode1");
    EXPECT_FALSE(E().SelectionMode());
    EXPECT_FALSE(Item("BoxSelectMode2").Checked);
}

TEST_F(EditTest, IndentItemsIndentTheSelectedLines) {
    // Bytes 0 to 4 cover "a\r\nb", touching both lines, so both get one space.
    Doc("a\r\nb\r\n", 0, 4);
    Click("SpaceIndent1");
    EXPECT_EQ(Text(), " a\r\n b\r\n");
    Click("TabIndent1");
    // The tab goes in front of the space added before, so the line now starts with a tab and then
    // a space.
    EXPECT_EQ(Text().substr(0, 3), "\t a");
}

// ---------------------------------------------------------------- bookmarks

TEST_F(EditTest, BookmarkThreeToggledOnTheSameRow) {
    // Offset 4 is the start of row 1, because each "rN\r\n" line is 4 bytes.
    Doc("r0\r\nr1\r\nr2", 4);
    Click("mnuSetMark3");
    EXPECT_TRUE(Item("mnuSetMark3").Checked);
    // RowMarks holds one bit per bookmark, and bit 3 stands for bookmark 3.
    EXPECT_TRUE(E().RowMarks(1) & (1u << 3));
    OpenPopup();
    EXPECT_TRUE(Item("mnuJumpMark3").Enabled);
    EXPECT_TRUE(Item("mnuJumpMark3").Checked);
    // A bookmark that is not set has no row to jump to, so its jump item is disabled.
    EXPECT_FALSE(Item("mnuJumpMark2").Enabled);

    Click("mnuSetMark3");
    EXPECT_FALSE(Item("mnuSetMark3").Checked);
    EXPECT_FALSE(E().RowMarks(1) & (1u << 3));
    OpenPopup();
    EXPECT_FALSE(Item("mnuJumpMark3").Enabled);
    EXPECT_FALSE(Item("mnuJumpMark3").Checked);
}

TEST_F(EditTest, BookmarkJumpAndMoveToAnotherRow) {
    Doc("r0\r\nr1\r\nr2\r\nr3", 4);
    Click("mnuSetMark5");
    // Offset 12 is the start of row 3, and offset 8 below is row 2, at 4 bytes a line.
    E().SetSelStart(12);  // row 3
    // Its shortcut works at once, before the popup has been opened.
    Click("mnuJumpMark5");
    EXPECT_EQ(E().Row(), 1);
    // Setting it on another row moves it there and keeps the check.
    E().SetSelStart(8);
    Click("mnuSetMark5");
    EXPECT_TRUE(Item("mnuSetMark5").Checked);
    EXPECT_FALSE(E().RowMarks(1) & (1u << 5));
    EXPECT_TRUE(E().RowMarks(2) & (1u << 5));
}

TEST_F(EditTest, NewAndOpenResetTheBookmarkItems) {
    Doc("r0\r\nr1");
    Click("mnuSetMark1");
    OpenPopup();
    ASSERT_TRUE(Item("mnuJumpMark1").Enabled);
    // The document is marked unmodified so that New1 replaces it without a save question.
    M().SetModified(false);
    Click("New1");
    EXPECT_FALSE(Item("mnuSetMark1").Checked);
    EXPECT_FALSE(Item("mnuJumpMark1").Enabled);

    Click("mnuSetMark2");
    Load("a.txt", "x\r\n");
    EXPECT_FALSE(Item("mnuSetMark2").Checked);
    EXPECT_FALSE(Item("mnuJumpMark2").Checked);
}

// ---------------------------------------------------------------- comment jump

TEST_F(EditTest, CommentJumpListInAnHtmlDocument) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line\r\n";
    text += "<!--/ section & more, a long caption -->\r\n";  // line 40
    text += "<!-- plain -->\r\n";
    for (int i = 0; i < 14; ++i) text += "\x82\xA0";  // あ
    // The comment on row 42 starts 28 bytes of double-byte text plus "x" into the line. A 30-byte
    // caption would end on the first byte of the next character.
    text += "x\x82\xA0<!--/";  // line 42: the 30th byte is the first byte of あ
    // The upper-case extension still counts as HTML.
    Load("page.HTML", text);
    E().SetVisibleRows(10);
    OpenPopup();
    TMenuItem& list = Item("ComJump1");
    EXPECT_TRUE(list.Enabled);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Tag, 40);
    // The caption takes the first 30 bytes of the line, with "&" doubled so the menu shows it as
    // written. Row 42's caption stops at 29 bytes rather than split a character.
    EXPECT_EQ(list.Items(0).Caption, "<!--/ section && more, a long c");
    EXPECT_EQ(list.Items(1).Tag, 42);
    EXPECT_EQ(list.Items(1).Caption, "ああああああああああああああx");

    M().MenuClick(list.Items(0));
    EXPECT_EQ(E().Row(), 40);
    EXPECT_EQ(E().Col(), 0);
    // With 10 visible rows the jumped-to row is placed 5 rows below the top: 40 - 5 = 35.
    EXPECT_EQ(E().TopRow(), 35);

    // Rebuilt, not added to, on each opening.
    OpenPopup();
    EXPECT_EQ(Item("ComJump1").Count(), 2);
}

TEST_F(EditTest, CommentJumpNearTheTopKeepsTheFirstRow) {
    Load("a.htm", "x\r\n<!--/a-->\r\n");
    E().SetVisibleRows(10);
    OpenPopup();
    ASSERT_EQ(Item("ComJump1").Count(), 1);
    M().MenuClick(Item("ComJump1").Items(0));
    EXPECT_EQ(E().Row(), 1);
    // At row 1, 1 - 5 would be below 0, so the top row stays 0.
    EXPECT_EQ(E().TopRow(), 0);
}

TEST_F(EditTest, CommentJumpListIsEmptyOutsideHtml) {
    // The same marker in a .txt file gives no list, because only HTML documents are searched.
    Load("a.txt", "<!--/a-->\r\n");
    OpenPopup();
    EXPECT_EQ(Item("ComJump1").Count(), 0);
    EXPECT_FALSE(Item("ComJump1").Enabled);
    // An untitled document has no extension either.
    M().SetModified(false);
    Click("New1");
    M().Editor1().SetText("<!--/a-->");
    OpenPopup();
    EXPECT_FALSE(Item("ComJump1").Enabled);
}

TEST_F(EditTest, PopupEnablingFollowsClipboardSelectionAndUndo) {
    Doc("abc");
    OpenPopup();
    for (const char* name : {"Paste2", "QPaste2", "BoxPaste2", "Cut2", "Copy2", "Delete2", "Undo2", "Repeat2"})
        EXPECT_FALSE(Item(name).Enabled) << name;
    SetClipboard("x");
    // Same steps as in the Edit menu test: clipboard text, one undo step, then a one-byte
    // selection, and each popup item becomes enabled.
    Doc("abc", 0, 1);
    E().DeleteSelection();
    E().SetSelLength(1);
    OpenPopup();
    for (const char* name : {"Paste2", "QPaste2", "BoxPaste2", "Cut2", "Copy2", "Delete2", "Undo2"})
        EXPECT_TRUE(Item(name).Enabled) << name;
}

}  // namespace
}  // namespace tazel
