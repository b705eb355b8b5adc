// The editor widget and an input method, with synthetic input-method events
// (offscreen: no platform input method): every attribute kind, commits with
// replacement ranges, every query the widget answers, a click during a
// composition and characters code page 932 lacks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>

#include "platform/cp932.h"
#include "ui/editor_widget.h"

namespace tazel {
namespace {

const std::string kA = "\x82\xa0";  // あ
const std::string kI = "\x82\xa2";  // い
const std::string kU = "\x82\xa4";  // う

// Builds a QString from a UTF-8 literal.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class EditorImeTest : public ::testing::Test {
protected:
    // The widget is shown, focused and given a pass of the event loop, so its geometry is settled
    // before coordinates and queries are read.
    EditorImeTest() {
        w.resize(500, 300);
        w.show();
        w.setFocus();
        QApplication::processEvents();
    }
    // Replaces the text, drops any selection, puts the caret at the row and column, and syncs the
    // view so that caret geometry and queries match.
    void Set(const std::string& text, int row, int col) {
        w.Editor().Lines().SetText(text);
        w.Editor().CleanSelection();
        w.Editor().SetRowCol(row, col);
        w.View().Sync();
    }
    void Send(QInputMethodEvent& e) { QApplication::sendEvent(&w, &e); }
    void Preedit(const QString& text, const QList<QInputMethodEvent::Attribute>& attrs) {
        QInputMethodEvent e(text, attrs);
        Send(e);
    }
    std::string Text() { return w.Editor().Lines().Text(); }
    QVariant Query(Qt::InputMethodQuery q) { return w.inputMethodQuery(q); }
    TEditorWidget w;
};

// Builds a TextFormat attribute over a character range of the preedit string.
QInputMethodEvent::Attribute Format(int start, int length, const QTextCharFormat& f) {
    return {QInputMethodEvent::TextFormat, start, length, f};
}

TEST_F(EditorImeTest, EveryAttributeKind) {
    QTextCharFormat underline, background, doubled, plain;
    underline.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    background.setBackground(Qt::blue);
    doubled.setUnderlineStyle(QTextCharFormat::DashUnderline);
    using F = TCompositionFormat;
    // Each case gives the attributes sent, the spans expected in the view's composition and its
    // cursor. Spans and cursor are byte offsets into the converted composition.
    struct Case {
        const char* name;
        QList<QInputMethodEvent::Attribute> attrs;
        std::vector<TCompositionSpan> spans;
        int cursor;
    };
    // The expectations count each of the three characters as two bytes. A whole-string format (0,
    // 3) becomes span {0, 6}, character 1 alone becomes {2, 2}, and the cursor at the end is 6. A
    // single underline maps to Clause, a background to Focused, a dash underline to Focused, and a
    // format with no underline to Input. Cursor (1, 1) gives byte 2, a cursor of length 0 gives
    // -1, and language and ruby attributes add no span.
    const std::vector<Case> cases = {
        {"none: cursor at the end", {}, {}, 6},
        {"underline", {Format(0, 3, underline)}, {{0, 6, F::Clause}}, 6},
        {"background", {Format(0, 1, underline), Format(1, 2, background)}, {{0, 2, F::Clause}, {2, 4, F::Focused}}, 6},
        {"double underline", {Format(1, 1, doubled)}, {{2, 2, F::Focused}}, 6},
        {"no underline", {Format(0, 3, plain)}, {{0, 6, F::Input}}, 6},
        {"cursor shown", {{QInputMethodEvent::Cursor, 1, 1, {}}}, {}, 2},
        {"cursor hidden", {{QInputMethodEvent::Cursor, 1, 0, {}}}, {}, -1},
        {"language", {{QInputMethodEvent::Language, 0, 3, QLocale(QLocale::Japanese)}}, {}, 6},
        {"ruby", {{QInputMethodEvent::Ruby, 0, 3, U("にほんご")}}, {}, 6},
    };
    for (const Case& c : cases) {
        Set("abc", 0, 3);
        Preedit(U("日本語"), c.attrs);
        const TComposition& comp = w.View().Composition();
        EXPECT_EQ(comp.Text, Utf8ToCp932("日本語")) << c.name;
        EXPECT_EQ(comp.Spans, c.spans) << c.name;
        EXPECT_EQ(comp.Cursor, c.cursor) << c.name;
        EXPECT_EQ(Text(), "abc") << c.name;  // nothing in the document yet
        // An empty preedit ends the composition, so each case starts from nothing.
        Preedit({}, {});
        EXPECT_FALSE(w.View().Composing()) << c.name;
    }
    // Selection works on the document: start and length in the surrounding
    // text.
    Set("a" + kA + kI + "b", 0, 0);
    // With an empty preedit, start 1 and length 2 count characters of the surrounding text, so the
    // selection covers the two characters after "a".
    Preedit({}, {{QInputMethodEvent::Selection, 1, 2, {}}});
    EXPECT_EQ(w.Editor().SelText(), kA + kI);
}

TEST_F(EditorImeTest, ReplacementRanges) {
    // "abあいcd", caret after い.
    const std::string line = "ab" + kA + kI + "cd";
    struct Case {
        const char* name;
        int start, length;
        const char* commit;
        std::string expect;
    };
    // Start is relative to the caret and counted in characters, and the caret sits after the
    // second character, four characters into the line. (-2, 2) replaces both characters before it.
    // (0, 2) replaces "cd". (-1, 2) replaces the character before the caret and "c". (-3, 3) with
    // an empty commit removes "b" and both characters, leaving "acd".
    const std::vector<Case> cases = {
        {"before", -2, 2, "う", "ab" + kU + "cd"},
        {"after", 0, 2, "う", "ab" + kA + kI + kU},
        {"across", -1, 2, "う", "ab" + kA + kU + "d"},
        {"delete before", -3, 3, "", "acd"},
    };
    for (const Case& c : cases) {
        // Column 6 is a byte column: "ab" plus two two-byte characters.
        Set(line, 0, 6);
        QInputMethodEvent e;
        e.setCommitString(U(c.commit), c.start, c.length);
        Send(e);
        EXPECT_EQ(Text(), c.expect) << c.name;
        // Each commit with a replacement range must undo in one step, removing the insertion and
        // restoring the replaced text together.
        w.Editor().Undo();
        EXPECT_EQ(Text(), line) << c.name << ": one undo step";
    }
    // Mozc's undo of a commit: the commit goes, the composition comes back,
    // and its commit leaves the text once.
    Set("x", 0, 1);
    QInputMethodEvent commit;
    commit.setCommitString(U("日本語"));
    Send(commit);
    QInputMethodEvent undo(U("日本語"), {});
    undo.setCommitString({}, -3, 3);
    Send(undo);
    // The replacement removes the three characters just committed while the same event restarts
    // their composition, so the later commit inserts them exactly once.
    EXPECT_EQ(Text(), "x");
    EXPECT_TRUE(w.View().Composing());
    QInputMethodEvent again;
    again.setCommitString(U("日本語"));
    Send(again);
    EXPECT_EQ(Text(), "x" + Utf8ToCp932("日本語"));
}

TEST_F(EditorImeTest, EveryQuery) {
    // The caret is at byte column 4 of row 1. The queries answer in characters, so the cursor
    // position is 3.
    Set("xyz\r\nab" + kA + "cd\r\nlast", 1, 4);  // after あ
    EXPECT_TRUE(Query(Qt::ImEnabled).toBool());
    EXPECT_TRUE(Query(Qt::ImHints).toInt() & Qt::ImhMultiLine);
    EXPECT_EQ(Query(Qt::ImFont).value<QFont>(), w.EditorFont());
    EXPECT_EQ(Query(Qt::ImSurroundingText).toString(), U("abあcd"));
    EXPECT_EQ(Query(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(Query(Qt::ImAnchorPosition).toInt(), 3);
    EXPECT_EQ(Query(Qt::ImTextBeforeCursor).toString(), U("abあ"));
    EXPECT_EQ(Query(Qt::ImTextAfterCursor).toString(), U("cd"));
    EXPECT_EQ(Query(Qt::ImCurrentSelection).toString(), QString());
    // The absolute position counts characters from the document start: 3 for "xyz", 1 for the line
    // break and 3 on row 1, making 7.
    EXPECT_EQ(Query(Qt::ImAbsolutePosition).toLongLong(), 3 + 1 + 3);
    EXPECT_FALSE(Query(Qt::ImReadOnly).toBool());
    // A selection made backwards: the anchor is its end.
    w.Editor().MoveCaret(1, 1, true);
    EXPECT_EQ(Query(Qt::ImCursorPosition).toInt(), 1);
    EXPECT_EQ(Query(Qt::ImAnchorPosition).toInt(), 3);
    EXPECT_EQ(Query(Qt::ImCurrentSelection).toString(), U("bあ"));
    // The caret rectangle: at the caret, then at the composition's cursor.
    w.Editor().CleanSelection();
    w.Editor().SetRowCol(1, 4);
    TEditorView& v = w.View();
    const QPoint origin = w.viewport()->pos();
    // The rectangle is in widget coordinates, so the viewport's offset is added. Row 1 puts its
    // top one RowHeight below TextTop.
    QRect r = Query(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(r.left(), origin.x() + v.TextLeft() + 4 * v.CharWidth());
    EXPECT_EQ(r.top(), origin.y() + v.TextTop() + v.RowHeight());
    // The preedit starts at byte column 4. Its cursor after two two-byte characters puts the
    // rectangle at column 8.
    Preedit(U("にほん"), {{QInputMethodEvent::Cursor, 2, 1, {}}});
    r = Query(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(r.left(), origin.x() + v.TextLeft() + 8 * v.CharWidth());
    // The surrounding text stays the document's while composing.
    EXPECT_EQ(Query(Qt::ImSurroundingText).toString(), U("abあcd"));
    w.Editor().SetReadOnly(true);
    EXPECT_TRUE(Query(Qt::ImReadOnly).toBool());
}

TEST_F(EditorImeTest, ClickCommitsTheCompositionWhereItIs) {
    Set("abcdef\r\nxyz", 0, 3);
    Preedit(U("にほんご"), {});
    TEditorView& v = w.View();
    // The click lands at row 1, column 1 while the composition sits at row 0, column 3.
    QTest::mouseClick(w.viewport(), Qt::LeftButton, {},
                      QPoint(v.TextLeft() + v.CharWidth() + 1, v.TextTop() + v.RowHeight() + 2));
    // The composition is committed where it was, after "abc", and only then does the caret move to
    // the clicked cell.
    EXPECT_EQ(Text(), "abc" + Utf8ToCp932("にほんご") + "def\r\nxyz");
    EXPECT_FALSE(w.View().Composing());
    EXPECT_EQ(w.Editor().Row(), 1);
    EXPECT_EQ(w.Editor().Col(), 1);
}

TEST_F(EditorImeTest, CharactersCodePage932LacksAreCounted) {
    QSignalSpy spy(&w, &TEditorWidget::UnmappableInput);
    Set("", 0, 0);
    QInputMethodEvent e;
    e.setCommitString(U("a😀"));
    Send(e);
    std::size_t replaced = 0;
    // The expectation comes from the same converter, and its replacement count decides the case:
    // one UnmappableInput signal carrying the count, or none when nothing was replaced.
    const std::string expect = Utf16ToCp932(u"a\U0001F600", &replaced);
    EXPECT_EQ(Text(), expect);
    if (replaced > 0) {
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), static_cast<int>(replaced));
    } else {
        EXPECT_EQ(spy.count(), 0);
    }
}

// A long find lets events through; what is typed then (a commit of the
// input method, a key, an Enter) must not change the text under the find,
// and must not be lost: it goes in, in order, once the find is over.
TEST_F(EditorImeTest, TypingDuringALongFindGoesInAfterIt) {
    // 60000 rows of 38 bytes each. "zz" never occurs, so the find runs through the whole text and
    // fails.
    std::string text;
    for (int i = 0; i < 60000; ++i) text += "abcdefghijklmnopqrstuvwxyz0123456789\r\n";
    Set(text, 0, 0);
    TEditorEx& ed = w.Editor();
    ed.SetFindString("zz");
    bool typed = false;
    // Runs from inside the find. The flag makes sure the commit, the key and the Enter are sent
    // only once.
    ed.OnSearchProgress = [&] {
        if (typed) return;
        typed = true;
        QInputMethodEvent commit;
        commit.setCommitString(U("日本"));
        Send(commit);
        QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&w, &x);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(&w, &enter);
        QApplication::processEvents();
        // While the find is running, the typed input is held back and the text is unchanged.
        EXPECT_EQ(Text(), text);
    };
    EXPECT_FALSE(ed.FindNext());
    ed.OnSearchProgress = nullptr;
    ASSERT_TRUE(typed);
    EXPECT_EQ(Text(), text);
    // Waits, at most 100 times 20 ms, for the held input to be applied after the find returns.
    for (int i = 0; i < 100 && w.Input().HasHeldInput(); ++i) QTest::qWait(20);
    // The held input goes in at the caret, row 0 column 0, in the order it was typed: commit, "x",
    // then Enter.
    EXPECT_EQ(Text(), Utf8ToCp932("日本") + "x\r\n" + text);
}

TEST_F(EditorImeTest, CompositionIsDrawnAsTypedTextWouldBe) {
    // The composition in the line looks like the typed text but for its
    // underline: the text after it moved right.
    Set("abcdef", 0, 3);
    // A cursor attribute of length 0 hides the composition's cursor.
    Preedit(U("あい"), {{QInputMethodEvent::Cursor, 0, 0, {}}});
    QImage composing(w.viewport()->size(), QImage::Format_RGB32);
    w.Render(composing);
    Preedit({}, {});
    // The same characters typed into the text, for comparison with the composing image.
    Set("abc" + kA + kI + "def", 0, 0);
    QImage typed(w.viewport()->size(), QImage::Format_RGB32);
    w.Render(typed);
    TEditorView& v = w.View();
    // The underline is drawn on the last pixel row of the first text row's font height.
    const int underline = v.TextTop() + v.FontHeight() - 1;
    int differing = 0, underlined = 0;
    for (int y = 0; y < typed.height(); ++y)
        for (int x = 0; x < typed.width(); ++x) {
            if (composing.pixel(x, y) == typed.pixel(x, y)) continue;
            if (y == underline) ++underlined;
            else ++differing;
        }
    EXPECT_EQ(differing, 0);
    // Along that pixel row, the differing pixels must span more than two characters' width.
    EXPECT_GT(underlined, 2 * v.CharWidth());
}

}  // namespace
}  // namespace tazel
