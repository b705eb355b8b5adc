// Editor1 of the main window: the editor control TEditorEx with the fountain
// the file-type set-ups work on, seen through TMainEditor.
#pragma once

#include <memory>
#include <optional>

#include "app/html/html_completion.h"
#include "app/html/html_typing.h"
#include "app/main_editor.h"
#include "editor/editor_ex.h"
#include "editor/editor_view.h"

namespace tazel {

class TEditorExMain : public TMainEditor {
public:
    // A control of its own, colouring with the main window's fountain (for
    // work without a screen and for tests).
    TEditorExMain();
    // Binds a control that a widget owns. The widget gives the control its
    // parser factory and paint source: it is to colour with Fountain(). The
    // control and its view must outlive this object.
    TEditorExMain(TEditorEx& control, TEditorView& view);
    ~TEditorExMain() override;

    // The editor control itself, for the commands of the menus.
    TEditorEx& Control() noexcept { return *editor_; }
    TEditorView& View() noexcept { return *view_; }

    std::string GetText() const override { return editor_->Lines().Text(); }
    void SetText(std::string text) override { editor_->Lines().SetText(std::move(text)); }
    std::int64_t GetTextLen() const override { return editor_->GetTextLen(); }
    void Clear() override { editor_->Lines().Clear(); }

    int Row() const override { return editor_->Row(); }
    int Col() const override { return editor_->Col(); }
    int RowToLine(int row) const override { return editor_->RowToLine(row); }
    int ColToLineOffset(int row, int col) const override;
    void SetSelStart(std::int64_t pos) override { editor_->SetSelStart(pos); }
    void SetSelTextBuf(std::string_view text) override { editor_->SetSelTextBuf(text); }
    void SetRowCol(int row, int col) override { editor_->SetRowCol(row, col); }
    int TopRow() const override { return editor_->TopRow(); }
    void SetTopRow(int row) override { editor_->SetTopRow(row); }
    int VisibleRows() const override { return editor_->VisibleRows(); }
    int RowCount() const override { return editor_->RowCount(); }
    bool SelectionMode() const override { return editor_->SelectionMode(); }
    void SetSelectionMode(bool box) override { editor_->SetSelectionMode(box); }
    bool FreeCaret() const override { return editor_->Caret().FreeCaret(); }
    void SetFreeCaret(bool value) override { editor_->Caret().SetFreeCaret(value); }

    bool OverWrite() const override { return editor_->OverWrite(); }
    void SetOverWrite(bool value) override { editor_->SetOverWrite(value); }
    void ClearFindString() override { editor_->SetFindString({}); }
    TEditorFountain& Fountain() override { return *fountain_; }
    const std::shared_ptr<TEditorFountain>& SharedFountain() const noexcept { return fountain_; }
    // A fountain set up as the main window's editor colours, for another document.
    std::shared_ptr<TEditorFountain> NewFountain() const;
    // Shows another document: its rows through the control, its colouring
    // through `fountain`, caret, selection and scroll from `place`.
    void ShowDocument(const std::shared_ptr<TEditorScreenStrings>& text, const std::shared_ptr<TEditorFountain>& fountain,
                      const TEditorPlace& place);
    // The fountain changed: a widget painting the control colours with the
    // new one from now on (set by the window that binds its own control).
    std::function<void(TEditorFountain&)> OnFountainChange;
    void ScrollCaret() override { view_->ScrollCaret(); }
    void SyncView() override { view_->Sync(); }
    void RescanColours() override;
    void ApplySettings(const TMainSettings& settings) override;
    // Only what is drawn (colours, marks, bars, margins): no rewrap.
    void ApplyViewSettings(const TMainSettings& settings);
    // The completion list at the caret (nothing with a selection).
    std::optional<TCompletion> CompletionAtCaret(TCompletionSyntax syntax) const;

private:
    void Bind();
    std::optional<TTypedInsertion> TypedChar(char typed);
    static void BindFountain(TEditorFountain& fountain);

    std::shared_ptr<TEditorFountain> fountain_;
    std::unique_ptr<TEditorEx> ownEditor_;
    std::unique_ptr<TEditorView> ownView_;
    TEditorEx* editor_;
    TEditorView* view_;
    THtmlTypingSwitches typing_;
};

}  // namespace tazel
