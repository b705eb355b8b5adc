// The colouring settings: change notification, colours, the bracket
// collection and its limit, the reserve word list and the editor's colours.
#include <gtest/gtest.h>

#include "fountain/editor_fountain.h"
#include "editor/notify_persistent.h"
#include "fountain/reserve_word_list.h"

namespace tazel {
namespace {

// Two nested BeginUpdate calls hold back the SetColor and SetBkColor changes until the outer
// EndUpdate, which reports them as a single change. After that, an unmatched EndUpdate must leave
// later changes reported.
TEST(NotifyPersistent, UpdateBracketsReportOnceAndSurviveExtraEnds) {
    TFountainColor c;
    int changes = 0;
    c.OnChange = [&](const void* sender) {
        EXPECT_EQ(sender, &c);
        ++changes;
    };
    c.BeginUpdate();
    c.BeginUpdate();
    c.SetColor(1);
    c.SetBkColor(2);
    c.EndUpdate();
    EXPECT_EQ(changes, 0);
    c.EndUpdate();
    EXPECT_EQ(changes, 1);
    c.EndUpdate();  // unmatched: must not swallow later changes
    changes = 0;
    c.SetColor(3);
    EXPECT_EQ(changes, 1);
    c.ChangedProc(&c);  // its own notification coming back is ignored
    EXPECT_EQ(changes, 1);
}

TEST(NotifyEventList, HandlersMayUnsubscribeDuringDelivery) {
    TNotifyEventList list;
    std::vector<int> calls;
    TNotifyEventList::THandle second = 0;
    // Removing a handler that has not run yet stops its call in this round. The handler added
    // during delivery is not called in this round either, so only 1 and 3 are recorded. Three
    // handlers remain: the first, the third and the new one.
    list.Add([&](const void*) {
        calls.push_back(1);
        list.Remove(second);                                     // a later one
        list.Add([&](const void*) { calls.push_back(9); });      // a new one
    });
    second = list.Add([&](const void*) { calls.push_back(2); });
    list.Add([&](const void*) { calls.push_back(3); });
    list.ChangedProc(nullptr);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.Count(), 3u);
}

TEST(FountainColor, DefaultsSettersAndAssign) {
    TFountainColor c;
    EXPECT_EQ(c.BkColor(), clNone);
    EXPECT_EQ(c.Color(), clNone);
    EXPECT_TRUE(c.Style().Empty());
    int changes = 0;
    c.OnChange = [&](const void*) { ++changes; };
    // The defaults are clNone and an empty style, so these two setters change nothing. Assign
    // later counts as one change and copies the empty style over the bold italic one.
    c.SetColor(clNone);
    c.SetStyle({});
    EXPECT_EQ(changes, 0) << "setting the same value is no change";
    c.SetStyle({fsBold, fsItalic});
    EXPECT_EQ(changes, 1);
    TFountainColor other;
    other.SetBkColor(0x123456);
    c.Assign(other);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(c.BkColor(), 0x123456u);
    EXPECT_TRUE(c.Style().Empty());
}

// Indices 0 to 13 are valid. A fifteenth Add throws EFountainError and leaves the count at 14, and
// Items(14) throws std::out_of_range.
TEST(FountainBracketCollection, FourteenPairsAtMost) {
    TEditorFountain f;
    for (int i = 0; i < 14; ++i) f.Brackets().Add();
    try {
        f.Brackets().Add();
        FAIL() << "fifteenth pair accepted";
    } catch (const EFountainError& e) {
        EXPECT_STREQ(e.what(), "TFountainBracketCollection\r\nYou can not add item over 14");
    }
    EXPECT_EQ(f.Brackets().Count(), 14);
    EXPECT_THROW(f.Brackets().Items(14), std::out_of_range);
}

TEST(FountainBracketCollection, ChangesReachTheFountainsSubscribers) {
    TEditorFountain f;
    int changes = 0;
    // Each of the eight calls below counts: the new pair, its two brackets, its colour, the
    // reserve word, the reserve style, the comment colour and the commenter.
    auto handle = f.NotifyEventList().Add([&](const void*) { ++changes; });
    TFountainBracketItem& item = f.Brackets().Add();
    item.SetLeftBracket("<");
    item.SetRightBracket(">");
    item.ItemColor().SetColor(5);
    f.ReserveWordList().Add("a");
    f.Reserve().SetStyle({fsBold});
    f.Colors().Comment().SetColor(7);
    f.SetCommenter("//");
    EXPECT_EQ(changes, 8);  // the new pair counts too

    // Copying a whole collection is one change.
    TEditorFountain g;
    for (const char* lb : {"(", "[", "{"}) g.Brackets().Add().SetLeftBracket(lb);
    changes = 0;
    // Replacing the pairs with a copy of g's three is reported once, not once per pair.
    f.SetBrackets(g.Brackets());
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(f.Brackets().Count(), 3);
    EXPECT_EQ(f.Brackets()[2].LeftBracket(), "{");

    // After Remove the handler is no longer called, so the hex prefix change leaves the count at
    // 1.
    f.NotifyEventList().Remove(handle);
    f.SetHexPrefix("$");
    EXPECT_EQ(changes, 1);
}

TEST(ReserveWordList, SortedCaseInsensitiveWithoutDuplicates) {
    TReserveWordList list;
    // "Body" and "html" repeat earlier words when case is ignored, so they are dropped and the
    // first spelling is kept. The list also sorts ignoring case.
    for (const char* w : {"body", "HTML", "Body", "a", "html", "table"}) list.Add(w);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list[1], "body");
    EXPECT_EQ(list[2], "HTML");
    EXPECT_EQ(list[3], "table");
    for (const char* w : {"BODY", "bOdY", "Html", "TABLE", "A"}) EXPECT_TRUE(list.Contains(w)) << w;
    // Contains matches whole words only, in any case, and finds no empty word.
    for (const char* w : {"bod", "bodyx", "", "tables"}) EXPECT_FALSE(list.Contains(w)) << w;
}

