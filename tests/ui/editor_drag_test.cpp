// The editor widget as a drop target, with synthetic drag events
// (offscreen): text from another program, files, and data it refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include "platform/cp932.h"
#include "ui/editor_widget.h"

namespace tazel {
namespace {

// Fixture: a shown 500 by 300 widget holding two rows, "abc" and "def", so that drops land on real
// text positions.
class EditorDragTest : public ::testing::Test {
protected:
    EditorDragTest() {
        w.resize(500, 300);
        w.show();
        // Pending events are processed so that the show and resize take effect before any cell
        // coordinates are computed.
        QApplication::processEvents();
        w.Editor().Lines().SetText("abc\r\ndef");
    }
    // Maps a row and column to a viewport point just inside that cell, one pixel right of its left
    // edge and two below its top; At(1, 1) gives TextLeft + CharWidth + 1, TextTop + RowHeight +
    // 2.
    QPoint At(int row, int col) {
        TEditorView& v = w.View();
        return {v.TextLeft() + col * v.CharWidth() + 1, v.TextTop() + row * v.RowHeight() + 2};
    }
    // Enter, move and drop at a point; answers whether the drop was taken.
    bool DragAndDrop(QMimeData& data, QPoint p) {
        QDragEnterEvent enter(p, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.viewport(), &enter);
        // A refused enter ends the drag here, as it would in Qt, with no move or drop sent.
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(p, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.viewport(), &move);
        QDropEvent drop(QPointF(p), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.viewport(), &drop);
        return drop.isAccepted();
    }
    TEditorWidget w;
};

TEST_F(EditorDragTest, TextFromAnotherProgramGoesInAtTheDropPoint) {
    QMimeData data;
    data.setText(QString::fromUtf8("日本"));
    EXPECT_TRUE(DragAndDrop(data, At(1, 1)));
    // The dropped text goes in as code page 932 bytes at row 1, column 1, between "d" and "ef".
    EXPECT_EQ(w.Editor().Lines().Text(), "abc\r\nd" + Utf8ToCp932("日本") + "ef");
    // One undo takes out the whole drop.
    w.Editor().Undo();
    EXPECT_EQ(w.Editor().Lines().Text(), "abc\r\ndef");
}

TEST_F(EditorDragTest, FilesGoToTheMainWindow) {
    QSignalSpy spy(&w, &TEditorWidget::FilesDropped);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.html"))});
    data.setText(QStringLiteral("/tmp/a.html"));  // file managers offer the name as text too
    EXPECT_TRUE(DragAndDrop(data, At(0, 1)));
    ASSERT_EQ(spy.count(), 1);
    // The path comes out through FilesDropped in one signal carrying one path. The same name
    // offered as text is not inserted.
    EXPECT_EQ(spy.at(0).at(0).value<std::vector<std::string>>(), std::vector<std::string>{"/tmp/a.html"});
    EXPECT_EQ(w.Editor().Lines().Text(), "abc\r\ndef");
}

TEST_F(EditorDragTest, RefusesWhatItCannotTake) {
    QMimeData data;
    // Data with only an image format is refused at the enter event.
    data.setData(QStringLiteral("image/png"), QByteArray("x"));
    EXPECT_FALSE(DragAndDrop(data, At(0, 1)));
    // Once the editor is read-only, even plain text is refused and the document stays as it was.
    w.Editor().SetReadOnly(true);
    QMimeData text;
    text.setText(QStringLiteral("x"));
    EXPECT_FALSE(DragAndDrop(text, At(0, 1)));
    EXPECT_EQ(w.Editor().Lines().Text(), "abc\r\ndef");
}

}  // namespace
}  // namespace tazel
