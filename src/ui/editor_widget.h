// The editor control as a Qt widget: a scroll area that owns a TEditorEx and
// its view, paints through QPainter, turns key, mouse, wheel and input-method
// events into the editor's calls, uses the desktop clipboard, shows the popup
// menu, blinks the caret and answers accessibility text queries.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/html/html_completion.h"
#include "editor/editor_drag_drop.h"
#include "editor/editor_input.h"
#include "editor/editor_view.h"
#include "fountain/editor_view_info.h"
#include "ui/qt_canvas.h"

class QListWidget;

namespace tazel {

class TEditorWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TEditorWidget(QWidget* parent = nullptr);
    // Shows an editor owned elsewhere (the main window's Editor1), which
    // must outlive the widget.
    explicit TEditorWidget(TViewEditor& editor, QWidget* parent = nullptr);
    ~TEditorWidget() override;

    TEditorEx& Editor() noexcept { return *editor_; }
    TEditorView& View() noexcept { return editor_->View(); }
    TEditorInput& Input() noexcept { return *input_; }
    TEditorDragDrop& DragDrop() noexcept { return *dragDrop_; }
    TEditorViewInfo& ViewInfo() noexcept { return *viewInfo_; }

    // The fountain to colour with; null returns to the view's built-in one.
    void SetFountain(TEditorFountain* fountain);
    // A fixed-pitch font: the family when installed, else VL Gothic or IPA Gothic.
    void SetEditorFont(const QString& family, int pointSize);
    const QFont& EditorFont() const noexcept { return font_; }
    // The composition being typed, shown in line at the caret.
    const QString& Preedit() const noexcept { return preedit_; }
    // Commits the composition where it stands (the input method is asked
    // first; without one the text shown goes in).
    void CommitComposition();

    // The main window's part: a double click (unset: the word under the
    // caret is selected) and the pointer's shape over the text, given the
    // control's own choice.
    std::function<void()> OnDoubleClick;
    std::function<TEditorCursor(int x, int y, TEditorCursor editorChoice)> OnPointerShape;
    // The completion list's candidates at the caret (unset: no list). Asked
    // after a typed character that may open the list, and after every key
    // while it is shown; it never takes a key while it is hidden.
    std::function<std::optional<TCompletion>()> OnCompletion;
    // The list at the caret, when it is shown (tests).
    QWidget* CompletionList() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QSize sizeHint() const override { return {640, 480}; }

    // Paints the whole client area onto an image of its size (tests, benchmarks).
    void Render(QImage& image);

Q_SIGNALS:
    // The input method committed characters code page 932 does not have;
    // they went in as "?".
    void UnmappableInput(int count);
    // Files were dropped on the editor (paths in the file system's bytes).
    void FilesDropped(const std::vector<std::string>& files);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int, int) override {}

private:
    void Init();
    void UpdateScrollBars();
    void UpdateCaret();
    void AfterEvent();
    void ApplyCursor(const QPoint& pos, bool ctrl);
    bool Shortcut(QKeyEvent* event);
    // Runs the platform's drag of the selection.
    void DragSelection();
    // Applies the typing held while a find ran.
    void ApplyHeldInput();
    // The completion list: asks for it anew (opening it only when `open`),
    // takes a key while it is shown, puts the chosen item in.
    void UpdateCompletion(bool open);
    bool CompletionKey(QKeyEvent* event);
    void AcceptCompletion();
    void HideCompletion();

    std::unique_ptr<TViewEditor> owned_;
    TViewEditor* editor_;
    std::unique_ptr<TEditorInput> input_;
    std::unique_ptr<TEditorDragDrop> dragDrop_;
    // A press inside the selection waits for the pointer to move before it
    // starts a drag.
    bool dragPending_ = false;
    QPoint pressPos_;
    std::unique_ptr<TEditorViewInfo> viewInfo_;
    std::unique_ptr<QtCanvasFonts> fonts_;
    QFont font_;
    QTimer blink_;
    QTimer heldTimer_;
    std::size_t heldReplaced_ = 0;  // unmappable characters in held commits
    // Settles the colouring states a paint could not wait for, one bounded
    // step each time the event loop is idle.
    QTimer settle_;
    bool caretOn_ = true;
    QRect caretRect_;
    QString preedit_;
    // A commit the input method is expected to repeat after CommitComposition.
    QString echo_;
    QElapsedTimer echoClock_;
    bool updatingBars_ = false;
    QListWidget* completion_ = nullptr;
    std::optional<TCompletion> candidates_;
};

}  // namespace tazel