TEST(ReserveWordList, TrailBytesAreNotCaseFolded) {
    // 83 41 (ア) and 83 61 (ッ) differ only in a trail byte that looks like
    // "A" / "a"; they are different words.
    TReserveWordList list;
    list.Add("\x83\x41");
    EXPECT_TRUE(list.Contains("\x83\x41"));
    EXPECT_FALSE(list.Contains("\x83\x61"));
    list.Add("\x83\x61");
    EXPECT_EQ(list.Count(), 2);
    // An ASCII letter after a double-byte character still folds.
    list.Add("\x83\x41Z");
    EXPECT_TRUE(list.Contains("\x83\x41z"));
}

TEST(ReserveWordList, TextAndAssignNotifyOnce) {
    TReserveWordList list;
    int changes = 0;
    list.OnChange = [&](const void*) { ++changes; };
    // CR LF, LF and CR each end a word, the empty line adds nothing and "P" repeats "p", so three
    // words remain. Text joins them in sorted order, each ended by CR LF. The whole call notifies
    // once.
    list.SetText("p\r\ndiv\n\nspan\rP\r\n");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.Text(), "div\r\np\r\nspan\r\n");
    TReserveWordList other;
    other.Add("x");
    list.Assign(other);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.Count(), 1);
}

TEST(EditorColors, DefaultsAndTheSharedReserveColour) {
    TEditorFountain f;
    TEditorColors& c = f.Colors();
    EXPECT_EQ(c.Select().BkColor(), clNavy);
    EXPECT_EQ(c.Select().Color(), clWhite);
    for (TFountainColor* x : {static_cast<TFountainColor*>(&c.Ank()), static_cast<TFountainColor*>(&c.Hit()),
                              static_cast<TFountainColor*>(&c.Url())}) {
        EXPECT_EQ(x->Color(), clNone);
        EXPECT_EQ(x->BkColor(), clNone);
    }
    // The editor colours' Reserve is the fountain's own object, so SetReserve copies into the
    // colour that f.Reserve() returns.
    EXPECT_EQ(&c.Reserve(), &f.Reserve());
    TFountainColor red;
    red.SetColor(0x0000FF);
    c.SetReserve(red);
    EXPECT_EQ(f.Reserve().Color(), 0x0000FFu);
}

TEST(EditorColors, AssignCopiesAllElevenAsOneChange) {
    TEditorFountain a, b;
    b.Colors().Int().SetColor(1);
    b.Colors().Select().SetBkColor(2);
    b.Colors().Hit().SetStyle({fsBold});
    int changes = 0;
    // Only notifications sent by a's colours object are counted; copying all eleven colours must
    // report once from it.
    a.NotifyEventList().Add([&](const void* sender) {
        if (sender == &a.Colors()) ++changes;
    });
    a.SetColors(b.Colors());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(a.Colors().Int().Color(), 1u);
    EXPECT_EQ(a.Colors().Select().BkColor(), 2u);
    EXPECT_TRUE(a.Colors().Hit().Style().Contains(fsBold));
}

// HasItalic checks the bracket colours as well as the editor colours, so clearing the pairs
// removes the italic found there.
TEST(Fountain, HasItalicLooksAtEveryColour) {
    TEditorFountain f;
    EXPECT_FALSE(f.HasItalic());
    f.Brackets().Add().ItemColor().SetStyle({fsItalic});
    EXPECT_TRUE(f.HasItalic());
    f.Brackets().Clear();
    EXPECT_FALSE(f.HasItalic());
    f.Colors().Str().SetStyle({fsUnderline, fsItalic});
    EXPECT_TRUE(f.HasItalic());
    TFountainColor plain;
    f.CopyColorAttributes(plain, false, false, true);
    EXPECT_FALSE(f.HasItalic());
}

}  // namespace
}  // namespace tazel
