// The editor control's Qt widget: see editor_widget.h.
#include "ui/editor_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextCharFormat>
#include <algorithm>
#include <utility>

#include "platform/cp932.h"
#include "ui/qt_clipboard.h"

namespace tazel {

namespace {

// The editor holds code page 932 bytes; these convert through UTF-16 to Qt strings and back.
std::string ToCp932(const QString& s) { return Utf16ToCp932(s.toStdU16String()); }
QString FromCp932(std::string_view s) { return QString::fromStdU16String(Cp932ToUtf16(s)); }

// Any shape the switch does not list falls back to the I-beam.
Qt::CursorShape ToQtCursor(TEditorCursor c) {
    switch (c) {
    case TEditorCursor::crIBeam: return Qt::IBeamCursor;
    case TEditorCursor::crArrow: return Qt::ArrowCursor;
    case TEditorCursor::crDrag: return Qt::DragMoveCursor;
    case TEditorCursor::crDragSelCopy: return Qt::DragCopyCursor;
    case TEditorCursor::crRightArrow: return Qt::PointingHandCursor;
    case TEditorCursor::crHandPoint: return Qt::PointingHandCursor;
    }
    return Qt::IBeamCursor;
}

// The edit-control answers as Qt's accessible text interface. Offsets are
// characters of the Unicode text, as assistive tools expect.
class TEditorAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TEditorAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::EditableText) {}
    // Only the text interface is answered from this object; every other interface comes from the
    // widget base.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        // The value is the whole document decoded, so its offsets are Unicode characters and not
        // the editor's bytes.
        if (t == QAccessible::Value) return FromCp932(Input().GetText());
        return QAccessibleWidget::text(t);
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // No text attributes are reported: the range is empty and sits at the offset asked for.
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }
    // The caret's own place, which is either end of a selection.
    int cursorPosition() const override {
        const TEditor& ed = Widget().Editor();
        // OffsetAt gives the caret's byte offset in the text, which ToChars turns into a character
        // count.
        return ToChars(Input().OffsetAt(ed.Row(), ed.Col()));
    }
    QRect characterRect(int offset) const override {
        // The character offset becomes a byte offset, PosFromChar gives its point in the viewport,
        // and that point is mapped to the screen; the box is one character cell.
        const TPoint p = Input().PosFromChar(ToBytes(offset));
        const QPoint g = Widget().viewport()->mapToGlobal(QPoint(p.X, p.Y));
        return QRect(g, QSize(Widget().View().CharWidth(), Widget().View().RowHeight()));
    }
    int selectionCount() const override { return Widget().Editor().Selected() ? 1 : 0; }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint p = Widget().viewport()->mapFromGlobal(point);
        // A negative CharFromPos means no character lies under the point, and -1 is answered.
        // Otherwise the row from PointToRowCol is clamped to the document's rows; max(0, ...)
        // keeps the range valid when there are no rows.
        const int64_t r = Input().CharFromPos(p.x(), p.y());
        if (r < 0) return -1;
        int row, col;
        Widget().View().PointToRowCol(p.x(), p.y(), false, row, col);
        return ToChars(Input().OffsetAt(std::clamp(row, 0, std::max(0, Widget().Editor().RowCount() - 1)), col));
    }
    void selection(int, int* start, int* end) const override {
        int64_t s, e;
        Input().GetSel(s, e);
        *start = ToChars(s);
        *end = ToChars(e);
    }
    QString text(int start, int end) const override { return FromCp932(Input().GetText()).mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(FromCp932(Input().GetText()).size()); }
    void removeSelection(int) override { Input().SetSel(-1, 0); }
    void setCursorPosition(int position) override { Input().SetSel(ToBytes(position), ToBytes(position)); }
    void setSelection(int, int start, int end) override { Input().SetSel(ToBytes(start), ToBytes(end)); }
    // Only the start is used: the caret is put there and scrolled into view.
    void scrollToSubstring(int start, int) override {
        Input().SetSel(ToBytes(start), ToBytes(start));
        Input().ScrollCaret();
    }

private:
    TEditorWidget& Widget() const { return *static_cast<TEditorWidget*>(widget()); }
    TEditorInput& Input() const { return Widget().Input(); }
    // Decodes the first `bytes` bytes of the text, clamped to the text's size, and counts the
    // UTF-16 units. For "aあ", which is three bytes in code page 932, bytes 3 gives 2. Each call
    // converts the document again, so its cost grows with the text.
    int ToChars(int64_t bytes) const {
        const std::string text = Input().GetText();
        return static_cast<int>(FromCp932(std::string_view(text).substr(0, static_cast<std::size_t>(std::clamp<int64_t>(bytes, 0, static_cast<int64_t>(text.size())))))
                                    .size());
    }
    // The inverse of ToChars: encodes the first `chars` units of the decoded text and measures the
    // bytes, so chars 2 on "aあ" gives 3. A negative count is taken as 0.
    int64_t ToBytes(int chars) const {
        const QString text = FromCp932(Input().GetText());
        return static_cast<int64_t>(ToCp932(text.left(std::max(chars, 0))).size());
    }
};

// Qt asks each installed factory with the object's class name; a null answer for any other object
// leaves it to the other factories.
QAccessibleInterface* EditorAccessibleFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("tazel::TEditorWidget") && object && object->isWidgetType())
        return new TEditorAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

