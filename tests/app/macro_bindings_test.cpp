// Macros driving the editor through the host routines and objects: each
// routine's main path, the selection modes, sorting, replacing, the word-wrap
// object, host errors, and document updates a failing macro leaves open.
#include <gtest/gtest.h>

#include <string>

#include "app/editor_ex_main.h"
#include "app/macro/macro_bindings.h"
#include "app/edit/text_operations.h"
#include "editor/wrap_option.h"
#include "platform/cp932.h"

namespace tazel {
namespace {

class MacroBindingsTest : public testing::Test {
protected:
    MacroBindingsTest() : bindings(pp, ed.Control(), &ed.View(), [this] { ++focusCalls; }) {
        ed.View().SetTextMetrics(TextMetrics{});
        bindings.Declare();
    }

    TEditorEx& E() { return ed.Control(); }
    void SetText(const std::string& text) {
        E().Lines().SetText(text);
        E().SetRowCol(0, 0);
    }
    // Runs a macro; answers the error message in UTF-8, or "" when it ran.
    std::string Run(const std::string& source) {
        pp.SetSourceText(Utf8ToCp932(source));
        try {
            pp.Execute();
        } catch (const EMacroError& e) {
            bindings.FinishRun();
            return Cp932ToUtf8(e.what());
        }
        bindings.FinishRun();
        return "";
    }
    std::string Text() { return E().Lines().Text(); }

