// The live preview's logic: debounce, addresses, the engine's bytes, the
// line-to-element map and the controller the pane and the document meet in.
#include "app/edit/live_preview.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "app/edit/preview_commands.h"
#include "app/document.h"
#include "app/path_util.h"
#include "platform/cp932.h"

namespace tazel {

// ---------------------------------------------------------------- debounce

void TPreviewDebounce::Changed(std::int64_t now) {
    // Each change restarts the wait from `now`, so typing without a pause keeps pushing the due
    // time back; the flag stays set until TakeDue or Reset clears it.
    pending_ = true;
    last_ = now;
}

std::int64_t TPreviewDebounce::WaitFrom(std::int64_t now) const {
    if (!pending_ || loading_) return -1;
    // The wait is clamped at zero once the time has passed: with last_ = 1000 and a delay of 300,
    // now = 1200 gives 100 and now = 1400 gives 0 rather than -100.
    return std::max<std::int64_t>(last_ + delay_ - now, 0);
}

bool TPreviewDebounce::TakeDue(std::int64_t now) {
    // Only an exact 0 counts as due: a positive wait (still typing) and -1 (nothing pending, or
    // the engine busy) both give false. Clearing pending_ makes a second call false until the next
    // change.
    if (WaitFrom(now) != 0) return false;
    pending_ = false;
    return true;
}

// ---------------------------------------------------------------- addresses

std::string PreviewAddress(std::string_view absolutePath) {
    // The path keeps its slashes and every other byte outside the unreserved set is encoded, so
    // "/a/b c.html" becomes "tazel-preview:/a/b%20c.html".
    return std::string(kPreviewScheme) + ":" + PercentEncode(absolutePath, "/");
}

std::string PreviewDefaultFolder(bool defaultFolderOn, std::string_view defaultFolder, std::string_view home) {
    // The default folder counts only when it is both switched on and non-empty; an empty HOME
    // falls through to the root.
    if (defaultFolderOn && !defaultFolder.empty()) return std::string(defaultFolder);
    if (!home.empty()) return std::string(home);
    return "/";
}

std::string PreviewPagePath(std::string_view documentPath, std::string_view defaultFolder) {
    namespace fs = std::filesystem;
    // An untitled document gets a made-up name inside the default folder, so relative links in it
    // resolve against that folder.
    fs::path path = documentPath == UntitledName ? fs::path(defaultFolder) / std::string(UntitledName)
                                                 : fs::path(documentPath);
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    // When absolute() fails, the path is kept as it was and is only normalised.
    if (!ec) path = full;
    // lexically_normal drops "." and ".." parts without touching the disk, so "/a/./b/../c.html"
    // becomes "/a/c.html".
    return path.lexically_normal().string();
}

TPreviewKind PreviewKindOf(std::string_view path) {
    if (path == UntitledName) return TPreviewKind::Html;
    // The extension is taken from the file name alone and upper-cased, so ".Html" and ".HTML"
    // match alike.
    const std::string ext = UpperAscii(ExtractFileExt(ExtractFileName(path)));
    // A name without an extension is shown as HTML.
    if (ext == ".HTM" || ext == ".HTML" || ext == ".SHTML" || ext.empty()) return TPreviewKind::Html;
    if (ext == ".XHTML" || ext == ".XHT") return TPreviewKind::Xhtml;
    if (ext == ".SVG") return TPreviewKind::Svg;
    if (ext == ".CSS") return TPreviewKind::Css;
    return TPreviewKind::Text;
}

std::string PreviewContentType(TPreviewKind kind) {
    switch (kind) {
        case TPreviewKind::Html: return "text/html; charset=utf-8";
        case TPreviewKind::Xhtml: return "application/xhtml+xml; charset=utf-8";
        case TPreviewKind::Svg: return "image/svg+xml; charset=utf-8";
        case TPreviewKind::Css: return "text/css; charset=utf-8";
        case TPreviewKind::Text: break;
    }
    return "text/plain; charset=utf-8";
}

std::string PreviewBytes(std::string_view cp932Text) {
    // The text starts with the UTF-8 byte-order mark so that the engine takes the bytes as UTF-8.
    std::string out = "\xEF\xBB\xBF";
    // This is only a reservation, not a bound: a double-byte code page 932 character becomes three
    // UTF-8 bytes, so 1.5 times the size plus the mark covers typical Japanese text.
    out.reserve(cp932Text.size() + cp932Text.size() / 2 + 3);
    std::size_t replaced = 0;
    AppendCp932AsUtf8(out, cp932Text, replaced);
    return out;
}

// ---------------------------------------------------------------- element map

namespace {

// These tests are ASCII-only, so code page 932 lead and trail bytes are never taken for letters or
// spaces, and LowerAscii leaves them unchanged.
bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Elements whose contents the parser takes as text (or, for a template, keeps
// out of the document): no tags are looked for inside them.
bool SkipsContents(std::string_view tag) {
    static constexpr std::string_view kTags[] = {"script",  "style",    "textarea", "title",    "xmp",
                                                 "iframe",  "noembed",  "noframes", "noscript", "template"};
    return std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
}

// The parser makes one of each, whatever the source repeats.
bool IsSingleton(std::string_view tag) { return tag == "html" || tag == "head" || tag == "body"; }

// Where "</tag" starts at or after `from` (any case, followed by a space, "/"
// or ">"); npos when the text has none.
std::size_t FindEndTag(std::string_view t, std::size_t from, std::string_view tag) {
    // Every "</" is tried in turn, with the next search starting after it.
    for (std::size_t i = t.find("</", from); i != std::string_view::npos; i = t.find("</", i + 2)) {
        const std::size_t nameAt = i + 2;
        // If the name no longer fits before the end of the text, no later "</" can fit it either,
        // so the search stops.
        if (nameAt + tag.size() > t.size()) return std::string_view::npos;
        bool same = true;
        // The source is lower-cased byte by byte and compared with `tag`, which must therefore be
        // lower case already.
        for (std::size_t k = 0; k < tag.size() && same; ++k) same = LowerAscii(t[nameAt + k]) == tag[k];
        if (!same) continue;
        const std::size_t after = nameAt + tag.size();
        // The name must end at the end of the text, a space, "/" or ">", so "</styles>" is no
        // match for "style".
        if (after == t.size() || IsHtmlSpace(t[after]) || t[after] == '/' || t[after] == '>') return i;
    }
    return std::string_view::npos;
}

// The end of a tag that starts at `i` (just past its ">"), attribute values
// in quotes taken whole. Code page 932 second bytes are never quotes,
// "=" or ">", so the bytes can be read one at a time.
std::size_t TagEnd(std::string_view t, std::size_t i) {
    // afterEquals records that the last non-space byte was "=", so only a quote right after "="
    // opens a value; a stray quote elsewhere is an ordinary byte.
    bool afterEquals = false;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '>') return i + 1;
        if (afterEquals && (c == '"' || c == '\'')) {
            const std::size_t close = t.find(c, i + 1);
            // A value whose quote never closes takes the rest of the text.
            if (close == std::string_view::npos) return t.size();
            i = close + 1;
            afterEquals = false;
            continue;
        }
        if (c == '=') afterEquals = true;
        else if (!IsHtmlSpace(c)) afterEquals = false;
        ++i;
    }
    return t.size();
}

// Counts the line breaks (CR LF, CR, LF) as the scan moves forward.
class TLineCounter {
public:
    explicit TLineCounter(std::string_view t) : t_(t) {}
    // The counter only moves forward: an offset lower than one already reached returns the current
    // count, so callers must ask in increasing order, as the map's scan does.
    int LineOf(std::size_t offset) {
        for (; pos_ < offset && pos_ < t_.size(); ++pos_) {
            const char c = t_[pos_];
            // A CR is counted only when no LF follows it, so CR LF counts once (at its LF), while
            // a lone CR or LF each count as one break.
            if (c == '\n' || (c == '\r' && (pos_ + 1 >= t_.size() || t_[pos_ + 1] != '\n'))) ++line_;
        }
        return line_;
    }

private:
    std::string_view t_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

}  // namespace

TPreviewElementMap::TPreviewElementMap(std::string_view t) {
    TLineCounter lines(t);
    // The running count per tag name becomes each element's ordinal.
    std::map<std::string, int, std::less<>> counts;
    std::size_t i = 0;
    while ((i = t.find('<', i)) != std::string_view::npos) {
        // A "<" as the last byte cannot start anything.
        if (i + 1 >= t.size()) break;
        const char next = t[i + 1];
        if (t.substr(i, 4) == "<!--") {
            const std::size_t end = t.find("-->", i + 4);
            // An unclosed comment runs to the end of the text, so nothing after it is mapped.
            i = end == std::string_view::npos ? t.size() : end + 3;
            continue;
        }
        // Doctypes, processing instructions and end tags are skipped up to their next ">".
        if (next == '!' || next == '?' || next == '/') {
            const std::size_t end = t.find('>', i + 2);
            i = end == std::string_view::npos ? t.size() : end + 1;
            continue;
        }
        // A "<" not followed by a letter, as in "a < b", is text; the scan moves on one byte.
        if (!IsAsciiAlpha(next)) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::string tag;
        while (j < t.size() && !IsHtmlSpace(t[j]) && t[j] != '/' && t[j] != '>') tag.push_back(LowerAscii(t[j++]));
        const std::size_t start = i;
        // The scan resumes after the tag's ">", with quoted attribute values skipped whole.
        i = TagEnd(t, j);
        int& count = counts[tag];
        // html, head and body enter the map only the first time they occur; since count is
        // incremented only inside this branch, their later copies add nothing and their count
        // stays at 1.
        if (!IsSingleton(tag) || count == 0) {
            byTag_[tag].push_back(elements_.size());
            // The ordinal is the count before the increment: the first "p" gets 0, the second 1.
            // The line counter is asked for offsets in increasing order, as it requires.
            elements_.push_back({lines.LineOf(start), static_cast<std::int64_t>(start), tag, count++});
        }
        if (SkipsContents(tag)) {
            const std::size_t end = FindEndTag(t, i, tag);
            // The scan jumps to the matching "</tag", which the end-tag branch then skips; with no
            // end tag the rest of the text is content and yields no further elements.
            i = end == std::string_view::npos ? t.size() : end;
        } else if (tag == "plaintext") {
            // After a plaintext start tag everything is text, so the scan ends.
            break;
        }
    }
}

const TPreviewElement* TPreviewElementMap::AtLine(int line) const {
    // The elements are in source order, so their lines never decrease and a binary search finds
    // the first element whose line is at least `line`.
    auto it = std::lower_bound(elements_.begin(), elements_.end(), line,
                               [](const TPreviewElement& e, int l) { return e.line < l; });
    if (it != elements_.end() && it->line == line) return &*it;
    if (it == elements_.begin()) return nullptr;
    return &*std::prev(it);
}

const TPreviewElement* TPreviewElementMap::Find(std::string_view tag, int ordinal) const {
    auto it = byTag_.find(tag);
    // A negative ordinal, or one past the count of that tag in the source, gives null.
    if (it == byTag_.end() || ordinal < 0 || static_cast<std::size_t>(ordinal) >= it->second.size()) return nullptr;
    // byTag_ holds indices into elements_, filled together in the constructor.
    return &elements_[it->second[static_cast<std::size_t>(ordinal)]];
}

// ---------------------------------------------------------------- controller

TLivePreview::TLivePreview(TPreviewDocument& document)
    : document_(document), clock_([] {
          // Milliseconds of a steady clock since its epoch; only differences between readings are
          // used, by the debounce.
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {}

void TLivePreview::SetVisible(bool visible) {
    // Setting the same state again does nothing, so the pane is not reloaded.
    if (visible == visible_) return;
    visible_ = visible;
    // Without a view only the flag changes.
    if (view_) view_->SetPaneVisible(visible);
    if (!visible) {
        // Hiding drops any pending update, but stale_ stays set, so showing again brings the pane
        // up to date.
        debounce_.Reset();
        return;
    }
    // The pane kept what it showed while hidden; only a changed text or
    // another document needs a new page.
    if (switched_) {
        switched_ = false;
        DocumentChanged();
    } else if (stale_ || document_.Path() != shownPath_) {
        Update();
    }
}

void TLivePreview::TextChanged() {
    // stale_ is set even while the pane is hidden, so that SetVisible(true) reloads it later.
    stale_ = true;
    if (!visible_) return;
    debounce_.Changed(clock_());
    ArmTimer();
}

void TLivePreview::ArmTimer() {
    // At most one timer is outstanding; TimerFired clears the flag and re-arms when the update is
    // still not due.
    if (timerArmed_ || !view_) return;
    const std::int64_t wait = debounce_.WaitFrom(clock_());
    // With -1, either nothing is pending or the engine is still loading; LoadFinished arms the
    // timer again in the latter case.
    if (wait < 0) return;
    timerArmed_ = true;
    view_->StartTimer(static_cast<int>(wait));
}

void TLivePreview::TimerFired() {
    timerArmed_ = false;
    if (!visible_) return;
    // TakeDue fails when typing went on after the timer was set or when the engine is still
    // loading; ArmTimer then either waits out the rest of the pause or, while loading, leaves it
    // to LoadFinished.
    if (debounce_.TakeDue(clock_()))
        Update();
    else
        ArmTimer();  // typed on since the timer was set: wait for the pause
}

void TLivePreview::LoadFinished() {
    // The engine being free may make a pending update due at once.
    debounce_.LoadFinished();
    if (visible_) ArmTimer();
}

void TLivePreview::DocumentChanged() {
    stale_ = true;
    // From the top of the page, even where two documents share an address
    // (two untitled ones).
    shownPath_.clear();
    // With both cleared, the next Update never sees the same path and address, so samePage is
    // false and the scroll target is forgotten.
    shownAddress_.clear();
    debounce_.Reset();
    // While hidden, stale_ makes SetVisible(true) update later.
    if (visible_) Update();
}

void TLivePreview::StateChanged() {
    if (!visible_) return;
    // A switch flagged by DocumentSwitched, or a new path such as after saving under another name,
    // reloads the page from its top.
    if (switched_ || document_.Path() != shownPath_) {
        switched_ = false;
        DocumentChanged();
        return;
    }
    // Otherwise only a move of the caret to another line can scroll the pane.
    ScrollToCaret(false);
}

void TLivePreview::ScrollToCaret(bool force) {
    if (!view_) return;
    const int line = document_.CaretLine();
    // Nothing happens while the caret stays on the line last seen, unless forced.
    if (line == caretLine_ && !force) return;
    caretLine_ = line;
    const TPreviewElement* e = map_.AtLine(line);
    // No scroll when the line's element is the one already scrolled to, so moving within the lines
    // of one element leaves the pane where the user put it.
    if (!e || (e->tag == scrolledTo_.tag && e->ordinal == scrolledTo_.ordinal)) return;
    scrolledTo_ = *e;
    view_->ScrollToElement(e->tag, e->ordinal);
}

void TLivePreview::ElementClicked(std::string_view tag, int ordinal) {
    const TPreviewElement* e = map_.Find(tag, ordinal);
    if (!e) return;
    // The pane already shows the element: no scroll back to it.
    scrolledTo_ = *e;
    // The offset is a byte offset into the text the map was built from.
    document_.MoveCaretTo(e->offset);
    // Recording the new caret line keeps the next StateChanged from scrolling the pane back.
    caretLine_ = document_.CaretLine();
}

void TLivePreview::Update() {
    // Without a view or while hidden, nothing is loaded and stale_ stays set.
    if (!view_ || !visible_) return;
    stale_ = false;
    // This update covers every change so far, so any pending one is dropped.
    debounce_.Reset();
    const std::string docPath = document_.Path();
    const bool samePath = docPath == shownPath_;
    shownPath_ = docPath;
    const std::string pagePath = PreviewPagePath(docPath, document_.DefaultFolder());
    const std::string folder = ExtractFileDir(pagePath);
    const TPreviewKind kind = PreviewKindOf(docPath);
    const std::string text = document_.Text();
    // The bytes are shared between the page's resources and the folder's last-page record, not
    // copied.
    auto bytes = std::make_shared<const std::string>(PreviewBytes(text));
    auto page = std::make_shared<TPreviewPage>();
    // Only HTML and XHTML pages get a map below; for SVG, CSS and text there is no element to
    // scroll to or click.
    map_ = TPreviewElementMap();
    // A CSS file is shown on the last HTML page previewed from its own folder, with the edited CSS
    // served from memory at its path, so the page's link to it picks up the unsaved text.
    if (kind == TPreviewKind::Css) {
        auto it = lastPages_.find(folder);
        if (it == lastPages_.end()) {
            // Without such a page a note is shown and the address stays empty, which the pane
            // shows as a blank page.
            document_.ShowNote(kNoPageForCss);
        } else {
            page->address = PreviewAddress(it->second.path);
            // The HTML served is that page's text as it was when last previewed.
            page->resources[it->second.path] = {PreviewContentType(TPreviewKind::Html), it->second.bytes};
            page->resources[pagePath] = {PreviewContentType(kind), bytes};
        }
    } else {
        page->address = PreviewAddress(pagePath);
        page->resources[pagePath] = {PreviewContentType(kind), bytes};
        if (kind == TPreviewKind::Html || kind == TPreviewKind::Xhtml) {
            // This page becomes the one that CSS files of its folder are shown on.
            lastPages_[folder] = {pagePath, bytes};
            map_ = TPreviewElementMap(text);
        }
    }
    // The pane keeps its scroll position only for the same document path at the same address.
    page->samePage = samePath && page->address == shownAddress_;
    // For a new page the last scroll target is forgotten, so the next caret move scrolls again.
    if (!page->samePage) scrolledTo_ = {};
    shownAddress_ = page->address;
    ++updates_;
    // Until LoadFinished, the debounce reports no wait, so no new update starts while the engine
    // is busy.
    debounce_.LoadStarted();
    view_->LoadPage(std::move(page));
    // The pane keeps its place across updates; only a move of the caret to
    // another element scrolls it.
    caretLine_ = document_.CaretLine();
}

}  // namespace tazel
