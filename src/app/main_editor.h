// What the main window needs of its editor control Editor1: the whole text,
// its length, the caret and its position in lines, inserting at the
// selection, the overwrite mode, the find string, the fountain, and the
// settings that reach the control. The control adapter implements it on the
// full editor; TDocumentEditor implements it on the document alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "editor/screen_strings.h"
#include "fountain/editor_fountain.h"

namespace tazel {

struct TMainSettings;

class TMainEditor {
public:
    virtual ~TMainEditor() = default;

    // Lines.Text (CR LF after each line but the last, as the document gives it).
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string text) = 0;
    // Bytes of the whole text, without building it.
    virtual std::int64_t GetTextLen() const = 0;
    virtual void Clear() = 0;

    virtual int Row() const = 0;
    virtual int Col() const = 0;
    virtual int RowToLine(int row) const = 0;
    // Byte offset of (row, col) within its document line.
    virtual int ColToLineOffset(int row, int col) const = 0;
    virtual void SetSelStart(std::int64_t pos) = 0;
    // Replaces the selection by `text` (code page 932), or inserts it at the caret.
    virtual void SetSelTextBuf(std::string_view text) = 0;

    virtual bool OverWrite() const = 0;
    virtual void SetOverWrite(bool value) = 0;
    // Forgets the find string and its highlighting.
    virtual void ClearFindString() = 0;
    virtual TEditorFountain& Fountain() = 0;
    // Pushes every setting the control has a property for.
    virtual void ApplySettings(const TMainSettings& settings) = 0;

    // Raised on every edit of the text (the control's OnChange).
    std::function<void()> OnChange;
};

// The main window's editor on a document without a screen: no wrap by width,
// the caret counted in bytes, the selection always empty. It stands in until
// the full control is bound to the main window.
class TDocumentEditor : public TMainEditor {
public:
    TDocumentEditor();

    std::string GetText() const override { return doc_.GetText(); }
    void SetText(std::string text) override;
    std::int64_t GetTextLen() const override { return doc_.GetTextLen(); }
    void Clear() override;

    int Row() const override { return row_; }
    int Col() const override { return col_; }
    int RowToLine(int row) const override { return doc_.RowToLine(row); }
    int ColToLineOffset(int row, int col) const override;
    void SetSelStart(std::int64_t pos) override;
    void SetSelTextBuf(std::string_view text) override;
    void SetRowCol(int row, int col);

    bool OverWrite() const override { return overWrite_; }
    void SetOverWrite(bool value) override { overWrite_ = value; }
    void ClearFindString() override { findString_.clear(); }
    const std::string& FindString() const noexcept { return findString_; }
    void SetFindString(std::string s) { findString_ = std::move(s); }
    TEditorFountain& Fountain() override { return fountain_; }
    void ApplySettings(const TMainSettings& settings) override;

    TEditorScreenStrings& Document() noexcept { return doc_; }

private:
    void Changed();

    TEditorScreenStrings doc_;
    TEditorFountain fountain_;
    int row_ = 0;
    int col_ = 0;
    bool overWrite_ = false;
    std::string findString_;
};

}  // namespace tazel
