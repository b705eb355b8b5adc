// Binding the editor control to the main window: its fixed properties, the
// settings that reach it, its fountain and its events.
#include "app/editor_ex_main.h"

#include <algorithm>

#include "app/main_settings.h"
#include "app/wrap_progress.h"
#include "fountain/fountain_parser_factory.h"
#include "editor/wrap_option.h"

namespace tazel {

// Makes a control of its own. The fountain is built first because the parser factory made below
// refers to it. editor_ and view_ point into the owned control and view, so the rest of the class
// works the same way as with a bound control.
TEditorExMain::TEditorExMain()
    : fountain_(std::make_shared<TEditorFountain>()),
      ownEditor_(std::make_unique<TEditorEx>()),
      ownView_(std::make_unique<TEditorView>(*ownEditor_)),
      editor_(ownEditor_.get()),
      view_(ownView_.get()) {
    // Only an own control gets its parser factory here; a bound control gets one from its widget.
    // The factory is built over *fountain_, so it must not outlive that fountain.
    editor_->SetParserFactory(std::make_shared<TFountainParserFactory>(*fountain_));
    Bind();
}

// A bound control leaves ownEditor_ and ownView_ empty. ShowDocument and the destructor test them
// to tell the two cases apart.
TEditorExMain::TEditorExMain(TEditorEx& control, TEditorView& view)
    : fountain_(std::make_shared<TEditorFountain>()), editor_(&control), view_(&view) {
    Bind();
}

// Both constructors run this once. It sets the properties that no setting changes, styles the
// fountain, and routes the control's events to this object.
void TEditorExMain::Bind() {
    // The fixed properties of the main window's editor.
    TEditorCaret& c = editor_->Caret();
    c.SetAutoCursor(true);
    c.SetRowSelect(true);
    c.SetSelMove(true);
    c.SetInTab(false);
    c.SetLockScroll(false);
    c.SetTokenEndStop(false);
    c.SetStyle(TEditorCaretStyle::csDefault);
    // A selection is dragged through the desktop's drag and drop, so that
    // it can leave the window for another one or another program.
    c.SetSelDragMode(TDragMode::dmManual);

    TEditorView& v = *view_;
    // A hit found is shown by a block caret over it, from its start.
    v.SetHitStyle(TEditorHitStyle::hsCaret);
    v.Imagebar.SetVisible(true);
    v.Imagebar.SetDigitWidth(7);
    v.Imagebar.SetLeftMargin(1);
    v.Imagebar.SetMarkWidth(0);
    v.Imagebar.SetRightMargin(1);
    // The wrap and hide marks are grey and hidden.
    for (TEditorMark* m : {&v.Marks.WrapMark, &v.Marks.HideMark}) {
        m->SetColor(clGray);
        m->SetVisible(false);
    }
    v.Leftbar.SetColumn(4);
    v.Leftbar.SetEdge(true);
    v.Leftbar.SetLeftMargin(4);
    v.Leftbar.SetRightMargin(4);
    v.Leftbar.SetShowNumber(true);
    v.Leftbar.SetZeroBase(false);
    v.Ruler.SetEdge(true);
    v.Ruler.SetGaugeRange(10);
    v.Speed.SetCaretVerticalAc(2);
    v.Speed.SetInitBracketsFull(false);
    v.Speed.SetPageVerticalRange(2);
    v.Speed.SetPageVerticalRangeAc(2);
    v.ExMarks.Hit.SetBkColor(clYellow);
    v.ExMarks.Hit.SetColor(clNone);
    for (TEditorMark* m : {&v.ExMarks.ParenMark, &v.ExMarks.CurrentLine, &v.ExMarks.DigitLine, &v.ExMarks.ImageLine,
                           &v.ExMarks.Img0Line, &v.ExMarks.Img1Line, &v.ExMarks.Img2Line, &v.ExMarks.Img3Line,
                           &v.ExMarks.Img4Line, &v.ExMarks.Img5Line, &v.ExMarks.EvenLine}) {
        m->SetColor(clGray);
        m->SetVisible(false);
    }
    if (v.VerticalLines.Count() == 0) v.VerticalLines.Add();
    v.VerticalLines[0].SetColor(clBlack);
    v.VerticalLines[0].SetPosition(80);
    v.VerticalLines[0].SetVisible(true);
    BindFountain(*fountain_);

    // Each control event is passed on to this object's own callback, and only when one is set. The
    // lambdas capture this, which is why the destructor clears all four.
    editor_->OnChange = [this](TEditor&) {
        if (OnChange) OnChange();
    };
    editor_->OnSelectionModeChange = [this](TEditor&) {
        if (OnSelectionModeChange) OnSelectionModeChange();
    };
    editor_->OnTopRowChange = [this](TEditor&) {
        if (OnTopRowChange) OnTopRowChange();
    };
    // A typed character may bring extra text to insert; an empty result means nothing is added.
    editor_->OnTypeChar = [this](char typed) { return TypedChar(typed); };
}

// Completion is offered only with no selection. It works on the text before the caret, with the
// caret clamped to the text length. For example, a SelStart of 120 on 100 bytes of text gives all
// 100 bytes.
std::optional<TCompletion> TEditorExMain::CompletionAtCaret(TCompletionSyntax syntax) const {
    if (editor_->Selected()) return std::nullopt;
    const std::string text = editor_->Lines().Text();
    const std::size_t caret = static_cast<std::size_t>(std::min<int64_t>(editor_->SelStart(), text.size()));
    return CompletionAt(std::string_view(text).substr(0, caret), syntax);
}

// Only '>' and '/' can close a tag, and only while at least one end-tag switch is on. Otherwise
// the text is not even read. The text is split at the caret into what comes before and after, and
// both parts go with the switches to EndTagForTyped.
std::optional<TTypedInsertion> TEditorExMain::TypedChar(char typed) {
    if (typed != '>' && typed != '/') return std::nullopt;
    if (!typing_.EndTagOnClose && !typing_.EndTagOnSlash) return std::nullopt;
    const std::string text = editor_->Lines().Text();
    const std::size_t caret = static_cast<std::size_t>(std::min<int64_t>(editor_->SelStart(), text.size()));
    const std::string_view all(text);
    return EndTagForTyped(typed, all.substr(0, caret), all.substr(caret), typing_);
}

// Shared by the main fountain and NewFountain, so every document's colouring starts alike: hits
// are bold black on yellow and selected text is white. The selection background comes from the
// settings in ApplyViewSettings.
void TEditorExMain::BindFountain(TEditorFountain& fountain) {
    TEditorColors& colors = fountain.Colors();
    colors.Hit().SetBkColor(clYellow);
    colors.Hit().SetColor(clBlack);
    colors.Hit().SetStyle({fsBold});
    colors.Select().SetColor(clWhite);
}

std::shared_ptr<TEditorFountain> TEditorExMain::NewFountain() const {
    auto fountain = std::make_shared<TEditorFountain>();
    BindFountain(*fountain);
    return fountain;
}

void TEditorExMain::ShowDocument(const std::shared_ptr<TEditorScreenStrings>& text,
                                 const std::shared_ptr<TEditorFountain>& fountain, const TEditorPlace& place) {
    // The parsers of the new document's colouring come from its own
    // fountain before its rows are asked for anything.
    if (fountain && fountain != fountain_) {
        fountain_ = fountain;
        if (ownEditor_) editor_->SetParserFactory(std::make_shared<TFountainParserFactory>(*fountain_));
        if (OnFountainChange) OnFountainChange(*fountain_);
    }
    // The switch comes after the fountain change, so the new document's rows are coloured by its
    // own fountain.
    editor_->SwitchDocument(text, place);
}

TEditorExMain::~TEditorExMain() {
    // The control may outlive this object when it is bound, so callbacks that capture this are
    // removed first.
    editor_->OnChange = nullptr;
    editor_->OnSelectionModeChange = nullptr;
    editor_->OnTopRowChange = nullptr;
    editor_->OnTypeChar = nullptr;
    // An own control goes before the fountain its document asks for parsers.
    if (ownEditor_) editor_->SetParserFactory(nullptr);
    // The view is released before the control it was built over.
    ownView_.reset();
    ownEditor_.reset();
}

// A negative offset from the control becomes 0, so callers always get a non-negative value.
int TEditorExMain::ColToLineOffset(int row, int col) const {
    int offset = editor_->ColToLineOffset(row, col);
    return offset < 0 ? 0 : offset;
}

void TEditorExMain::ApplySettings(const TMainSettings& s) {
    typing_.EndTagOnClose = s.EndTagOnClose;
    typing_.EndTagOnSlash = s.EndTagOnSlash;
    TEditorCaret& c = editor_->Caret();
    c.SetTabSpaceCount(s.TabCount);
    c.SetFreeCaret(s.FreeCaret);
    c.SetFreeRow(s.FreeRow);
    c.SetAutoIndent(s.AutoIdt);
    c.SetBackSpaceUnIndent(s.SpaceUnIdt);
    c.SetKeepCaret(s.KeepCaret);
    c.SetNextLine(s.NextLine);
    c.SetTabIndent(s.TabIdt);
    c.SetPrevSpaceIndent(s.SpaceIdt);
    c.SetSoftTab(s.SoftTab);
    editor_->SetUndoListMax(s.UndoMax);
    // The order here matters. Wrap is turned off first, the options change inside one update, and
    // wrap is set last. So turning wrap on rewraps only once, with the new options.
    TEditorWrapOption& w = editor_->Document().WrapOption();
    try {
        // One rewrap for all the options changed together, and none when
        // wrap is being switched off.
        if (!s.WordWrap) editor_->Document().SetWordWrap(false);
        w.BeginUpdate();
        w.SetWrapByte(s.WrapByte);
        w.SetFollowPunctuation(s.FPuncOn);
        w.SetFollowRetMark(s.FRetOn);
        w.SetLeading(s.LeadOn);
        w.SetWordBreak(s.WBreakOn);
        w.SetFollowStr(s.FollowStr);
        w.SetLeadStr(s.LeadStr);
        w.SetPunctuationStr(s.PuncStr);
        w.EndUpdate();
        editor_->Document().SetWordWrap(s.WordWrap);
    } catch (const EWrapStopped&) {
        // Escape during the rewrap of a large document: the rows stay as
        // they were, and so does the wrap mode; the rest still applies.
    }
    editor_->SetOverWrite(s.Ins);
    ApplyViewSettings(s);
}

// Only drawing is touched here. The ruler and the left bar share one background and one text
// colour.
void TEditorExMain::ApplyViewSettings(const TMainSettings& s) {
    TEditorView& v = *view_;
    v.SetColor(s.ClBk);
    v.SetFontColor(s.ClFont);
    for (TEditorMark* m : {&v.ExMarks.DBSpaceMark, &v.ExMarks.SpaceMark, &v.ExMarks.TabMark}) m->SetColor(s.ClSp);
    v.ExMarks.FindMark.SetColor(s.ClFind);
    v.Marks.RetMark.SetColor(s.ClRet);
    v.Marks.Underline.SetColor(s.ClUnder);
    v.Marks.EofMark.SetColor(s.ClEOF);
    TEditorColors& colors = fountain_->Colors();
    colors.Mail().SetColor(s.ClMail);
    colors.Url().SetColor(s.ClURI);
    colors.Select().SetBkColor(s.ClSelBk);
    v.Ruler.SetBkColor(s.ClRulerBk);
    v.Leftbar.SetBkColor(s.ClRulerBk);
    v.Ruler.SetColor(s.ClRuler);
    v.Leftbar.SetColor(s.ClRuler);
    v.Ruler.SetMarkColor(s.ClRulerMk);
    v.Leftbar.SetVisible(s.LeftBar);
    v.Ruler.SetVisible(s.Ruler);
    v.Margin.SetTop(s.MgnTop);
    v.Margin.SetLeft(s.MgnLeft);
    v.Margin.SetLine(s.MgnLine);
    v.Margin.SetCharacter(s.MgnChr);
    v.ExMarks.DBSpaceMark.SetVisible(s.MkDBSp);
    v.ExMarks.FindMark.SetVisible(s.MkFind);
    v.ExMarks.SpaceMark.SetVisible(s.MkSp);
    v.ExMarks.TabMark.SetVisible(s.MkTab);
    v.Marks.RetMark.SetVisible(s.MkRet);
    v.Marks.EofMark.SetVisible(s.MkEOF);
    v.Marks.Underline.SetVisible(s.MkUnder);
    v.Leftbar.SetZeroLead(s.ZeroLead);
    // NumMode numbers the left bar by line, otherwise by row.
    v.Leftbar.SetShowNumberMode(s.NumMode ? TShowNumberMode::nmLine : TShowNumberMode::nmRow);
    // Vertical line 0 stands at the wrap width.
    if (v.VerticalLines.Count() == 0) v.VerticalLines.Add();
    TVerticalLine& line = v.VerticalLines[0];
    line.SetVisible(s.VerLine);
    line.SetColor(s.VerLineColor);
    // The line follows the current wrap byte; for example, a wrap byte of 72 puts it at column 72.
    line.SetPosition(editor_->Document().WrapOption().WrapByte());
    // Mail and URL colouring are always on and control codes always off, whatever the settings
    // say.
    fountain_->SetMail(true);
    fountain_->SetUrl(true);
    fountain_->SetControlCode(false);
}

void TEditorExMain::RescanColours() {
    // The colouring states are rebuilt first, and then the whole view is repainted with them.
    editor_->Document().InitStates();
    view_->InvalidateAll();
}

}  // namespace tazel
