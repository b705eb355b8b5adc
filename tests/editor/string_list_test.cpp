// Row lists: packed fields, index errors, notifications, growth and Exchange.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/string_list.h"
#include "fake_editor.h"

namespace tazel {
namespace {

// Each field's setter runs on a row whose fields all hold -1, so all their bits are ones; setting
// it back to -1 must give the same two packed words, or the setter changed a neighbour's bits.
// Example from the table: ParseState 0x1AB reads back 0xAB, so only its low eight bits are kept.
TEST(RowAttributeFields, EachSetterChangesOnlyItsOwnBits) {
    // One packed field of a row: the setter and getter reach it at row 0, value is written and
    // readBack is what the getter must then return.
    struct Field {
        const char* name;
        void (*set)(TRowAttributeStringList&, int);
        int (*get)(const TRowAttributeStringList&);
        int value;     // what is set
        int readBack;  // what the getter gives (after masking)
    };
    const std::vector<Field> fields = {
        {"RowAttribute", [](auto& l, int v) { l.SetRowAttribute(0, uint8_t(v)); }, [](const auto& l) { return int(l.RowAttribute(0)); }, 2, 2},
        {"PrevRowAttribute", [](auto& l, int v) { l.SetPrevRowAttribute(0, uint8_t(v)); }, [](const auto& l) { return int(l.PrevRowAttribute(0)); }, 3, 3},
        {"BracketIndex", [](auto& l, int v) { l.SetBracketIndex(0, v); }, [](const auto& l) { return l.BracketIndex(0); }, 13, 13},
        {"BracketIndex none", [](auto& l, int v) { l.SetBracketIndex(0, v); }, [](const auto& l) { return l.BracketIndex(0); }, -1, -1},
        // A fifteenth pair (index 14) does not fit the four bits: it wraps to -2.
        {"BracketIndex overflow", [](auto& l, int v) { l.SetBracketIndex(0, v); }, [](const auto& l) { return l.BracketIndex(0); }, 14, -2},
        {"ParseState", [](auto& l, int v) { l.SetParseState(0, v); }, [](const auto& l) { return l.ParseState(0); }, 0x1AB, 0xAB},
        {"Remain", [](auto& l, int v) { l.SetRemain(0, v); }, [](const auto& l) { return l.Remain(0); }, 200, 200},
        {"ParseExtra", [](auto& l, int v) { l.SetParseExtra(0, v); }, [](const auto& l) { return l.ParseExtra(0); }, 0xFF, 0xFF},
        {"PrevToken", [](auto& l, int v) { l.SetPrevToken(0, uint8_t(v)); }, [](const auto& l) { return int(l.PrevToken(0)); }, 0xFE, 0xFE},
        {"ParseFlag", [](auto& l, int v) { l.SetParseFlag(0, uint8_t(v)); }, [](const auto& l) { return int(l.ParseFlag(0)); }, 0x81, 0x81},
        {"RowMarks", [](auto& l, int v) { l.SetRowMarks(0, TRowMarks(v)); }, [](const auto& l) { return int(l.RowMarks(0)); }, 0x8001, 0x8001},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        TEditorStringList l;
        l.Add("x");
        // Fill every other field with ones first, so a setter that spills
        // into its neighbours shows up.
        for (const Field& g : fields) g.set(l, -1);
        // Snapshot of both packed words with every field at all ones, taken before the field under
        // test changes.
        const uint32_t attr = l.AttributeWord(0), extra = l.ExtraWord(0);
        f.set(l, f.value);
        EXPECT_EQ(f.get(l), f.readBack);
        f.set(l, -1);
        EXPECT_EQ(l.AttributeWord(0), attr);
        EXPECT_EQ(l.ExtraWord(0), extra);
    }
}

// A freshly added row has both packed words at zero, and that zero pattern reads back as rowBreak
// and a BracketIndex of -2.
TEST(RowAttributeFields, NewRowIsAllZeroAndUnscanned) {
    TEditorStringList l;
    l.Add("x");
    EXPECT_EQ(l.AttributeWord(0), 0u);
    EXPECT_EQ(l.ExtraWord(0), 0u);
    EXPECT_EQ(l.RowAttribute(0), rowBreak);
    EXPECT_EQ(l.BracketIndex(0), -2);
    EXPECT_EQ(l.Data(0), 0);
    EXPECT_EQ(l.StateText(0), "");
}

// StoreState keeps the row's own RowAttribute (rowEof here, not d's rowWrapped) and its marks.
// StateEquals is still true with the two RowAttributes differing, but false once StateText
// differs.
TEST(RowAttributeFields, StoreStateKeepsRowAttributeAndMarks) {
    TEditorStringList l;
    l.Add("x");
    l.SetRowAttribute(0, rowEof);
    l.SetRowMarks(0, 0x0300);
    TRowAttributeData d;
    d.RowAttribute = rowWrapped;
    d.PrevRowAttribute = rowWrapped;
    d.BracketIndex = 5;
    d.ParseState = 7;
    d.Remain = 3;
    d.ParseExtra = 9;
    d.PrevToken = 21;
    d.ParseFlag = 4;
    d.StateText = "state";
    l.StoreState(0, d);
    EXPECT_TRUE(l.StateEquals(0, d));
    TRowAttributeData back = l.RowData(0);
    EXPECT_EQ(back.RowAttribute, rowEof);
    back.RowAttribute = rowWrapped;
    EXPECT_EQ(back, d);
    EXPECT_EQ(l.RowMarks(0), 0x0300);
    d.StateText = "other";
    EXPECT_FALSE(l.StateEquals(0, d));
}

// Out-of-range indexes raise EStringListError with one fixed message from every entry point: Get,
// Put and Delete reject -1 and Count, Insert rejects -1 and Count+1, and the field accessors check
// too.
TEST(TheStringList, IndexErrorsCarryTheListMessage) {
    TEditorStringList l;
    l.Add("a");
    l.Add("b");
    const std::vector<std::pair<const char*, std::function<void()>>> bad = {
        {"Get -1", [&] { l.Get(-1); }},
        {"Get Count", [&] { l.Get(2); }},
        {"Put Count", [&] { l.Put(2, "x"); }},
        {"Delete Count", [&] { l.Delete(2); }},
        {"Insert Count+1", [&] { l.Insert(3, "x"); }},
        {"Insert -1", [&] { l.Insert(-1, "x"); }},
        {"Exchange", [&] { l.Exchange(0, 2); }},
        {"field getter", [&] { l.RowAttribute(2); }},
        {"field setter", [&] { l.SetRowMarks(-1, 1); }},
        {"Data", [&] { l.SetData(5, 1); }},
    };
    for (const auto& [name, call] : bad) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EStringListError& e) {
            EXPECT_STREQ(e.what(), "リストのインデックスが範囲を超えています");
        }
    }
    // After all the failed calls the two rows are unchanged, each still ending its line.
    EXPECT_EQ(test::RowsOf(l), (std::vector<std::string>{"a|B", "b|B"}));
    l.Insert(2, "c");  // Count itself is a valid insertion point
    EXPECT_EQ(l.Get(2), "c");
}

