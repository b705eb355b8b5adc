// Binding the editor control to the main window: its fixed properties, the
// settings that reach it, its fountain and its events.
#include "app/editor_ex_main.h"

#include "app/main_settings.h"
#include "fountain/fountain_parser_factory.h"
#include "editor/wrap_option.h"

namespace tazel {

TEditorExMain::TEditorExMain()
    : fountain_(std::make_unique<TEditorFountain>()),
      ownEditor_(std::make_unique<TEditorEx>()),
      editor_(ownEditor_.get()) {
    editor_->SetParserFactory(std::make_shared<TFountainParserFactory>(*fountain_));
    Bind();
}

TEditorExMain::TEditorExMain(TEditorEx& control)
    : fountain_(std::make_unique<TEditorFountain>()), editor_(&control) {
    Bind();
}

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
    editor_->OnChange = [this](TEditor&) {
        if (OnChange) OnChange();
    };
    editor_->OnSelectionModeChange = [this](TEditor&) {
        if (OnSelectionModeChange) OnSelectionModeChange();
    };
    editor_->OnTopRowChange = [this](TEditor&) {
        if (OnTopRowChange) OnTopRowChange();
    };
}

TEditorExMain::~TEditorExMain() {
    editor_->OnChange = nullptr;
    editor_->OnSelectionModeChange = nullptr;
    editor_->OnTopRowChange = nullptr;
    // An own control goes before the fountain its document asks for parsers.
    if (ownEditor_) editor_->SetParserFactory(nullptr);
    ownEditor_.reset();
}

int TEditorExMain::ColToLineOffset(int row, int col) const {
    int offset = editor_->ColToLineOffset(row, col);
    return offset < 0 ? 0 : offset;
}

void TEditorExMain::ApplySettings(const TMainSettings& s) {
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
    TEditorWrapOption& w = editor_->Document().WrapOption();
    w.SetWrapByte(s.WrapByte);
    w.SetFollowPunctuation(s.FPuncOn);
    w.SetFollowRetMark(s.FRetOn);
    w.SetLeading(s.LeadOn);
    w.SetWordBreak(s.WBreakOn);
    w.SetFollowStr(s.FollowStr);
    w.SetLeadStr(s.LeadStr);
    w.SetPunctuationStr(s.PuncStr);
    editor_->Document().SetWordWrap(s.WordWrap);
    editor_->SetOverWrite(s.Ins);
}

}  // namespace tazel
