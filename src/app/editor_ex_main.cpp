// Binding the editor control to the main window: its fixed properties, the
// settings that reach it, its fountain and its events.
#include "app/editor_ex_main.h"

#include "app/main_settings.h"
#include "editor/editor_parser_factory.h"
#include "editor/wrap_option.h"

namespace tazel {

namespace {

// The document's row states come from the fountain of the current file-type
// set-up. Token queries need a tokenizer the colouring layer does not offer
// yet; without one they find nothing.
class TFountainParserFactory : public TEditorParserFactory {
public:
    explicit TFountainParserFactory(TEditorFountain& fountain) : fountain_(fountain) {}
    std::unique_ptr<TRowParser> CreateRowParser() override { return fountain_.CreateParser(); }
    std::unique_ptr<TEditorTokenizer> CreateTokenizer(bool) override { return nullptr; }

private:
    TEditorFountain& fountain_;
};

}  // namespace

TEditorExMain::TEditorExMain()
    : fountain_(std::make_unique<TEditorFountain>()), editor_(std::make_unique<TEditorEx>()) {
    editor_->SetParserFactory(std::make_shared<TFountainParserFactory>(*fountain_));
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
    // The editor goes first: its document may still ask the fountain for parsers.
    editor_.reset();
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
