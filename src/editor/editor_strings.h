// `Lines`: the document seen as a list of document lines (the rows of a
// wrapped line joined), through which the main window sets, gets and loads
// the text and scripts add, insert, replace and delete whole lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/screen_strings.h"

namespace tazel {

class TEditorStrings {
public:
    // `editor` is the control the lines belong to; it may be null for a
    // document used without a control (tools, tests).
    explicit TEditorStrings(TEditorScreenStrings& doc, TAttachedEditor* editor = nullptr)
        : doc_(&doc), editor_(editor) {}

    // After the control switched to another document.
    void SetDocument(TEditorScreenStrings& doc) noexcept { doc_ = &doc; }
    TEditorScreenStrings& Document() const noexcept { return *doc_; }

    int Count() const { return doc_->LineCount(); }
    std::string Get(int i) const;
    void Put(int i, std::string_view s);
    int Add(std::string_view s);
    void Insert(int i, std::string_view s);
    void Delete(int i);
    void Clear() { doc_->Clear(); }

    std::string Text() const { return doc_->GetText(); }
    // Takes the value; pass an rvalue to spare a copy of a large text.
    void SetText(std::string value);
    // In steps that may raise to stop, leaving the text as it was
    // (TEditorScreenStrings::SetTextRows).
    void SetText(std::string value, const TEditorScreenStrings::TTextStep& step);
    void Assign(const TEditorStrings& other);
    void Assign(const TheStringList& other);

    void BeginUpdate();
    void EndUpdate();

    // Reads the file's bytes as they are (no code conversion).
    void LoadFromFile(const std::string& fileName);

private:
    void RowsOfLine(int i, int& first, int& count) const;
    void CaretAfter(int row, std::size_t len);
    void CaretToLastLine();
    int DisplayWidth(std::string_view row, std::size_t bytes) const;
    void CancelSelection();
    template <class F>
    void WithHiddenCaret(F&& f);
    template <class F>
    void InUpdate(F&& f);

    TEditorScreenStrings* doc_;
    TAttachedEditor* editor_;
    int updateCount_ = 0;
};

}  // namespace tazel
