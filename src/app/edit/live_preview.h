// The live preview: the current document rendered beside its text by a
// browser engine, unsaved, updated after a pause in typing. Everything but
// the drawing lives here: when to update (TPreviewDebounce), the address the
// page gets so that its relative links reach its folder, the bytes the engine
// is handed (UTF-8 whatever the document's code), the map from source lines
// to elements (and back, for a click in the pane), and the rule for CSS files.
// The pane itself is a TPreviewView; the document is read through
// TPreviewDocument, so that the preview follows whichever document is current.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

// The engine reaches the page and everything it links to through this
// scheme: the page itself and a CSS file being edited come from memory,
// anything else from the disk, read-only, at the same path.
inline constexpr std::string_view kPreviewScheme = "tazel-preview";
// The pause in typing after which the pane is updated.
inline constexpr int kPreviewDelayMs = 300;
// Status bar note for a CSS file with no page of its folder previewed yet.
inline constexpr std::string_view kNoPageForCss =
    "このCSSを使うHTMLページがまだプレビューされていません。同じフォルダーのHTMLページを先にプレビューしてください。";

// One update per pause: a change starts (or prolongs) the wait; the update is
// due `delay` after the last change, and not while the engine is still busy
// with the previous one (it follows once that is done).
class TPreviewDebounce {
public:
    explicit TPreviewDebounce(int delayMs = kPreviewDelayMs) : delay_(delayMs) {}
    void Changed(std::int64_t now);
    // Milliseconds from `now` until the update is due; -1 when none is
    // pending or the engine is busy (LoadFinished tells again).
    std::int64_t WaitFrom(std::int64_t now) const;
    // True, once, when the update is due at `now`.
    bool TakeDue(std::int64_t now);
    bool Pending() const noexcept { return pending_; }
    void LoadStarted() noexcept { loading_ = true; }
    void LoadFinished() noexcept { loading_ = false; }
    bool Loading() const noexcept { return loading_; }
    void Reset() noexcept { pending_ = false; }

private:
    int delay_;
    bool pending_ = false;
    bool loading_ = false;
    std::int64_t last_ = 0;
};

// The address of a file in the preview's scheme ("tazel-preview:/a/b%20c.html").
std::string PreviewAddress(std::string_view absolutePath);
// The path of the page the preview shows for a document: its own path, or,
// for an untitled one, "新規作成" in `defaultFolder`, so that its relative
// links start there. Made absolute and normal.
std::string PreviewPagePath(std::string_view documentPath, std::string_view defaultFolder);
// The folder of the untitled document: the settings' default folder when it
// is on and set, else `home`, else "/".
std::string PreviewDefaultFolder(bool defaultFolderOn, std::string_view defaultFolder, std::string_view home);

enum class TPreviewKind { Html, Xhtml, Svg, Css, Text };
// By the name's extension; an untitled document is HTML.
TPreviewKind PreviewKindOf(std::string_view path);
// The content type the engine is told, with the charset of PreviewBytes.
std::string PreviewContentType(TPreviewKind kind);
// What the engine gets for a text (code page 932): UTF-8 with a byte-order
// mark, which outranks any charset the page declares, so that a Shift_JIS
// page saying "Shift_JIS" and the same page after a code change both show
// the characters the editor shows, extension characters included.
std::string PreviewBytes(std::string_view cp932Text);

// A start tag in the source: the element the engine makes of it is the
// `ordinal`-th of the document's elements named `tag` (lower case), as
// document.getElementsByTagName counts them.
struct TPreviewElement {
    int line = 0;             // 0-based line of the "<"
    std::int64_t offset = 0;  // byte offset of the "<" in the text
    std::string tag;
    int ordinal = 0;
    friend bool operator==(const TPreviewElement&, const TPreviewElement&) = default;
};

// The start tags of an HTML text (code page 932) in source order. Comments,
// doctypes, end tags and the contents of raw-text elements (script, style,
// textarea, title, ...) and of templates make no elements; html, head and
// body count once, however often they are written.
class TPreviewElementMap {
public:
    TPreviewElementMap() = default;
    explicit TPreviewElementMap(std::string_view text);
    const std::vector<TPreviewElement>& Elements() const noexcept { return elements_; }
    // The element for a caret on `line`: the first that starts on it, else
    // the last that starts before it; null before the first.
    const TPreviewElement* AtLine(int line) const;
    // The start tag of the `ordinal`-th element named `tag`; null when the
    // source has none (one the parser made up).
    const TPreviewElement* Find(std::string_view tag, int ordinal) const;

private:
    std::vector<TPreviewElement> elements_;
    std::map<std::string, std::vector<std::size_t>, std::less<>> byTag_;
};