// Logs '<' for each OnChanging call and '>' for each OnChange call, so the order of notifications
// can be compared as one string.
struct Recorder {
    std::string log;
    void Attach(TheStringList& l) {
        l.OnChanging = [this](TheStringList&) { log += '<'; };
        l.OnChange = [this](TheStringList&) { log += '>'; };
    }
};

// Each single edit gives one '<' then one '>'. Clear on an already empty list sends nothing.
// Inside nested BeginUpdate calls the edits themselves add nothing; only the EndUpdate that brings
// the count back to zero sends OnChange.
TEST(TheStringList, NotifiesAroundEachChangeUnlessUpdating) {
    TEditorStringList l;
    Recorder r;
    r.Attach(l);
    l.Add("a");
    l.Insert(0, "b");
    l.Put(0, "c");
    l.Exchange(0, 1);
    l.Delete(0);
    EXPECT_EQ(r.log, "<><><><><>");

    r.log.clear();
    l.Clear();
    l.Clear();  // empty: no notification
    EXPECT_EQ(r.log, "<>");

    r.log.clear();
    l.BeginUpdate();
    l.BeginUpdate();
    l.Add("x");
    l.Add("y");
    l.Delete(0);
    l.EndUpdate();
    EXPECT_EQ(r.log, "<");  // the outermost BeginUpdate announces the change
    l.EndUpdate();
    EXPECT_EQ(r.log, "<>");
    l.EndUpdate();  // unbalanced: ignored
    EXPECT_EQ(r.log, "<>");
}