// This constructor owns its editor; the other one borrows an editor, which the destructor still
// reaches and which must therefore outlive the widget.
TEditorWidget::TEditorWidget(QWidget* parent)
    : QAbstractScrollArea(parent), owned_(std::make_unique<TViewEditor>()), editor_(owned_.get()) {
    Init();
}

TEditorWidget::TEditorWidget(TViewEditor& editor, QWidget* parent) : QAbstractScrollArea(parent), editor_(&editor) {
    Init();
}

void TEditorWidget::Init() {
    input_ = std::make_unique<TEditorInput>(editor_->View());
    dragDrop_ = std::make_unique<TEditorDragDrop>(*input_);
    // Files dropped on the editor are passed on as FilesDropped; the drop's row and column are not
    // used.
    dragDrop_->OnDropFiles = [this](const std::vector<std::string>& files, int, int) { Q_EMIT FilesDropped(files); };
    setAcceptDrops(true);
    // A scroll area's drag events arrive at its viewport and are passed on to this widget's
    // handlers, so both must accept drops.
    viewport()->setAcceptDrops(true);
    viewInfo_ = std::make_unique<TEditorViewInfo>();
    // A static local, so the factory is installed once for the process, when the first editor
    // widget is built.
    static const bool registered = [] {
        QAccessible::installFactory(EditorAccessibleFactory);
        return true;
    }();
    (void)registered;
    setObjectName(QStringLiteral("Editor1"));
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent paints every rectangle it is given, so Qt need not clear the background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    // The vertical bar is always shown; UpdateScrollBars switches the horizontal bar on and off.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor_->SetClipboard(std::make_shared<QtClipboard>());
    // Sets up the parser factory from viewInfo_'s own fountain, which is why viewInfo_ is created
    // before this call.
    SetFountain(nullptr);
    TEditorView& v = View();
    // Areas the view invalidates become viewport repaints.
    v.OnInvalidate = [this](const TRect& r) { viewport()->update(QRect(r.Left, r.Top, r.Width(), r.Height())); };
    v.OnScrollInfoChange = [this] {
        UpdateScrollBars();
        UpdateCaret();
    };
    viewInfo_->OnChange = [this](const void*) { View().InvalidateAll(); };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // UpdateScrollBars sets these values itself; without the flag each setValue would come
        // back here as a thumb scroll.
        if (updatingBars_) return;
        View().VerticalScrollAction(TEditorView::TScrollCode::Thumb, value);
        UpdateCaret();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (updatingBars_) return;
        View().HorizontalScrollAction(TEditorView::TScrollCode::Thumb, value);
        UpdateCaret();
    });
    // Each timeout flips the caret, so two timeouts make one flash cycle. When the platform
    // reports a flash time of 0 or less, 530 ms is used.
    blink_.setInterval(QApplication::cursorFlashTime() > 0 ? QApplication::cursorFlashTime() / 2 : 530);
    connect(&blink_, &QTimer::timeout, this, [this] {
        caretOn_ = !caretOn_;
        viewport()->update(caretRect_);
    });
    // Held typing goes in once no find runs and no dialog waits for an
    // answer (a command that found something may still be asking).
    heldTimer_.setSingleShot(true);
    // The timer restarts itself every 50 ms for as long as a find runs or a modal widget is open.
    heldTimer_.setInterval(50);
    connect(&heldTimer_, &QTimer::timeout, this, [this] {
        if (editor_->Searching() || QApplication::activeModalWidget()) heldTimer_.start();
        else ApplyHeldInput();
    });
    // A zero interval runs SettleStates again on each pass of the event loop until it reports
    // nothing left; paintEvent starts the timer when the view has pending states.
    settle_.setInterval(0);
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (!View().SettleStates()) settle_.stop();
    });
    SetEditorFont(QStringLiteral("VL Gothic"), 11);
}

TEditorWidget::~TEditorWidget() {
    // The view can outlive this widget when the editor is borrowed, so its callbacks into the
    // widget are cleared first.
    View().OnInvalidate = nullptr;
    View().OnScrollInfoChange = nullptr;
    // The editor asks the fountain for parsers while it goes.
    editor_->SetParserFactory(nullptr);
    // The paint source is cleared only after the parser factory, which the existing note above
    // explains.
    View().SetPaintSource(nullptr);
}

void TEditorWidget::SetFountain(TEditorFountain* fountain) {
    // A null fountain means viewInfo_'s own. After the parser factory is replaced, InitStates
    // makes the document's states be worked out again with the new parsers, and then everything is
    // repainted.
    TEditorFountain& f = fountain ? *fountain : viewInfo_->Fountain();
    editor_->SetParserFactory(std::make_shared<TFountainEditorParserFactory>(f));
    AttachFountain(View(), *viewInfo_, fountain);
    editor_->Document().InitStates();
    View().InvalidateAll();
}

void TEditorWidget::SetEditorFont(const QString& family, int pointSize) {
    QString chosen = family;
    const QStringList families = QFontDatabase::families();
    // When the family asked for is not installed, the first listed fallback that is installed is
    // used. If none of them is, the name asked for stays and Qt picks a substitute.
    if (!families.contains(chosen)) {
        for (const QString& f : {QStringLiteral("VL Gothic"), QStringLiteral("IPAGothic"), QStringLiteral("IPA Gothic")})
            if (families.contains(f)) {
                chosen = f;
                break;
            }
    }
    font_ = QFont(chosen, pointSize);
    font_.setStyleHint(QFont::Monospace);
    font_.setFixedPitch(true);
    font_.setKerning(false);
    const QFontMetrics fm(font_);
    // The row height is ascent plus descent, the leading is clamped at 0 since it can be negative,
    // and the column width is the advance of 'x'.
    View().SetTextMetrics({fm.ascent() + fm.descent(), std::max(0, fm.leading()), fm.horizontalAdvance(QLatin1Char('x'))});
    fonts_ = std::make_unique<QtCanvasFonts>(font_);
    // New metrics change how many rows and columns fit, so the client size is sent again and the
    // bars are rebuilt.
    View().SetClientSize(viewport()->width(), viewport()->height());
    View().InvalidateAll();
    UpdateScrollBars();
}