// A file the engine gets from memory instead of the disk.
struct TPreviewResource {
    std::string contentType;
    std::shared_ptr<const std::string> bytes;
};

// What the pane is asked to show.
struct TPreviewPage {
    // Empty: a blank page.
    std::string address;
    // By absolute, normal path.
    std::map<std::string, TPreviewResource, std::less<>> resources;
    // The same page as the one shown: the pane keeps its scroll position.
    bool samePage = false;
};

// The document the preview shows: the current one.
class TPreviewDocument {
public:
    virtual ~TPreviewDocument() = default;
    // The whole text, code page 932, CR LF between lines.
    virtual std::string Text() const = 0;
    // The document's path; UntitledName for a new one.
    virtual std::string Path() const = 0;
    // The folder of an untitled document.
    virtual std::string DefaultFolder() const = 0;
    // The caret's line, 0-based.
    virtual int CaretLine() const = 0;
    // Puts the caret at a byte offset of Text().
    virtual void MoveCaretTo(std::int64_t offset) = 0;
    // A note in the status bar.
    virtual void ShowNote(std::string_view text) = 0;
};

// The pane: the screen side of the preview.
class TPreviewView {
public:
    virtual ~TPreviewView() = default;
    // The first showing starts the engine.
    virtual void SetPaneVisible(bool visible) = 0;
    // Hands the page to the engine without waiting for it; the view calls
    // TLivePreview::LoadFinished when the engine is done with it.
    virtual void LoadPage(std::shared_ptr<const TPreviewPage> page) = 0;
    virtual void ScrollToElement(std::string_view tag, int ordinal) = 0;
    // Calls TLivePreview::TimerFired after `ms` milliseconds (once).
    virtual void StartTimer(int ms) = 0;
    // The pane's width in pixels as the user left it (0: never shown).
    virtual int PaneWidth() const { return 0; }
};

class TLivePreview {
public:
    explicit TLivePreview(TPreviewDocument& document);
    TLivePreview(const TLivePreview&) = delete;
    TLivePreview& operator=(const TLivePreview&) = delete;

    void SetView(TPreviewView* view) noexcept { view_ = view; }
    // Milliseconds of a steady clock; tests set their own.
    void SetClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

    bool Visible() const noexcept { return visible_; }
    // Showing updates the pane at once.
    void SetVisible(bool visible);

    // The document's text changed: an update after the pause.
    void TextChanged();
    // Another document became current, or this one got another name: an
    // update at once, from the top of the page.
    void DocumentChanged();
    // Another document became current (a tab was chosen): the pane shows it
    // once the switch is over, at the next StateChanged.
    void DocumentSwitched() noexcept {
        switched_ = true;
        stale_ = true;
    }
    // After every command and key: another document (switched to, or a new
    // path) is shown from its top; a caret on a line of another element
    // scrolls the pane to it.
    void StateChanged();
    void TimerFired();
    // The engine is done with the last page handed to it.
    void LoadFinished();
    // A click in the pane on the `ordinal`-th element named `tag`: the caret
    // goes to its start tag.
    void ElementClicked(std::string_view tag, int ordinal);

    // The element map of the page last handed to the pane.
    const TPreviewElementMap& ElementMap() const noexcept { return map_; }
    int PaneWidth() const { return view_ ? view_->PaneWidth() : 0; }
    int Updates() const noexcept { return updates_; }

private:
    void Update();
    void ScrollToCaret(bool force);
    void ArmTimer();

    TPreviewDocument& document_;
    TPreviewView* view_ = nullptr;
    std::function<std::int64_t()> clock_;
    TPreviewDebounce debounce_;
    bool visible_ = false;
    bool timerArmed_ = false;
    bool stale_ = true;  // the pane does not show the text as it is
    bool switched_ = false;
    std::string shownPath_;
    std::string shownAddress_;
    TPreviewElementMap map_;
    // The element the pane was last scrolled to (tag empty: none).
    TPreviewElement scrolledTo_;
    int caretLine_ = -1;
    int updates_ = 0;
    // The last HTML page shown from each folder: a CSS file of that folder
    // is shown on it.
    struct TLastPage {
        std::string path;
        std::shared_ptr<const std::string> bytes;
    };
    std::map<std::string, TLastPage, std::less<>> lastPages_;
};

}  // namespace tazel
