// The editor control of the main window: the drag-and-drop editor plus the
// document's current search. From the find string and the search options it
// computes the hits of any document line; the find commands, replace and
// the find marks all work from those hits. Searching is bound to one
// document line (a regular expression may also take the line's break) and
// never wraps around the document's ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/awk_str_ex.h"
#include "editor/editor.h"

namespace tazel {

// Search options, a set of these bits. soFuzzy counts only with soRegexp,
// soWholeWord only without it.
enum TExSearchOption : unsigned { soMatchCase = 1, soRegexp = 2, soFuzzy = 4, soWholeWord = 8 };
using TExSearchOptions = unsigned;

// How a search hit is shown: as an ordinary selection, as a selection in the
// hit colours, or as the hit state with a block caret over the hit.
enum class TEditorHitStyle { hsSelect, hsDraw, hsCaret };

// What the search needs from the screen that shows the control (the view
// registers itself). Without one, hits are shown as ordinary selections.
class TEditorExDisplay {
public:
    virtual ~TEditorExDisplay() = default;
    virtual TEditorHitStyle DisplayHitStyle() const = 0;
    // Shows a hit of n bytes that starts at the caret and brings it into view.
    virtual void DisplayHit(int n) = 0;
    // The find string or the options changed: repaint the find marks.
    virtual void FindMarksChanged() = 0;
};

class TEditorEx : public TEditor {
public:
    TEditorEx();
    ~TEditorEx() override;

    // ---- the current search ----
    const std::string& FindString() const noexcept { return findString_; }
    // Stores a different value and repaints the find marks.
    void SetFindString(std::string_view value);
    TExSearchOptions ExSearchOptions() const noexcept { return searchOptions_; }
    // Keeps soRegexp (+ soFuzzy) or soWholeWord, and soMatchCase.
    void SetExSearchOptions(TExSearchOptions value);
    TAWKStrEx& AWKStr() noexcept { return *awk_; }

    // Fills SearchInfoList with the hits of the document line holding `row`
    // and answers their number (none for an empty find string or a row
    // outside the document). A malformed pattern raises ERegExpParser.
    int GetLineHits(int row);
    const TSearchInfoList& SearchInfoList() const noexcept { return hits_; }
    // How many times the hits of a line were worked out, for inspection.
    std::size_t LineSearchCount() const noexcept { return lineSearches_; }

    // Move to and show the next / previous hit from the caret (from the
    // selection's end / start when there is a stream selection). False, with
    // caret and selection untouched, when there is none.
    bool FindNext();
    bool FindPrev();
    // Replaces the shown hit (or selection) by `text`; false when there is
    // none or the control is read-only. With `backward` the caret is left at
    // the start of the new text, so that FindPrev does not find it again.
    bool ReplaceSelection(std::string_view text, bool backward = false);
    // Replaces every hit from the top of the document, the inserted texts
    // never searched again, as one change (one undo step). Answers the
    // number of replacements; 0 for a read-only control.
    int ReplaceAll(std::string_view text, bool inUpdate = false);
    // Decodes escapes (`\n`, `\t`, `\x41`, ...); ERegExpParser on a bad one.
    static std::string UnescapeReplacement(std::string_view text);

    // Runs now and then while FindNext, FindPrev or ReplaceAll go through
    // much text (about every megabyte, also inside one long line), so that
    // the window can let events through; it may raise an exception to stop
    // the search, which then leaves caret, selection and document as they
    // were.
    std::function<void()> OnSearchProgress;
    // Whether one of those searches is running (the progress hook is inside
    // it): hits must not be worked out meanwhile, for painting say.
    bool Searching() const noexcept { return searching_ || loading_; }
    // Marks a file being read for this control in steps that let the
    // window's events through: Searching() holds meanwhile, so input, paint
    // and commands keep out of the document the file will replace.
    class TLoadingScope {
    public:
        explicit TLoadingScope(TEditorEx& e) : ed_(e) { ed_.loading_ = true; }
        ~TLoadingScope() { ed_.loading_ = false; }
        TLoadingScope(const TLoadingScope&) = delete;
        TLoadingScope& operator=(const TLoadingScope&) = delete;

    private:
        TEditorEx& ed_;
    };

    // ---- how hits are shown ----
    void SetDisplay(TEditorExDisplay* display) noexcept { display_ = display; }
    TEditorExDisplay* Display() const noexcept { return display_; }
    TEditorHitStyle HitStyle() const { return display_ ? display_->DisplayHitStyle() : TEditorHitStyle::hsSelect; }
    // Shows a hit of n bytes at the caret and remembers its length.
    void SelectHit(int n);
    int HitLength() const noexcept { return hitLength_; }
    // Turns a shown hit into an ordinary selection (the caret at its end).
    void HitToSelection();

private:
    // The hits of the line of rows firstRow..lastRow; folded text, line and
    // target are kept in buffers of this object to spare allocations on
    // every line. `line` receives the line's text.
    void LineHits(int firstRow, int lastRow, TSearchInfoList& hits, std::string_view& line);
    // The first / last hit of a line that the caret can be put on.
    const TSearchInfo* NextHitInLine(int row, int after);
    const TSearchInfo* PrevHitInLine(int row, int upTo);
    // Whether the caret can be put on the hit (of the line last examined).
    bool Reachable(int lineStartRow, const TSearchInfo& hit);
    void ShowHit(int lineStartRow, const TSearchInfo& hit, bool backward);
    // Row and byte of a 0-based offset within a document line.
    void LinePosition(int lineStartRow, int offset, int& row, int& byte) const;
    void PrepareRegExp();
    // FindString as searched: folded unless soMatchCase.
    const std::string& SearchPattern();
    // Marks a running search and hands the progress hook to the matcher.
    struct TSearchScope {
        explicit TSearchScope(TEditorEx& e);
        ~TSearchScope();
        TEditorEx& ed;
    };
    // Counts the bytes searched and runs the hook every megabyte.
    void Progress(std::size_t bytes);
    void RepaintFindMarks() {
        if (display_) display_->FindMarksChanged();
    }

    std::string findString_;
    TExSearchOptions searchOptions_ = 0;
    std::unique_ptr<TAWKStrEx> awk_;
    TSearchInfoList hits_;
    std::string_view lineView_;  // the line GetLineHits examined last
    TEditorExDisplay* display_ = nullptr;
    int hitLength_ = 0;

    std::string pattern_;
    bool patternValid_ = false;
    // How a line is searched, worked out once per pattern and options.
    enum class TLineMode { Raw, Ascii, Folded };
    TLineMode plainMode_ = TLineMode::Raw;
    const void* analyzedDfa_ = nullptr;  // the compiled pattern the next two describe
    bool regexFold_ = true;
    std::optional<TLineMode> prefixMode_;  // how to look for the literal prefix; none: don't
    std::string line_, target_;
    bool loading_ = false;
    bool searching_ = false;
    std::size_t lineSearches_ = 0;
    std::size_t progressBytes_ = 0;
};

}  // namespace tazel