void TEditorWidget::UpdateScrollBars() {
    updatingBars_ = true;
    const TScrollInfo v = View().VerticalScroll(), h = View().HorizontalScroll();
    // A Qt scroll bar's maximum is the last first-row position, so it is Max - Page + 1. With Min
    // 0, Max 99 and Page 20 the range is 0..80, and 80 shows rows 80 to 99. Content shorter than a
    // page leaves a range of Min..Min.
    verticalScrollBar()->setRange(v.Min, std::max(v.Min, v.Max - v.Page + 1));
    verticalScrollBar()->setPageStep(std::max(1, v.Page));
    verticalScrollBar()->setValue(v.Pos);
    horizontalScrollBar()->setRange(h.Min, std::max(h.Min, h.Max - h.Page + 1));
    horizontalScrollBar()->setPageStep(std::max(1, h.Page));
    horizontalScrollBar()->setValue(h.Pos);
    const Qt::ScrollBarPolicy horizontal =
        View().ShowsHorizontalScrollBar() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // The viewport's new size comes back through the resize event.
    if (horizontalScrollBarPolicy() != horizontal) setHorizontalScrollBarPolicy(horizontal);
    updatingBars_ = false;
}

void TEditorWidget::UpdateCaret() {
    const TCaretShape s = View().CaretShape();
    const QRect r(s.Rect.Left, s.Rect.Top, s.Rect.Width(), s.Rect.Height());
    // When the caret moves, its old box is repainted to erase it. The caret starts in its on phase
    // and the blink restarts, so it does not vanish just after moving.
    if (r != caretRect_) {
        viewport()->update(caretRect_);
        caretRect_ = r;
        caretOn_ = true;
        if (hasFocus()) blink_.start();
    }
    viewport()->update(caretRect_);
    // The input method follows the caret, the surrounding text and the
    // selection (its reconversion reads them).
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void TEditorWidget::AfterEvent() {
    // Every event handler ends here, so the view is synced and the caret follows after each input.
    View().Sync();
    UpdateCaret();
}

void TEditorWidget::Render(QImage& image) {
    QPainter p(&image);
    QtCanvas canvas(p, *fonts_);
    // Only the view's own painting goes into the image; the caret and the drop marker are drawn
    // only by paintEvent.
    View().Paint(canvas, {0, 0, image.width(), image.height()});
}

void TEditorWidget::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    QtCanvas canvas(p, *fonts_);
    // The view's rectangles take an exclusive right and bottom, while QRect's right() and bottom()
    // are inclusive, hence the +1.
    for (const QRect& r : event->region()) View().Paint(canvas, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    TEditorView& v = View();
    if (v.StatesPending() && !settle_.isActive()) settle_.start();
    const int dragging = input_->DragState() == TDragState::Dragging;
    if (dragging) {
        // The drop marker is a 2-pixel bar at the drop place relative to the top row and column.
        // With TextLeft 40, DropCol 12, TopCol 2 and CharWidth 8, x is 120.
        const int x = v.TextLeft() + (input_->DropCol() - editor_->TopCol()) * v.CharWidth();
        const int y = v.TextTop() + (input_->DropRow() - editor_->TopRow()) * v.RowHeight();
        p.fillRect(QRect(x, y, 2, v.FontHeight()), ToQColor(v.FontColor()));
    }
    const TCaretShape s = v.CaretShape();
    if (s.Visible && caretOn_ && hasFocus()) {
        // XOR with white inverts the pixels under the caret. The caret is skipped in the blink's
        // off phase and when the widget has no focus.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(QRect(s.Rect.Left, s.Rect.Top, s.Rect.Width(), s.Rect.Height()), Qt::white);
    }
}

void TEditorWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The view learns the viewport's new size, is repainted whole, and the bars are fitted to it.
    View().SetClientSize(viewport()->width(), viewport()->height());
    View().InvalidateAll();
    UpdateScrollBars();
}

bool TEditorWidget::Shortcut(QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers();
    // Only Ctrl combinations are handled here; false lets the caller go on to typed text.
    if (!(m & Qt::ControlModifier)) return false;
    const bool shift = m & Qt::ShiftModifier;
    const int key = e->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Ctrl with a digit jumps to that mark, and with Shift as well it sets it. The command is
        // the base plus the digit, so Ctrl+Shift+3 is kCmdMarkSet + 3.
        input_->PopupCommand((shift ? kCmdMarkSet : kCmdMarkJump) + (key - Qt::Key_0));
        return true;
    }
    if (shift) return false;
    switch (key) {
    case Qt::Key_Z: input_->PopupCommand(kCmdUndo); return true;
    case Qt::Key_A: input_->PopupCommand(kCmdRedo); return true;
    case Qt::Key_X: input_->PopupCommand(kCmdCut); return true;
    case Qt::Key_C: input_->PopupCommand(kCmdCopy); return true;
    case Qt::Key_V: input_->PopupCommand(kCmdPaste); return true;
    case Qt::Key_B: input_->PopupCommand(kCmdBoxPaste); return true;
    case Qt::Key_K: input_->PopupCommand(kCmdBoxMode); return true;
    default: return false;
    }
}

