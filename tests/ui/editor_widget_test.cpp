// Editor widget tests (offscreen): typing, input-method commits and
// preedit, the caret rectangle query, clipboard formats, scrolling and the
// painted image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "platform/cp932.h"
#include "ui/editor_widget.h"
#include "ui/qt_clipboard.h"

namespace tazel {
namespace {

// Fixture: a shown and focused 500 by 300 widget with an empty document.
class EditorWidgetTest : public ::testing::Test {
protected:
    EditorWidgetTest() {
        w.resize(500, 300);
        w.show();
        w.setFocus();
        QApplication::processEvents();
    }
    std::string Text() { return w.Editor().Lines().Text(); }
    TEditorWidget w;
};

TEST_F(EditorWidgetTest, TypingAsciiAndKeys) {
    // "abc", Return and "d" give two rows. Left moves before "d", and Backspace then removes the
    // line break, so "abcd" is left with the caret at row 0, column 3.
    QTest::keyClicks(w.viewport(), "abc");
    QTest::keyClick(&w, Qt::Key_Return);
    QTest::keyClicks(&w, "d");
    QTest::keyClick(&w, Qt::Key_Left);
    QTest::keyClick(&w, Qt::Key_Backspace);
    EXPECT_EQ(Text(), "abcd");
    EXPECT_EQ(w.Editor().Row(), 0);
    EXPECT_EQ(w.Editor().Col(), 3);
    // Shift+Home selects from the caret back to the row start.
    QTest::keyClick(&w, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(w.Editor().SelText(), "abc");
    // Tab is the editor's key, not a focus move.
    QTest::keyClick(&w, Qt::Key_End);
    QTest::keyClick(&w, Qt::Key_Tab);
    // End moves the caret after "d", so the tab is appended and the widget keeps focus.
    EXPECT_EQ(Text(), "abcd\t");
    EXPECT_TRUE(w.hasFocus());
    // Insert switches the editor into overwrite mode.
    QTest::keyClick(&w, Qt::Key_Insert);
    EXPECT_TRUE(w.Editor().OverWrite());
}

TEST_F(EditorWidgetTest, InputMethodCommitInsertsCodePage932) {
    QTest::keyClicks(&w, "x");
    QInputMethodEvent preedit(QString::fromUtf8("にほんご"), {});
    QApplication::sendEvent(&w, &preedit);
    // During the preedit, the widget holds the composition string while the document holds nothing
    // of it.
    EXPECT_EQ(w.Preedit(), QString::fromUtf8("にほんご"));
    EXPECT_EQ(Text(), "x");  // nothing inserted while composing
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("日本語"));
    QApplication::sendEvent(&w, &commit);
    EXPECT_EQ(Text(), "x" + Utf8ToCp932("日本語"));
    // The same result pinned as literal bytes, so a change in the converter shows up here too.
    EXPECT_EQ(Text(), "x\x93\xfa\x96\x7b\x8c\xea");
    // Columns count bytes: 1 for "x" plus the 6 bytes of the converted commit.
    EXPECT_EQ(w.Editor().Col(), 7);
    EXPECT_TRUE(w.Preedit().isEmpty());
    // Typing goes on right after; nothing is swallowed.
    QTest::keyClicks(&w, "y");
    EXPECT_EQ(Text(), "x\x93\xfa\x96\x7b\x8c\xeay");
}

TEST_F(EditorWidgetTest, CaretRectangleForTheInputMethod) {
    QTest::keyClicks(&w, "ab");
    const QRect r = w.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    TEditorView& v = w.View();
    // Widget coordinates, so the viewport offset is added. Row 0 puts the top at TextTop, and the
    // height is the font height.
    EXPECT_EQ(r.left(), v.TextLeft() + 2 * v.CharWidth() + w.viewport()->pos().x());
    EXPECT_EQ(r.top(), v.TextTop() + w.viewport()->pos().y());
    EXPECT_EQ(r.height(), v.FontHeight());
    EXPECT_EQ(w.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("ab"));
    EXPECT_EQ(w.inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
}

TEST_F(EditorWidgetTest, ClipboardCarriesTheBoxFormat) {
    w.Editor().Lines().SetText("ab\r\ncd");
    // Box selection mode with a selection from (0, 0) to (1, 1).
    w.Editor().SetSelectionMode(true);
    w.Editor().SetSelection(0, 0, 1, 1);
    w.Editor().CopyToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Both the Qt mime data and the editor's clipboard wrapper report the box format after a box
    // copy.
    EXPECT_TRUE(data->hasFormat(kBoxMimeType));
    EXPECT_TRUE(w.Editor().Clipboard().HasFormat(kBoxClipboardFormat));
    w.Editor().SetSelectionMode(false);
    w.Editor().SelectAll();
    w.Editor().CopyToClipboard();
    // A plain selection copied over it leaves no box format behind.
    EXPECT_FALSE(w.Editor().Clipboard().HasFormat(kBoxClipboardFormat));
    QGuiApplication::clipboard()->setText(QString::fromUtf8("あ"));
    // Text placed by another program is read back converted to code page 932 bytes.
    EXPECT_EQ(w.Editor().Clipboard().GetText().value_or(""), "\x82\xa0");
    // Other programs get UTF-8 text with LF line ends, a box too.
    for (bool box : {false, true}) {
        w.Editor().SetSelectionMode(box);
        w.Editor().SetSelection(0, 0, 1, 2);
        w.Editor().CopyToClipboard();
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
                  QByteArray(box ? "ab\ncd\n" : "ab\ncd"));
    }
    w.Editor().SetSelectionMode(false);
}

TEST_F(EditorWidgetTest, ScrollBarsFollowTheView) {
    std::string text;
    // 200 rows each ending in CRLF give 201 rows, indexed 0 to 200, and the scroll maximum is 200.
    for (int i = 0; i < 200; ++i) text += "row\r\n";
    w.Editor().Lines().SetText(text);
    w.View().Sync();
    EXPECT_EQ(w.verticalScrollBar()->maximum(), 200);
    w.verticalScrollBar()->setValue(50);
    // The scroll bar's value is the editor's top row, in both directions.
    EXPECT_EQ(w.Editor().TopRow(), 50);
    QTest::keyClick(&w, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.Editor().Row(), 200);
    EXPECT_EQ(w.verticalScrollBar()->value(), w.Editor().TopRow());
    // Ctrl+End moves the caret to the empty last row and scrolls so that it shows. The top row
    // moves past 150 and the bar follows.
    EXPECT_GT(w.Editor().TopRow(), 150);
}

// Wrapped rows never pass the right edge: while word wrap is on only the
// vertical scroll bar shows, and the horizontal one comes back with it off.
TEST_F(EditorWidgetTest, WordWrapLeavesOnlyTheVerticalScrollBar) {
    // One 300-character row is wider than the viewport, so the horizontal bar shows before
    // wrapping is tried.
    w.Editor().Lines().SetText(std::string(300, 'x') + "\r\nshort");
    w.View().Sync();
    QApplication::processEvents();
    EXPECT_TRUE(w.horizontalScrollBar()->isVisible());
    for (bool wrap : {true, false}) {
        // The wrap state is reported with any failure inside the loop.
        SCOPED_TRACE(wrap);
        w.Editor().Document().SetWordWrap(wrap);
        w.View().Sync();
        QApplication::processEvents();
        EXPECT_EQ(w.horizontalScrollBar()->isVisible(), !wrap);
        EXPECT_TRUE(w.verticalScrollBar()->isVisible());
    }
}

TEST_F(EditorWidgetTest, PaintsTextInTheFont) {
    // The left bar is shown so that its area is covered by the painting check too.
    w.View().Leftbar.SetVisible(true);
    w.Editor().Lines().SetText(Utf8ToCp932("<p>日本語</p>"));
    QImage img(w.viewport()->size(), QImage::Format_RGB32);
    // Red fill: any pixel the render leaves untouched stays pure red.
    img.fill(Qt::red);
    w.Render(img);
    int dark = 0, red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // Dark means every channel below 80.
            if (qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80) ++dark;
            if (c == qRgb(255, 0, 0)) ++red;
        }
    EXPECT_GT(dark, 50);  // glyphs were drawn
    EXPECT_EQ(red, 0);    // every pixel was painted
}

// At twice the pixels (a scale of 2), the ruler's numbers and a bookmark's
// framed number are drawn at the device's resolution: a picture blown up
// would make every aligned two-by-two block of device pixels one colour.
TEST_F(EditorWidgetTest, RulerDigitsAndBookmarksAtTheDevicesResolution) {
    w.View().Ruler.SetVisible(true);
    w.View().Leftbar.SetVisible(true);
    w.View().Imagebar.SetVisible(true);
    w.Editor().Lines().SetText("abc\r\ndef");
    // Row marks are a bit mask, so bit 3 marks row 0 with bookmark 3.
    w.Editor().SetRowMarks(0, 1u << 3);  // bookmark 3
    w.View().Sync();
    // An image of twice the viewport size with a device pixel ratio of 2. Each logical pixel
    // covers an aligned 2 by 2 block.
    QImage img(w.viewport()->size() * 2, QImage::Format_RGB32);
    img.setDevicePixelRatio(2);
    img.fill(Qt::white);
    w.Render(img);
    // Counts the aligned 2 by 2 blocks inside a logical rectangle whose four pixels are not all
    // the same colour. The loop bounds keep x + 1 and y + 1 inside the rectangle.
    auto fineBlocks = [&img](int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top * 2; y + 1 < bottom * 2; y += 2)
            for (int x = left * 2; x + 1 < right * 2; x += 2) {
                const QRgb c = img.pixel(x, y);
                if (img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c || img.pixel(x + 1, y + 1) != c) ++n;
            }
        return n;
    };
    const TEditorView& v = w.View();
    ASSERT_GT(v.RulerHeight(), 0);
    ASSERT_GT(v.ImagebarWidth(), 0);
    // The ruler strip runs from TextLeft to the right edge, from the top down to RulerHeight.
    EXPECT_GT(fineBlocks(v.TextLeft(), 0, w.viewport()->width(), v.RulerHeight()), 0) << "ruler";
    // The bookmark's frame is drawn in the image bar beside the first text row.
    EXPECT_GT(fineBlocks(0, v.TextTop(), v.ImagebarWidth(), v.TextTop() + v.RowHeight()), 0) << "bookmark";
}