    TEditorExMain ed;
    TMacroInterpreter pp;
    TMacroBindings bindings;
    int focusCalls = 0;
};

TEST_F(MacroBindingsTest, IsDefineKnowsTazel2InAnyCase) {
    EXPECT_EQ(Run("Print(IntToStr(IsDefine('tazel2')));Print(IntToStr(IsDefine('TaZeL2')));"
                  "Print(IntToStr(IsDefine('tazel')))"),
              "");
    EXPECT_EQ(Text(), "-1-10");
}

TEST_F(MacroBindingsTest, DeclaringTwiceAddsNothing) {
    bindings.Declare();
    EXPECT_EQ(Run("Print('x')"), "");
    EXPECT_EQ(pp.DeclarePrototype.size(), MacroHostDeclarations().size());
    EXPECT_EQ(pp.Define.size(), 1u);
}

// Print and SetSelText are one routine; the SelText object writes the same way.
TEST_F(MacroBindingsTest, PrintSetSelTextAndSelTextObjectReplaceAlike) {
    struct Form {
        const char* before;
        const char* after;
    };
    for (const Form f : {Form{"Print(", ")"}, Form{"SetSelText(", ")"}, Form{"SelText := ", ""}}) {
        SCOPED_TRACE(f.before);
        auto call = [&](const std::string& arg) { return f.before + arg + f.after; };
        // Nothing selected: inserted at the caret.
        SetText("abc\r\ndef");
        E().SetRowCol(0, 1);
        EXPECT_EQ(Run(call("'XY'")), "");
        EXPECT_EQ(Text(), "aXYbc\r\ndef");
        // A stream selection across the line end is replaced.
        SetText("abc\r\ndef");
        E().SetSelection(0, 1, 1, 1);
        EXPECT_EQ(Run(call("'XY'")), "");
        EXPECT_EQ(Text(), "aXYef");
        // In box mode the text goes in as a box, one line per row.
        SetText("abc\r\ndef");
        E().SetSelectionMode(true);
        E().SetRowCol(0, 1);
        EXPECT_EQ(Run(call("'1'#13#10'2'")), "");
        EXPECT_EQ(Text(), "a1bc\r\nd2ef");
        E().SetSelectionMode(false);
    }
}

TEST_F(MacroBindingsTest, SortWithNothingSelectedSortsTheWholeDocument) {
    SetText("pear\r\nApple\r\nbanana\r\napple");
    EXPECT_EQ(Run("Sort"), "");
    // Without regard to case, and equal keys keep their order.
    EXPECT_EQ(Text(), "Apple\r\napple\r\nbanana\r\npear\r\n");
}

TEST_F(MacroBindingsTest, SortOfASelectionLeavesTheRestAlone) {
    SetText("z\r\nc\r\nb\r\na\r\n");
    E().SetSelection(1, 0, 3, 0);  // the lines "c" and "b"
    EXPECT_EQ(Run("Sort"), "");
    EXPECT_EQ(Text(), "z\r\nb\r\nc\r\na\r\n");
}

TEST_F(MacroBindingsTest, SortInBoxModeWithNothingSelectedReplacesInsteadOfDoubling) {
    SetText("b\r\na");
    E().SetSelectionMode(true);
    EXPECT_EQ(Run("Sort"), "");
    EXPECT_EQ(Text(), "a\r\nb\r\n");
    EXPECT_TRUE(E().SelectionMode());
}

TEST_F(MacroBindingsTest, SortOfABoxSortsTheColumnsOnly) {
    SetText("1c\r\n2a\r\n3b");
    E().SetSelectionMode(true);
    E().SetSelection(0, 1, 2, 2);
    EXPECT_EQ(Run("Sort"), "");
    EXPECT_EQ(Text(), "1a\r\n2b\r\n3c");
}

TEST_F(MacroBindingsTest, WordWrapReadsMinusOneOrZeroAndAnyNonZeroTurnsItOn) {
    E().Document().SetWordWrap(false);
    EXPECT_EQ(Run("var s:String; begin s := IntToStr(WordWrap); WordWrap := 5; Print(s + IntToStr(WordWrap)) end"),
              "");
    EXPECT_TRUE(E().Document().WordWrap());
    EXPECT_EQ(Text(), "0-1");
    EXPECT_EQ(Run("WordWrap := 0"), "");
    EXPECT_FALSE(E().Document().WordWrap());
}

struct ReplaceCase {
    const char* flag;
    const char* result;
};

TEST_F(MacroBindingsTest, StringReplaceFlags) {
    const ReplaceCase cases[] = {
        {"0", "x-aBab"},   // first occurrence, case-sensitive
        {"1", "x-aBx"},    // every occurrence, case-sensitive
        {"2", "x-aBab"},   // first, ignoring case
        {"3", "x-xx"},     // every, ignoring case
        {"7", "x-aBab"},   // any other value: as 0
        {"-1", "x-aBab"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.flag);
        SetText("");
        EXPECT_EQ(Run(std::string("Print(StringReplace('ab-aBab','ab','x',") + c.flag + "))"), "");
        EXPECT_EQ(Text(), c.result);
    }
    // Flag 2 matches the first occurrence whatever its case.
    SetText("");
    EXPECT_EQ(Run("Print(StringReplace('xAByab','ab','-',2))"), "");
    EXPECT_EQ(Text(), "x-yab");
}

TEST(ReplaceTextTest, MatchesStartOnCharacterBoundariesOnly) {
    // "ア" is 0x83 0x41: its trail byte is the letter A.
    const std::string a = "\x83\x41" /* ア */;
    EXPECT_EQ(ReplaceText(a + "A", "A", "b", true, false), a + "b");
    EXPECT_EQ(ReplaceText(a + "a", "A", "b", true, true), a + "b");
    // Full-width letters fold too.
    EXPECT_EQ(ReplaceText("\x82\x81" /* ａ */, "\x82\x60" /* Ａ */, "z", false, true), "z");
    EXPECT_EQ(ReplaceText("abc", "", "z", true, false), "abc");
    EXPECT_EQ(ReplaceText("aaa", "aa", "a", true, false), "aa");
}

// Each host routine and object on its main path: the macro prints what it
// reads (the document starts as two lines, caret at the start).
struct RoutineCase {
    const char* name;
    const char* macro;
    const char* text;  // the document afterwards
};

TEST_F(MacroBindingsTest, HostRoutinesAndObjects) {
    const RoutineCase cases[] = {
        {"Clear", "Clear", ""},
        {"SetCol/GetCol", "SetCol(2);Print(IntToStr(GetCol))", "ab2cd\r\nefgh"},
        {"SetRow/GetRow", "SetRow(1);Print(IntToStr(GetRow))", "abcd\r\n1efgh"},
        {"SetRowCol", "SetRowCol(1,3);Print('!')", "abcd\r\nefg!h"},
        {"Col and Row objects", "Row := 1;Col := 1;Print(IntToStr(Row)+IntToStr(Col))", "abcd\r\ne11fgh"},
        {"SetSelStart/SetSelLength/GetSelText",
         "SetSelStart(1);SetSelLength(2);Print('['+GetSelText+IntToStr(GetSelStart)+IntToStr(GetSelLength)+']')",
         "a[bc12]d\r\nefgh"},
        {"SelStart and SelLength objects", "SelStart := 6;SelLength := 3;Print('['+SelText+']')", "abcd\r\n[efg]h"},
        {"DeleteRow", "DeleteRow(0)", "efgh"},
        {"BeginUpdate/EndUpdate", "BeginUpdate;Print('x');EndUpdate", "xabcd\r\nefgh"},
        {"GetEditorText", "SetRowCol(1,4);Print(GetEditorText)", "abcd\r\nefghabcd\r\nefgh"},
        {"ExpandTab", "Print(ExpandTab('a'#9'b'#13#10#9'c'))", "a       b\r\n        c\r\nabcd\r\nefgh"},
        {"StringOfChar", "Print(StringOfChar('xyz',3)+StringOfChar('',3)+StringOfChar('q',0))", "xxxabcd\r\nefgh"},
        {"TabSpaceCount", "TabSpaceCount := 4;Print(ExpandTab(#9)+IntToStr(TabSpaceCount))", "    \r\n4abcd\r\nefgh"},
        {"WrapByte", "WrapByte := 40;Print(IntToStr(WrapByte))", "40abcd\r\nefgh"},
        {"TopRow and TopCol", "TopRow := 1;TopCol := 2;Print(IntToStr(TopRow)+IntToStr(TopCol))", "12abcd\r\nefgh"},
        {"Clipboard", "Clipboard := 'clip';Print(Clipboard)", "clipabcd\r\nefgh"},
        {"TokenString", "SetCol(1);Print('<'+TokenString+'>')", "a<abcd>bcd\r\nefgh"},
        {"SetFocus", "SetFocus", "abcd\r\nefgh"},
    };
    for (const RoutineCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetText("abcd\r\nefgh");
        E().SetTopRow(0);
        E().SetTopCol(0);
        EXPECT_EQ(Run(c.macro), "");
        EXPECT_EQ(Text(), c.text);
    }
    EXPECT_EQ(focusCalls, 1);
}

TEST_F(MacroBindingsTest, ColCountAndRowCountAreTheVisibleColumnsAndRows) {
    TEditorView& v = ed.View();
    v.SetClientSize(v.TextLeft() + 80 * v.CharWidth() + v.CharWidth() / 2,
                    v.TextTop() + 25 * v.RowHeight() + 5);
    ASSERT_EQ(v.VisibleCols(), 80);
    SetText("");
    EXPECT_EQ(Run("Print(IntToStr(ColCount)+','+IntToStr(RowCount))"), "");
    EXPECT_EQ(Text(), "80,25");
}

TEST_F(MacroBindingsTest, AnIndexOutsideTheTablesIsAnInternalError) {
    for (const char* decl : {"procedure Foo;Index $0201;", "function Foo:Integer;Index $0404;",
                             "function Foo:String;Index $0405;"}) {
        SCOPED_TRACE(decl);
        pp.DeclarePrototype.push_back(decl);
        EXPECT_EQ(Run("Foo"), "ユーザー定義手続き/関数の内部エラーです。");
        pp.DeclarePrototype.pop_back();
    }
}

TEST_F(MacroBindingsTest, OverlongResultsStopTheRunInsteadOfExhaustingMemory) {
    EXPECT_EQ(Run("Print(StringOfChar('x',$7FFFFFFFFFFF))"), "文字列が長すぎます");
    pp.MaxStringLength = 64;
    for (const char* macro : {"Print(StringReplace(StringOfChar('a',40),'a','bb',1))",
                              "Print(ExpandTab(StringOfChar(#9,10)))"}) {
        SCOPED_TRACE(macro);
        EXPECT_EQ(Run(macro), "文字列が長すぎます");
    }
    EXPECT_EQ(Text(), "");
}

TEST_F(MacroBindingsTest, AnUpdateLeftOpenByAFailingMacroIsClosed) {
    SetText("a");
    EXPECT_NE(Run("BeginUpdate;BeginUpdate;Print('x');Undefined"), "");
    // The document is out of its update: a later edit reaches the editor.
    E().SetRowCol(0, 0);
    E().SetSelTextBuf("y");
    EXPECT_EQ(Text(), "yxa");
    EXPECT_EQ(E().Row(), 0);
    EXPECT_EQ(E().Col(), 1);
    // EndUpdate without BeginUpdate is harmless.
    EXPECT_EQ(Run("EndUpdate;EndUpdate;Print('z')"), "");
    EXPECT_EQ(Text(), "yzxa");
}

}  // namespace
}  // namespace tazel