void TEditorWidget::keyPressEvent(QKeyEvent* e) {
    // A find letting events through: typing is held until it is over.
    const bool searching = editor_->Searching();
    // Input held during an earlier find goes in before this key, so the order of typing is kept.
    if (!searching) ApplyHeldInput();
    const Qt::KeyboardModifiers m = e->modifiers();
    // An open completion list takes its navigation keys before the editor sees them.
    if (!searching && CompletionKey(e)) return;
    // Shift, Ctrl and auto-repeat are passed on with each editor key.
    const TKeyState st{(m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0, e->isAutoRepeat()};
    std::optional<TEditorKey> key;
    switch (e->key()) {
    case Qt::Key_Backspace: key = TEditorKey::Backspace; break;
    case Qt::Key_Tab: key = TEditorKey::Tab; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = TEditorKey::Enter; break;
    case Qt::Key_PageUp: key = TEditorKey::PageUp; break;
    case Qt::Key_PageDown: key = TEditorKey::PageDown; break;
    case Qt::Key_Home: key = TEditorKey::Home; break;
    case Qt::Key_End: key = TEditorKey::End; break;
    case Qt::Key_Left: key = TEditorKey::Left; break;
    case Qt::Key_Right: key = TEditorKey::Right; break;
    case Qt::Key_Up: key = TEditorKey::Up; break;
    case Qt::Key_Down: key = TEditorKey::Down; break;
    case Qt::Key_Delete: key = TEditorKey::Delete; break;
    case Qt::Key_Insert:
        // Insert without modifiers toggles overwrite. During a find it falls through, has no key
        // and no text, and is dropped below.
        if (m == Qt::NoModifier && !searching) {
            editor_->SetOverWrite(!editor_->OverWrite());
            AfterEvent();
            return;
        }
        break;
    default: break;
    }
    if (searching) {
        // The editing and moving keys and typed text; the editor's own
        // shortcuts (undo, paste, marks) are not typing and are dropped.
        const QString text = e->text();
        if (key) input_->HoldKey(*key, st);
        else if (!text.isEmpty() && !(m & (Qt::ControlModifier | Qt::AltModifier)) && text.at(0).unicode() >= 0x20)
            input_->HoldText(ToCp932(text));
        else return;
        // The held input is applied when the timer finds no find running and no modal widget open.
        heldTimer_.start();
        return;
    }
    if (key) {
        // A key the editor did not take closes the list and goes to the scroll area's own
        // handling.
        if (!input_->KeyDown(*key, st)) {
            HideCompletion();
            QAbstractScrollArea::keyPressEvent(e);
            return;
        }
        AfterEvent();
        // Backspace narrows the list less; any other key closes it.
        if (*key == TEditorKey::Backspace && completion_ && completion_->isVisible()) UpdateCompletion(false);
        else HideCompletion();
        return;
    }
    if (Shortcut(e)) {
        HideCompletion();
        AfterEvent();
        return;
    }
    const QString text = e->text();
    // Typed text is taken only without Ctrl or Alt and only when it does not start with a control
    // character.
    if (!text.isEmpty() && !(m & (Qt::ControlModifier | Qt::AltModifier)) && text.at(0).unicode() >= 0x20) {
        input_->TypeText(ToCp932(text));
        AfterEvent();
        const QChar last = text.at(text.size() - 1);
        // Only an ASCII last character can open the list. Any other text just refreshes a list
        // already shown, because UpdateCompletion(false) does nothing when the list is hidden.
        UpdateCompletion(last.unicode() < 0x80 && OpensCompletion(static_cast<char>(last.unicode())));
        return;
    }
    // Keys nobody took close the list and go to the base class.
    HideCompletion();
    QAbstractScrollArea::keyPressEvent(e);
}

bool TEditorWidget::focusNextPrevChild(bool next) {
    // Tab is the editor's own key.
    if (input_->WantTabs) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

namespace {

// A format of the input method as the mapping to clauses needs it.
TImeTextFormat ImeFormatOf(const QInputMethodEvent::Attribute& a) {
    // Start and length are copied as given. A single underline maps to Single, any other underline
    // to Other, and a background brush or a foreground property marks the text as highlighted.
    const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
    const QTextCharFormat::UnderlineStyle u = f.underlineStyle();
    TImeTextFormat out{a.start, a.length, TImeTextFormat::None, false};
    if (u == QTextCharFormat::SingleUnderline)
        out.Underline = TImeTextFormat::Single;
    else if (u != QTextCharFormat::NoUnderline)
        out.Underline = TImeTextFormat::Other;
    out.Highlight = f.background().style() != Qt::NoBrush || f.hasProperty(QTextFormat::ForegroundBrush);
    return out;
}

// The framework behind Qt's input-method module: Qt picks the module by
// these variables (the first of the list in QT_IM_MODULES).
TInputMethodFramework CurrentFramework() {
    // Worked out once, on first use, so later changes to the environment are not seen. section
    // takes the first entry before ';', and QT_IM_MODULE is used only when that is empty.
    static const TInputMethodFramework framework = [] {
        QString name = qEnvironmentVariable("QT_IM_MODULES").section(QLatin1Char(';'), 0, 0);
        if (name.isEmpty()) name = qEnvironmentVariable("QT_IM_MODULE");
        return InputMethodFrameworkOf(name.toStdString());
    }();
    return framework;
}

}  // namespace

void TEditorWidget::inputMethodEvent(QInputMethodEvent* e) {
    if (editor_->Searching()) {
        // A find letting events through: a commit is held until it is over
        // (the composition shown meanwhile waits for the next event).
        if (!e->commitString().isEmpty() || e->replacementLength() > 0) {
            // Characters with no code page 932 form are counted in heldReplaced_, and
            // ApplyHeldInput reports them once the held commit goes in.
            std::size_t replaced = 0;
            input_->HoldImeCommit(Utf16ToCp932(e->commitString().toStdU16String(), &replaced), e->replacementStart(),
                                  e->replacementLength());
            heldReplaced_ += replaced;
            heldTimer_.start();
        }
        e->accept();
        return;
    }
    // Input held during a find goes in before this event's text.
    ApplyHeldInput();
    if (!echo_.isEmpty()) {
        // The echo test is made before echo_ is cleared. Only an event that commits exactly echo_,
        // with no preedit and no replacement, within 2000 ms of CommitComposition is swallowed.
        // Any event with content clears echo_, so at most one event is dropped.
        const bool echo = e->commitString() == echo_ && e->preeditString().isEmpty() &&
                          e->replacementLength() == 0 && echoClock_.elapsed() < 2000;
        if (!e->commitString().isEmpty() || !e->preeditString().isEmpty() || e->replacementLength() > 0) echo_.clear();
        if (echo) {
            e->accept();
            return;
        }
    }
    // A replacement range with an empty commit string still counts, and deletes that range.
    if (!e->commitString().isEmpty() || e->replacementLength() > 0) {
        std::size_t replaced = 0;
        const std::string text = Utf16ToCp932(e->commitString().toStdU16String(), &replaced);
        input_->ImeCommit(text, e->replacementStart(), e->replacementLength());
        // The number of characters that had no code page 932 form is signalled, so the caller can
        // report them.
        if (replaced > 0) Q_EMIT UnmappableInput(static_cast<int>(replaced));
    }
    std::vector<TImeTextFormat> formats;
    // Unless the input method says otherwise, the cursor stands at the end.
    int cursor = static_cast<int>(e->preeditString().size());
    for (const QInputMethodEvent::Attribute& a : e->attributes()) {
        switch (a.type) {
        case QInputMethodEvent::TextFormat:
            formats.push_back(ImeFormatOf(a));
            break;
        // Qt shows the cursor only when the attribute's length is non-zero; -1 asks the
        // composition to hide it.
        case QInputMethodEvent::Cursor: cursor = a.length > 0 ? a.start : -1; break;
        // A selection attribute selects within the surrounding text, which the input method reads
        // to reconvert it.
        case QInputMethodEvent::Selection: input_->SelectInSurroundingText(a.start, a.length); break;
        default: break;  // language and ruby: nothing to show
        }
    }
    // The preedit is kept so that CommitComposition can commit what is shown when the input method
    // does not.
    preedit_ = e->preeditString();
    View().SetComposition(
        MakeComposition(preedit_.toStdU16String(), CompositionSpansOf(formats, CurrentFramework()), cursor));
    // The view is scrolled so that the composition stays visible.
    View().ScrollComposition();
    AfterEvent();
    e->accept();
}

void TEditorWidget::ApplyHeldInput() {
    // Nothing held means nothing to do, and the timer keeps its own state.
    if (!input_->HasHeldInput()) return;
    // Stopping the timer keeps it from applying the input a second time.
    heldTimer_.stop();
    input_->ApplyHeldInput();
    // The count is taken and reset together, so each unmappable character is reported once.
    const std::size_t replaced = std::exchange(heldReplaced_, 0);
    AfterEvent();
    if (replaced > 0) Q_EMIT UnmappableInput(static_cast<int>(replaced));
}

void TEditorWidget::CommitComposition() {
    if (!View().Composing()) return;
    // The preedit is read before commit(), because the input method's answer arrives as an event
    // that replaces preedit_.
    const QString shown = preedit_;
    QGuiApplication::inputMethod()->commit();
    if (View().Composing()) {
        // No input method took the request (fcitx5's Qt module leaves it
        // to us): what is shown goes in, and the engine is told to drop
        // its composition, or the next key would go on composing it.
        QInputMethodEvent commit;
        commit.setCommitString(shown);
        inputMethodEvent(&commit);
        // echo_ is set only after the synthetic commit has gone through inputMethodEvent, so that
        // commit is not itself dropped as an echo.
        echo_ = shown;
        echoClock_.start();
        QGuiApplication::inputMethod()->reset();
        return;
    }
    // Qt's IBus plugin commits the text it shows and resets the engine;
    // Mozc answers the reset by committing the same text once more, a
    // moment later, wherever the caret is by then. That echo is dropped.
    echo_ = shown;
    echoClock_.start();
}

QVariant TEditorWidget::inputMethodQuery(Qt::InputMethodQuery q) const {
    auto& self = const_cast<TEditorWidget&>(*this);
    switch (q) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle: {
        const TCaretShape s = self.View().CaretShape();
        // The width is at least 1 and the height is the full font height. The caret's box is
        // relative to the viewport, while the query is answered in the widget's coordinates, hence
        // the translation.
        return QRect(s.Rect.Left, s.Rect.Top, std::max(s.Rect.Width(), 1), self.View().FontHeight())
            .translated(viewport()->pos());
    }
    case Qt::ImFont: return font_;
    case Qt::ImSurroundingText: return FromCp932(self.Input().SurroundingText().Text);
    // The cursor and anchor are positions in the decoded surrounding text, the same units left()
    // and mid() use below.
    case Qt::ImCursorPosition: return self.Input().SurroundingText().Cursor;
    case Qt::ImAnchorPosition: return self.Input().SurroundingText().Anchor;
    case Qt::ImTextBeforeCursor: {
        const TEditorInput::TSurroundingText t = self.Input().SurroundingText();
        return FromCp932(t.Text).left(t.Cursor);
    }
    case Qt::ImTextAfterCursor: {
        const TEditorInput::TSurroundingText t = self.Input().SurroundingText();
        return FromCp932(t.Text).mid(t.Cursor);
    }
    case Qt::ImCurrentSelection: return FromCp932(self.Input().InputMethodSelection());
    // The position is returned as qlonglong, so a long document does not overflow an int.
    case Qt::ImAbsolutePosition: return static_cast<qlonglong>(self.Input().AbsolutePosition());
    case Qt::ImReadOnly: return self.Editor().ReadOnly();
    default: return QAbstractScrollArea::inputMethodQuery(q);
    }
}

void TEditorWidget::mousePressEvent(QMouseEvent* e) {
    // The press is dropped outright; it is neither held nor replayed.
    if (editor_->Searching()) return;  // a find is letting events through
    HideCompletion();
    ApplyHeldInput();  // what was typed before the click goes in first
    // A click ends the composition where it is, before the caret moves.
    CommitComposition();
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    const QPoint p = e->position().toPoint();
    // A press on text that can be dragged, without Shift, only arms a drag. mouseMoveEvent starts
    // the drag once the pointer has moved far enough, and a release before that becomes a plain
    // click.
    if (!(e->modifiers() & Qt::ShiftModifier) && dragDrop_->CanStartDrag(p.x(), p.y())) {
        dragPending_ = true;
        pressPos_ = p;
        return;
    }
    // The editor gets the press with its Shift and Ctrl state.
    input_->MouseDown(p.x(), p.y(), e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
    AfterEvent();
}

void TEditorWidget::DragSelection() {
    auto* data = new QMimeData;
    // Other programs take the text as UTF-8 plain text.
    data->setText(FromCp932(dragDrop_->StartDrag()));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Escape or the right button cancels (IgnoreAction).
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // The result is mapped to the effect: Move, Copy, or None for a cancelled or refused drop.
    dragDrop_->DragFinished(done == Qt::MoveAction   ? TDropEffect::Move
                            : done == Qt::CopyAction ? TDropEffect::Copy
                                                     : TDropEffect::None);
    AfterEvent();
}

namespace {

// Only local-file URLs are kept, as the file names' local 8-bit bytes; other URLs are skipped, and
// data without URLs gives an empty list.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return files;
}

void Answer(QDropEvent* e, TDropEffect effect) {
    // None refuses the drag; any other effect accepts it as a move or a copy.
    if (effect == TDropEffect::None) {
        e->ignore();
        return;
    }
    e->setDropAction(effect == TDropEffect::Move ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
}

}  // namespace

void TEditorWidget::dragEnterEvent(QDragEnterEvent* e) {
    // Files before text: a file manager offers a file's name as text too.
    TDragData d;
    d.HasFiles = !LocalFiles(e->mimeData()).empty();
    d.HasText = !d.HasFiles && e->mimeData()->hasText();
    // A drag started by this widget is marked, so the editor can tell a move inside the document
    // from an outside drop.
    d.FromSelf = e->source() == this;
    const QPoint p = e->position().toPoint();
    const TDropEffect effect = dragDrop_->TargetDragEnter(d, p.x(), p.y(), e->modifiers() & Qt::ControlModifier);
    Answer(e, effect);
    // The editor takes the focus when it accepts the drag.
    if (effect != TDropEffect::None) setFocus(Qt::OtherFocusReason);
    AfterEvent();
}

void TEditorWidget::dragMoveEvent(QDragMoveEvent* e) {
    const QPoint p = e->position().toPoint();
    // Each move is answered again, with Ctrl passed on, so the effect can change as the pointer
    // moves and as the key is pressed or released.
    Answer(e, dragDrop_->TargetDragOver(p.x(), p.y(), e->modifiers() & Qt::ControlModifier));
    AfterEvent();
}

void TEditorWidget::dragLeaveEvent(QDragLeaveEvent* e) {
    dragDrop_->TargetDragLeave();
    AfterEvent();
    e->accept();
}

void TEditorWidget::dropEvent(QDropEvent* e) {
    const QPoint p = e->position().toPoint();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool fromSelf = e->source() == this;
    const std::vector<std::string> files = LocalFiles(e->mimeData());
    if (!files.empty()) {
        // Files are always taken as a copy, with the drop point passed on.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        dragDrop_->TargetDropFiles(files, p.x(), p.y());
    } else if (e->mimeData()->hasText()) {
        std::size_t replaced = 0;
        const std::string text = Utf16ToCp932(e->mimeData()->text().toStdU16String(), &replaced);
        // Text moves only when it comes from this widget and Ctrl is not held; every other text
        // drop is a copy.
        e->setDropAction(fromSelf && !ctrl ? Qt::MoveAction : Qt::CopyAction);
        e->accept();
        dragDrop_->TargetDropText(text, p.x(), p.y(), ctrl);
        if (replaced > 0) Q_EMIT UnmappableInput(static_cast<int>(replaced));
    } else {
        // Data with neither files nor text ends the drag as if it had left, and the drop is
        // refused.
        dragDrop_->TargetDragLeave();
        e->ignore();
    }
    AfterEvent();
}

void TEditorWidget::mouseMoveEvent(QMouseEvent* e) {
    if (editor_->Searching()) return;  // a find is letting events through
    const QPoint p = e->position().toPoint();
    // With an armed drag, a released button cancels it. A Manhattan distance of at least
    // startDragDistance starts it: with a distance of 10, moving 6 right and 4 down starts the
    // drag.
    if (dragPending_) {
        if (!(e->buttons() & Qt::LeftButton)) {
            dragPending_ = false;
        } else if ((p - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
            dragPending_ = false;
            DragSelection();
        }
        return;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Mouse tracking is on, so moves also arrive with no button held and update the pointer shape
    // as it hovers.
    input_->MouseMove(p.x(), p.y(), e->buttons() & Qt::LeftButton, ctrl);
    ApplyCursor(p, ctrl);
    AfterEvent();
}

void TEditorWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (editor_->Searching()) return;  // a find is letting events through
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    if (dragPending_) {
        dragPending_ = false;
        // The armed drag never started, so the editor treats it as a click at the press position.
        dragDrop_->DragNotStarted(pressPos_.x(), pressPos_.y());
        AfterEvent();
        return;
    }
    input_->MouseUp(p.x(), p.y(), e->modifiers() & Qt::ControlModifier);
    // After a release the pointer shape is worked out without Ctrl.
    ApplyCursor(p, false);
    AfterEvent();
}

void TEditorWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (editor_->Searching()) return;  // a find is letting events through
    if (e->button() != Qt::LeftButton) return;
    // The press before it put the caret under the pointer: the token there
    // is selected, or opened by the main window.
    if (OnDoubleClick) OnDoubleClick();
    else editor_->SelectTokenAtCaret();
    AfterEvent();
}

void TEditorWidget::ApplyCursor(const QPoint& p, bool ctrl) {
    TEditorCursor shape = input_->CursorAt(p.x(), p.y(), ctrl);
    // OnPointerShape, when set, gets the editor's shape and may replace it.
    if (OnPointerShape) shape = OnPointerShape(p.x(), p.y(), shape);
    viewport()->setCursor(ToQtCursor(shape));
}

void TEditorWidget::wheelEvent(QWheelEvent* e) {
    if (editor_->Searching()) return;  // a find is letting events through
    // A standard notch reports 120, giving 3 steps. Deltas under 40, as fine touchpads send, give
    // 0, scroll nothing and are not added up. Turning the wheel away from the user gives a
    // positive delta and moves the top row up.
    const int steps = e->angleDelta().y() / 40;  // three rows per notch
    if (steps != 0) View().SetTopRow(editor_->TopRow() - steps);
    AfterEvent();
    e->accept();
}

void TEditorWidget::focusInEvent(QFocusEvent* e) {
    editor_->SetFocused(true);
    // The caret shows at once in its on phase and starts blinking.
    caretOn_ = true;
    blink_.start();
    UpdateCaret();
    QAbstractScrollArea::focusInEvent(e);
}

void TEditorWidget::focusOutEvent(QFocusEvent* e) {
    HideCompletion();
    editor_->SetFocused(false);
    blink_.stop();
    // The caret's box is repainted while the widget has no focus, so paintEvent leaves the caret
    // out and it disappears.
    viewport()->update(caretRect_);
    QAbstractScrollArea::focusOutEvent(e);
}

void TEditorWidget::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    // build calls itself through the std::function it is stored in, so submenus of any depth are
    // built.
    std::function<void(QMenu&, const std::vector<TEditorMenuItem>&)> build = [&](QMenu& m,
                                                                                const std::vector<TEditorMenuItem>& items) {
        for (const TEditorMenuItem& item : items) {
            if (item.Caption == "-") {
                m.addSeparator();
                continue;
            }
            QString caption = QString::fromUtf8(item.Caption);
            // Qt shows text after a tab as the menu's shortcut column.
            if (!item.ShortCut.empty()) caption += QLatin1Char('\t') + QString::fromUtf8(item.ShortCut);
            if (!item.Items.empty()) {
                QMenu* sub = m.addMenu(caption);
                build(*sub, item.Items);
                continue;
            }
            QAction* a = m.addAction(caption);
            a->setEnabled(item.Enabled);
            // An item is checkable only while it is checked, so unchecked items show no check
            // mark.
            a->setCheckable(item.Checked);
            a->setChecked(item.Checked);
            const int cmd = item.Command;
            connect(a, &QAction::triggered, this, [this, cmd] {
                // Each action runs the item's command, then the view is synced.
                input_->PopupCommand(cmd);
                AfterEvent();
            });
        }
    };
    build(menu, input_->PopupMenu());
    // exec blocks until the menu closes; the menu lives on the stack and goes with it.
    menu.exec(e->globalPos());
}

}  // namespace tazel