TEST_F(EditorWidgetTest, MouseClickMovesTheCaret) {
    w.Editor().Lines().SetText("abcdef\r\nxyz");
    TEditorView& v = w.View();
    // The point falls just inside row 1, column 2.
    QTest::mouseClick(w.viewport(), Qt::LeftButton, {}, QPoint(v.TextLeft() + 2 * v.CharWidth() + 1, v.TextTop() + v.RowHeight() + 2));
    EXPECT_EQ(w.Editor().Row(), 1);
    EXPECT_EQ(w.Editor().Col(), 2);
}

}  // namespace
}  // namespace tazel

namespace tazel {
namespace {

// The widget is built over an editor it does not own. The widget is destroyed at the end of the
// inner block, and the editor is still used after that.
TEST(EditorWidgetShared, ShowsAnEditorOwnedElsewhere) {
    TViewEditor editor;
    editor.Lines().SetText("abc");
    {
        TEditorWidget w(editor);
        w.resize(300, 200);
        w.show();
        w.setFocus();
        QApplication::processEvents();
        QTest::keyClick(&w, Qt::Key_End);
        QTest::keyClicks(&w, "d");
        EXPECT_EQ(editor.Lines().Text(), "abcd");
    }
    // The editor goes on without the widget.
    editor.InsertText("e");
    EXPECT_EQ(editor.Lines().Text(), "abcde");
}

}  // namespace
}  // namespace tazel
