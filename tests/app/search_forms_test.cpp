// The Find and Replace dialogs' logic: the list with the selection first,
// the 32-entry histories, the option boxes and their enabling, the Find.ini
// round trip, clearing a history, and the line-break escape normalisation of
// regular expressions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/search/find_form.h"
#include "app/search/search_history.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "../platform/temp_dir.h"

namespace tazel {
namespace {

// Every test gets its own temporary home folder, so Find.ini starts absent and nothing carries
// over; IniPath hands the forms the same file that Ini reads and writes.
class SearchFormsTest : public testing::Test {
protected:
    std::string IniPath() const { return (home / "Find.ini").string(); }
    TIniFile Ini() const { return TIniFile(home / "Find.ini"); }
    // Writes the count key first, then Text1 to Textn, each holding the prefix plus its number: n
    // = 2 with "old" gives old1 and old2. Tests overwrite the count afterwards to make it disagree
    // with the keys.
    void WriteHistory(std::string_view section, std::string_view countKey, int n, const std::string& prefix) {
        TIniFile ini = Ini();
        ini.WriteInteger(section, countKey, n);
        for (int i = 1; i <= n; ++i) ini.WriteString(section, "Text" + std::to_string(i), prefix + std::to_string(i));
    }
    test::TempDir home;
    // The main window's bounds, handed to every form; the position checks are measured against its
    // left of 200 and top of 100.
    TWindowBounds main{200, 100, 800, 600};
};

TEST_F(SearchFormsTest, FindDialogShowsSelectionFirstThenHistory) {
    WriteHistory("Search", "TCount", 2, "old");
    TFindForm1 form(IniPath(), main);
    // The selection holds a real CR LF, yet the first item holds the escape text backslash-r
    // backslash-n, and it goes ahead of the two stored entries.
    form.FormShow("ab\r\ncd");
    EXPECT_EQ(form.FindItems, (std::vector<std::string>{"ab\\r\\ncd", "old1", "old2"}));
    EXPECT_EQ(form.FindText, "ab\\r\\ncd") << "the first item is preselected";
    EXPECT_TRUE(form.FindClearEnabled());
    EXPECT_TRUE(form.Forward);
    // Both are 100 past the main window's left of 200 and top of 100.
    EXPECT_EQ(form.Left, 300);
    EXPECT_EQ(form.Top, 200);

    // This form is built before the count is set to zero and still shows nothing, so the history
    // is read at FormShow. Text1 and Text2 remain in the file, so the count decides, not the keys
    // present.
    TFindForm1 fresh(IniPath(), main);
    TIniFile ini = Ini();
    ini.WriteInteger("Search", "TCount", 0);
    fresh.FormShow("");
    EXPECT_TRUE(fresh.FindItems.empty());
    EXPECT_EQ(fresh.FindText, "");
    EXPECT_FALSE(fresh.FindClearEnabled()) << "nothing to clear";
}

TEST_F(SearchFormsTest, HandEditedCountsGiveNoEmptyOrExtraEntries) {
    WriteHistory("Search", "TCount", 2, "h");
    // Only Text1 and Text2 exist, so a count of 5 must yield two entries, with no blanks for Text3
    // to Text5.
    Ini().WriteInteger("Search", "TCount", 5);  // more than there are keys
    TFindForm1 form(IniPath(), main);
    form.FormShow("");
    EXPECT_EQ(form.FindItems, (std::vector<std::string>{"h1", "h2"}));
    // The same form shown again rereads the file, and 40 stored entries are cut to 32.
    WriteHistory("Search", "TCount", 40, "h");
    form.FormShow("");
    EXPECT_EQ(form.FindItems.size(), 32u) << "no more than a history holds";
}

TEST_F(SearchFormsTest, HistoryKeepsThirtyTwoEntriesNewestFirst) {
    // A full history of h1 to h32. Adding "new" at the front pushes h32 out, which leaves h31 last
    // and the stored count at 32.
    WriteHistory("Search", "TCount", 32, "h");
    TFindForm1 form(IniPath(), main);
    form.FormShow("");
    form.FindText = "new";
    EXPECT_EQ(form.FindBtn1Click(), TModalResult::mrOk);
    EXPECT_EQ(form.Result(), "new");
    ASSERT_EQ(form.FindItems.size(), 32u);
    EXPECT_EQ(form.FindItems.front(), "new");
    EXPECT_EQ(form.FindItems.back(), "h31") << "the oldest entry falls off";
    EXPECT_EQ(Ini().ReadInteger("Search", "TCount", 0), 32);

    // Re-entering an entry moves it to the top without a copy.
    TFindForm1 again(IniPath(), main);
    again.FormShow("");
    // h10 is already listed, so it moves to the front and "new" slides to second; the size stays
    // 32 because nothing is added.
    again.FindText = "h10";
    again.FindBtn1Click();
    EXPECT_EQ(again.FindItems[0], "h10");
    EXPECT_EQ(again.FindItems[1], "new");
    EXPECT_EQ(std::count(again.FindItems.begin(), again.FindItems.end(), "h10"), 1);
    EXPECT_EQ(again.FindItems.size(), 32u);
    EXPECT_EQ(Ini().ReadString("Search", "Text1", ""), "h10");
    EXPECT_EQ(Ini().ReadString("Search", "Text2", ""), "new");
}

TEST_F(SearchFormsTest, FindStateRoundTripsThroughTheSettingsFile) {
    TFindForm1 form(IniPath(), main);
    form.FormShow("");
    EXPECT_FALSE(form.Boxes.RegExp || form.Boxes.Fuzzy || form.Boxes.MatchCase || form.Boxes.Word)
        << "every box starts off";
    // Word, the member left false, is the one read back as off; the other three are on.
    form.Boxes = {true, true, true, false};
    form.FindText = "  padded ";  // blanks at the ends survive the quotes
    form.FindBtn1Click();
    // The raw file is searched so that the quotes around the value are seen, not just the text
    // TIniFile returns.
    EXPECT_NE(home.Read("Find.ini").find("Text1=\"  padded \""), std::string::npos);

    TFindForm1 back(IniPath(), main);
    back.FormShow("");
    EXPECT_TRUE(back.Boxes.RegExp);
    EXPECT_TRUE(back.Boxes.Fuzzy);
    EXPECT_TRUE(back.Boxes.MatchCase);
    EXPECT_FALSE(back.Boxes.Word);
    EXPECT_EQ(back.FindText, "  padded ");
    // Three options on give the bits 1, 2 and 4, a total of 7; Word adds nothing here.
    EXPECT_EQ(back.Boxes.OptionBits(), 1u | 2u | 4u);
    EXPECT_EQ(Ini().ReadString("Search", "WholeWord", ""), "0") << "all four option keys are written";
}

// Characters without a Shift_JIS form hold codes given out for one run; the
// history brings the same characters back in the next run.
TEST_F(SearchFormsTest, ExtensionCharactersInTheHistorySurviveARestart) {
    // Resetting the table of extension characters makes this run give out codes from scratch. The
    // reset at the end keeps later tests from inheriting them.
    ClearExtensionCharsForTesting();
    const std::string utf8 = "\xF0\x9F\x98\x80 \x7F; \xE2\x80\x94";  // 😀 DEL; —
    TFindForm1 form(IniPath(), main);
    form.FormShow("");
    form.FindText = Utf8ToCp932(utf8);
    form.FindBtn1Click();
    // The next run gives its codes out in another order.
    ClearExtensionCharsForTesting();
    // Converting another character first makes this run give out its codes in a different order. A
    // history that held the raw codes would therefore come back as the wrong characters.
    Utf8ToCp932("\xF0\x9F\x8D\xA3");
    TFindForm1 back(IniPath(), main);
    back.FormShow("");
    EXPECT_EQ(Cp932ToUtf8(back.FindText), utf8);
    ClearExtensionCharsForTesting();
}

TEST_F(SearchFormsTest, EmptyFindTextClosesWithAnEmptyResult) {
    WriteHistory("Search", "TCount", 1, "x");
    TFindForm1 form(IniPath(), main);
    form.FormShow("");
    form.FindText.clear();
    EXPECT_EQ(form.FindBtn1Click(), TModalResult::mrOk);
    EXPECT_EQ(form.Result(), "") << "the caller treats it as a cancel";
    // The empty text is not added: the history still holds only x1.
    EXPECT_EQ(form.FindItems, std::vector<std::string>{"x1"});
}

TEST_F(SearchFormsTest, FuzzyBoxIsUsableOnlyWithRegularExpressions) {
    TSearchBoxes b;
    b.Fuzzy = true;
    // Fuzzy set on its own is not enough; only RegExp makes the box usable.
    EXPECT_FALSE(b.FuzzyEnabled());
    b.RegExp = true;
    EXPECT_TRUE(b.FuzzyEnabled());
}

TEST_F(SearchFormsTest, ClearingTheFindHistoryLeavesTheReplacementHistory) {
    WriteHistory("Search", "TCount", 3, "f");
    Ini().WriteString("Search", "Text9", "stale");  // left by an older, longer history
    WriteHistory("Replace", "TCountR", 2, "r");
    TFindForm1 form(IniPath(), main);
    form.FormShow("sel");
    form.FindClearBtn1Click();
    EXPECT_TRUE(form.FindItems.empty());
    EXPECT_EQ(form.FindText, "");
    EXPECT_FALSE(form.FindClearEnabled());
    TIniFile ini = Ini();
    EXPECT_EQ(ini.ReadInteger("Search", "TCount", -1), 0);
    EXPECT_FALSE(ini.ValueExists("Search", "Text1"));
    // Text9 lay past the count of 3 and is gone too, so clearing removes keys beyond the count as
    // well.
    EXPECT_FALSE(ini.ValueExists("Search", "Text9"));
    // The Replace section keeps its count and keys when the Find history is cleared.
    EXPECT_EQ(ini.ReadInteger("Replace", "TCountR", 0), 2);
    EXPECT_TRUE(ini.ValueExists("Replace", "Text1"));

    TReplaceForm1 rep(IniPath(), main);
    rep.FormShow("", false);
    EXPECT_TRUE(rep.RepClearEnabled());
    rep.RepClearBtn1Click();
    EXPECT_FALSE(rep.RepClearEnabled());
    EXPECT_TRUE(rep.RepItems.empty());
    EXPECT_EQ(Ini().ReadInteger("Replace", "TCountR", -1), 0);
    EXPECT_FALSE(Ini().ValueExists("Replace", "Text1"));
}

TEST_F(SearchFormsTest, ReplaceDialogKeepsBothHistoriesAndItsFlags) {
    WriteHistory("Search", "TCount", 1, "f");
    WriteHistory("Replace", "TCountR", 1, "r");
    TReplaceForm1 form(IniPath(), main);
    // The second argument sets the escape flag that is checked below.
    form.FormShow("sel", true);
    EXPECT_EQ(form.FindItems, (std::vector<std::string>{"sel", "f1"}));
    EXPECT_EQ(form.FindText, "sel");
    EXPECT_EQ(form.RepItems, std::vector<std::string>{"r1"});
    EXPECT_EQ(form.RepText, "") << "the replacement starts empty";
    EXPECT_TRUE(form.Escape) << "the main window's escape flag";

    form.FindText = "abc";
    form.RepText = "xyz";
    form.Escape = false;
    form.Forward = false;
    EXPECT_EQ(form.ReplaceAllBtn1Click(), TModalResult::mrOk);
    EXPECT_TRUE(form.ReplaceAll());
    EXPECT_EQ(form.ResultFind(), "abc");
    EXPECT_EQ(form.ResultReplace(), "xyz");
    TIniFile ini = Ini();
    // abc goes ahead of the preloaded sel and the stored f1, giving 3. The Replace history
    // likewise becomes xyz then r1, a count of 2.
    EXPECT_EQ(ini.ReadInteger("Search", "TCount", 0), 3) << "the preloaded selection counts";
    EXPECT_EQ(ini.ReadString("Search", "Text1", ""), "abc");
    EXPECT_EQ(ini.ReadInteger("Replace", "TCountR", 0), 2);
    EXPECT_EQ(ini.ReadString("Replace", "Text1", ""), "xyz");
    EXPECT_EQ(ini.ReadString("Replace", "Escape", ""), "0");

    TReplaceForm1 one(IniPath(), main);
    // With no selection, the first Find item, abc from the replace-all above, becomes the search
    // text.
    one.FormShow("", false);
    one.RepText = "";  // an empty replacement is allowed and not kept
    one.ReplaceBtn1Click();
    // ReplaceBtn1Click leaves ReplaceAll false, where ReplaceAllBtn1Click set it true.
    EXPECT_FALSE(one.ReplaceAll());
    EXPECT_EQ(one.ResultFind(), "abc");
    EXPECT_EQ(one.ResultReplace(), "");
    // The count stays 2 because the empty replacement was used but not stored.
    EXPECT_EQ(Ini().ReadInteger("Replace", "TCountR", 0), 2);
}

TEST_F(SearchFormsTest, RegularExpressionsGetTheirLineBreakEscapesNormalised) {
    struct Case {
        const char* typed;
        const char* normalised;
    };
    // A lone \n or \r becomes \r\n, so "\n\r" turns into two pairs. An existing \r\n is kept
    // whole, and <-rn> is rewritten to <rn>.
    const Case cases[] = {
        {"a\\nb", "a\\r\\nb"},
        {"a\\rb", "a\\r\\nb"},
        {"a\\r\\nb", "a\\r\\nb"},
        {"\\n\\r", "\\r\\n\\r\\n"},
        {"<rn>", "<rn>"},            // a typed <rn> survives
        {"<-rn>", "<rn>"},
        {"x\\ty", "x\\ty"},          // other escapes are left alone
        {"\x95\\n", "\x95\\n"},      // 表 followed by n: its second byte is no backslash
        {"\x95\\\\n", "\x95\\\\r\\n"},  // 表 then an escaped n
    };
    // In the last two cases 0x95 is a lead byte, and the backslash byte after it is read as the
    // second half of that character. Only a backslash that starts a character opens an escape.
    for (const Case& c : cases) EXPECT_EQ(NormalizeLineBreakEscapes(c.typed), c.normalised) << c.typed;

    TReplaceForm1 form(IniPath(), main);
    form.FormShow("", false);
    form.Boxes.RegExp = true;
    form.FindText = "a\\n";
    form.RepText = "<rn>\\r";
    form.ReplaceBtn1Click();
    // With RegExp on, both results are normalised: the <rn> in the replacement is kept, and its
    // trailing \r gains \n.
    EXPECT_EQ(form.ResultFind(), "a\\r\\n");
    EXPECT_EQ(form.ResultReplace(), "<rn>\\r\\n");
    EXPECT_EQ(Ini().ReadString("Search", "Text1", ""), "a\\n") << "the history keeps what was typed";

    form.Boxes.RegExp = false;
    // Clicking again with RegExp off hands the find text over unchanged.
    form.ReplaceBtn1Click();
    EXPECT_EQ(form.ResultFind(), "a\\n") << "plain text is taken as typed";
}

}  // namespace
}  // namespace tazel