namespace tazel {

// Null unless the list exists and is shown.
QWidget* TEditorWidget::CompletionList() const { return completion_ && completion_->isVisible() ? completion_ : nullptr; }

void TEditorWidget::HideCompletion() {
    // The candidates go too, so CompletionKey passes every key on while the list is closed.
    candidates_.reset();
    if (completion_) completion_->hide();
}

void TEditorWidget::UpdateCompletion(bool open) {
    const bool shown = completion_ && completion_->isVisible();
    // open may show the list, while false only refreshes a list already shown. There is no list
    // without a handler or while text is selected.
    if (!OnCompletion || (!open && !shown) || editor_->Selected()) {
        HideCompletion();
        return;
    }
    candidates_ = OnCompletion();
    if (!candidates_) {
        HideCompletion();
        return;
    }
    if (!completion_) {
        // A child of the viewport that never takes the focus: the keys stay
        // with the editor, which hands the list only the ones it uses.
        completion_ = new QListWidget(viewport());
        completion_->setObjectName(QStringLiteral("CompletionList1"));
        completion_->setFocusPolicy(Qt::NoFocus);
        completion_->setSelectionMode(QAbstractItemView::SingleSelection);
        completion_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        completion_->setFrameShape(QFrame::Box);
        connect(completion_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            completion_->setCurrentItem(item);
            AcceptCompletion();
        });
    }
    completion_->clear();
    for (const TCompletionItem& item : candidates_->Items) {
        const QString label = QString::fromStdString(item.Label);
        // Obsolete items are marked after their label and drawn in the disabled text colour.
        auto* row = new QListWidgetItem(item.Obsolete ? label + QString::fromUtf8("  (廃止)") : label, completion_);
        if (item.Obsolete) row->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
    // The first candidate is current, so Enter accepts it straight away.
    completion_->setCurrentRow(0);
    completion_->setFont(font_);
    const QFontMetrics fm(font_);
    int width = 0;
    for (int i = 0; i < completion_->count(); ++i)
        width = std::max(width, fm.horizontalAdvance(completion_->item(i)->text()));
    const int rows = std::min(completion_->count(), 10);
    const int rowHeight = std::max(completion_->sizeHintForRow(0), fm.height());
    // The list is as wide as its widest label plus the frames and 24 pixels, and shows at most 10
    // rows.
    QSize size(width + 2 * completion_->frameWidth() + 24, rows * rowHeight + 2 * completion_->frameWidth());
    QPoint at = caretRect_.bottomLeft() + QPoint(0, 2);
    const QRect area = viewport()->rect();
    // The list goes 2 pixels below the caret, or above it when it would pass the bottom and fits
    // above. With caret top 300, caret bottom 318, height 200 and viewport bottom 400, 520 passes
    // 400, so y becomes 98.
    if (at.y() + size.height() > area.bottom() && caretRect_.top() - size.height() - 2 >= 0)
        at.setY(caretRect_.top() - size.height() - 2);
    // A list past the right edge is shifted left, but never past x 0.
    if (at.x() + size.width() > area.right()) at.setX(std::max(0, area.right() - size.width()));
    completion_->setGeometry(QRect(at, size));
    completion_->show();
    completion_->raise();
}

bool TEditorWidget::CompletionKey(QKeyEvent* e) {
    // Keys reach the list only while it is shown with candidates and without Ctrl or Alt; false
    // leaves the key to the editor.
    if (!completion_ || !completion_->isVisible() || !candidates_) return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int count = completion_->count();
    switch (e->key()) {
    case Qt::Key_Up:
        // Up wraps round: from row 0 of five items, (0 + 5 - 1) % 5 is 4. Down wraps the same way.
        completion_->setCurrentRow((completion_->currentRow() + count - 1) % count);
        return true;
    case Qt::Key_Down:
        completion_->setCurrentRow((completion_->currentRow() + 1) % count);
        return true;
    case Qt::Key_PageUp:
        // Page keys move nine rows and stop at the first or the last row.
        completion_->setCurrentRow(std::max(0, completion_->currentRow() - 9));
        return true;
    case Qt::Key_PageDown:
        completion_->setCurrentRow(std::min(count - 1, completion_->currentRow() + 9));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        AcceptCompletion();
        return true;
    case Qt::Key_Escape:
        HideCompletion();
        return true;
    default:
        return false;
    }
}

void TEditorWidget::AcceptCompletion() {
    if (!candidates_ || !completion_) return;
    const int row = completion_->currentRow();
    if (row < 0 || row >= static_cast<int>(candidates_->Items.size())) return;
    // The item and the word length are copied before HideCompletion resets the candidates they
    // come from.
    const TCompletionItem item = candidates_->Items[static_cast<std::size_t>(row)];
    const auto word = static_cast<int64_t>(candidates_->WordLength);
    HideCompletion();
    TEditor& ed = *editor_;
    // A read-only editor just closes the list and inserts nothing.
    if (ed.ReadOnly()) return;
    // One replacement of the typed part: one undo step.
    const int64_t start = ed.SelStart() - word;
    // The typed word of WordLength bytes before the caret is selected and replaced. With the caret
    // at 50, a 2-byte word, an Insert of 7 bytes and CaretAt 6, bytes 48 to 50 are replaced and
    // the caret goes to 54.
    ed.SetSelStart(start);
    ed.SetSelLength(word);
    ed.SetSelTextBuf(item.Insert);
    ed.SetSelStart(start + static_cast<int64_t>(item.CaretAt));
    AfterEvent();
    // An attribute just written with its quotes offers its values at once
    // (when they are enumerated).
    if (item.CaretAt < item.Insert.size()) UpdateCompletion(true);
}

}  // namespace tazel