// The list still holds a row when it is destroyed, yet neither handler is called.
TEST(TheStringList, DestructionDoesNotNotify) {
    std::string log;
    {
        TEditorStringList l;
        l.Add("a");
        l.OnChange = [&](TheStringList&) { log += '>'; };
        l.OnChanging = [&](TheStringList&) { log += '<'; };
    }
    EXPECT_EQ(log, "");
}

// The capacity is recorded each time the list is full just before an Add, so each entry is one
// growth step. From 8 it grows by 4 to 12, from 60 by 16 to 76, and from 76 by a quarter (19) to
// 95.
TEST(TheStringList, CapacityGrowsByTheListRule) {
    TEditorStringList l;
    std::vector<int> caps;
    for (int i = 0; i < 120; ++i) {
        if (l.Count() == l.Capacity()) caps.push_back(l.Capacity());
        l.Add("r");
    }
    // 4 at a time up to 8, 16 at a time up to 64, then a quarter.
    EXPECT_EQ(caps, (std::vector<int>{0, 4, 8, 12, 28, 44, 60, 76, 95, 118}));
    // Clear gives the storage back, so the capacity drops to 0. Asking for less than Count keeps
    // Count as the capacity without losing rows.
    l.Clear();
    EXPECT_EQ(l.Capacity(), 0);
    l.SetCapacity(10);
    l.Add("a");
    l.Add("b");
    l.SetCapacity(1);  // never below Count
    EXPECT_EQ(l.Capacity(), 2);
    EXPECT_EQ(l.Get(1), "b");
}

// Exchange moves the string, the packed fields, the marks, Data and StateText of each row as one
// unit.
TEST(TheStringList, ExchangeSwapsWholeItems) {
    TEditorStringList l;
    l.Add("a");
    l.Add("b");
    l.SetRowAttribute(0, rowWrapped);
    l.SetRowMarks(0, 4);
    l.SetData(0, 42);
    l.SetStateText(0, "s");
    l.SetParseState(1, 9);
    l.Exchange(0, 1);
    EXPECT_EQ(l.Get(1), "a");
    EXPECT_EQ(l.RowAttribute(1), rowWrapped);
    EXPECT_EQ(l.RowMarks(1), 4);
    EXPECT_EQ(l.Data(1), 42);
    EXPECT_EQ(l.StateText(1), "s");
    EXPECT_EQ(l.Get(0), "b");
    EXPECT_EQ(l.ParseState(0), 9);
    EXPECT_EQ(l.RowAttribute(0), rowBreak);
    // The line-end index kept by Rows() follows the swapped attributes.
    EXPECT_EQ(l.Rows().LineEnds(), 1u);
    EXPECT_EQ(l.Rows().LineEndAt(0), 1u);  // row 0 ends a line now, row 1 does not
}

// CRLF, a lone CR and a lone LF each end a row. The final CRLF adds no empty fifth row. The
// explicit length of 12 keeps the embedded NUL in the input.
TEST(TheStringList, TextSplitsAtEveryBreakKindAndKeepsNul) {
    TEditorStringList l;
    l.SetTextStr(std::string("a\r\nb\rc\nd\0e\r\n", 12));
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Get(3), std::string("d\0e", 3));
    // GetTextStr ends every row with CRLF: the CR and LF breaks each gain a byte, giving 14 bytes.
    EXPECT_EQ(l.GetTextStr(), std::string("a\r\nb\r\nc\r\nd\0e\r\n", 14));
    // IndexOf finds "c" when asked for "C", so its comparison ignores case; a missing string gives
    // -1.
    EXPECT_EQ(l.IndexOf("C"), 2);
    EXPECT_EQ(l.IndexOf("x"), -1);
}

}  // namespace
}  // namespace tazel
