// TDocument: one document open in the main window, with everything the
// window keeps of it: the editor's document (rows, undo history, marks,
// colouring states, wrap options), the colouring set-up of its file type,
// where the caret, selection and scroll stood while another document was
// shown, its path, code and line-end labels, modified flag, read-only mark
// and the file time seen last. TDocumentList holds the open documents in tab
// order; TTazelMain owns it and shows one of them, the current one, in the
// editor control.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "editor/screen_strings.h"
#include "fountain/editor_fountain.h"

namespace tazel {

// The path of a document that has no file.
inline constexpr std::string_view UntitledName = "新規作成";

class TDocument {
public:
    TDocument(std::shared_ptr<TEditorScreenStrings> text, std::shared_ptr<TEditorFountain> fountain)
        : text_(std::move(text)), fountain_(std::move(fountain)) {}
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    TEditorScreenStrings& Text() noexcept { return *text_; }
    const TEditorScreenStrings& Text() const noexcept { return *text_; }
    const std::shared_ptr<TEditorScreenStrings>& SharedText() const noexcept { return text_; }
    TEditorFountain& Fountain() noexcept { return *fountain_; }
    const std::shared_ptr<TEditorFountain>& SharedFountain() const noexcept { return fountain_; }

    bool Untitled() const noexcept { return Path == UntitledName; }
    // The name on its tab, in the title and in the window menu: the file's
    // name, or "新規作成", "新規作成 (2)", ... for untitled documents.
    std::string Name() const;

    std::string Path{UntitledName};
    // Which "新規作成 (n)" an untitled document is (1: plain "新規作成").
    int UntitledNumber = 1;
    // The status bar's code and line-end labels.
    std::string CodeLabel;
    std::string ReturnLabel;
    bool Modified = false;
    // kReadOnlySuffix or empty.
    std::string ReadOnlySuffix;
    // The file's time when it was read or written (the reload check).
    double FileTime = 0;
    // Characters that had no Shift_JIS form when it was opened.
    std::size_t ReplacedOnOpen = 0;
    // Caret, selection and scroll position while the document is not shown.
    TEditorPlace Place;
    // Which of the context menu's bookmarks are set.
    std::array<bool, 10> Bookmarks{};
    // The settings change the document was last brought up to.
    std::uint64_t SettingsApplied = 0;

private:
    std::shared_ptr<TEditorScreenStrings> text_;
    std::shared_ptr<TEditorFountain> fountain_;
};

// What happened to a document, for those that follow the open documents
// (the tab bar, the preview, the recovery journal).
enum class TDocumentEvent {
    Opened,   // added to the list (it may not be current yet)
    Closing,  // taken out of the list, about to be destroyed
    Current,  // became the current document
    Changed,  // its name, path or modified flag changed
};

class TDocumentList {
public:
    using TListener = std::function<void(TDocumentEvent, TDocument&)>;

    TDocumentList() = default;
    TDocumentList(const TDocumentList&) = delete;
    TDocumentList& operator=(const TDocumentList&) = delete;

    std::size_t Count() const noexcept { return docs_.size(); }
    TDocument& At(std::size_t index) const { return *docs_.at(index); }
    TDocument& Current() const { return *docs_.at(current_); }
    std::size_t CurrentIndex() const noexcept { return current_; }
    // The document's place in tab order; Count() when it is not in the list.
    std::size_t IndexOf(const TDocument& doc) const noexcept;
    // Every open document in tab order. `f` must not open or close any.
    void ForEach(const std::function<void(TDocument&)>& f) const {
        for (const auto& d : docs_) f(*d);
    }
    // The open document of the file `path` (the same file by its real path,
    // whatever link or relative form names it); null when none.
    TDocument* FindFile(const std::string& path) const;
    // The lowest "新規作成 (n)" number no open untitled document has.
    int FreeUntitledNumber() const;

    // Listeners are called in the order they were added; the handle
    // removes one.
    int AddListener(TListener listener);
    void RemoveListener(int handle);
    void Notify(TDocumentEvent event, TDocument& doc);

    // For TTazelMain, which keeps the editor showing the current one.
    TDocument& Add(std::unique_ptr<TDocument> doc);
    std::unique_ptr<TDocument> Remove(TDocument& doc);
    void SetCurrentIndex(std::size_t index) noexcept { current_ = index; }

private:
    std::vector<std::unique_ptr<TDocument>> docs_;
    std::size_t current_ = 0;
    std::vector<std::pair<int, TListener>> listeners_;
    int nextHandle_ = 1;
};

}  // namespace tazel
