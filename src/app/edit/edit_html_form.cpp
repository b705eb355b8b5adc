// The tag-removal dialog and its removal steps.
#include "app/edit/edit_html_form.h"

#include "app/edit/edit_conversions.h"
#include "app/main_settings.h"
#include "editor/editor.h"
#include "platform/ini_file.h"

namespace tazel {

namespace {

// Where to look again after a change at `at`: a marker may now be made of
// bytes before and after the change.
std::size_t Back(std::size_t at, std::string_view marker) { return at > marker.size() ? at - marker.size() : 0; }

// Removes every block from `start` through `end`, always the first one
// left; false (the step stops) when a start has no end marker after it.
bool RemoveBlocks(std::string& t, std::string_view start, std::string_view end) {
    // Each search for an end marker starts from `from`, not from the start marker. An end found
    // before the start counts as a missing end.
    std::size_t from = 0;
    for (;;) {
        const std::size_t s = t.find(start, from);
        if (s == std::string::npos) return true;
        const std::size_t e = t.find(end, from);
        if (e == std::string::npos || e < s) return false;
        t.erase(s, e + end.size() - s);
        // Searching resumes a little before the cut, since bytes on either side of it can now join
        // into a new marker.
        from = Back(s, end.size() > start.size() ? end : start);
    }
}

void Images(std::string& t, bool commentOut) {
    std::size_t from = 0;
    for (;;) {
        // Works on the lower-cased text that RunBtn1Click passes in; "<IMG" matches only after
        // that pass.
        const std::size_t s = t.find("<img", from);
        if (s == std::string::npos) return;
        const std::size_t gt = t.find('>', s);
        if (gt == std::string::npos) return;
        if (commentOut) {
            // "--" is inserted before ">" first, so `s` still points at "<" for the second
            // insertion. "<img a>" becomes "<!--img a-->", and the search resumes at "img".
            t.insert(gt, "--");
            t.insert(s + 1, "!--");
            from = s + 4;
        } else {
            t.erase(s, gt + 1 - s);
            // A removed tag leaves no text behind, so searching resumes just before where it
            // stood.
            from = Back(s, "<img");
        }
    }
}

void KeepAddresses(std::string& t, std::string_view scheme) {
    // Needs the quoted form that QuoteAttributeValues gives "<a href=...>".
    const std::string opening = "<a href=\"" + std::string(scheme);
    std::size_t from = 0;
    for (;;) {
        const std::size_t s = t.find(opening, from);
        if (s == std::string::npos) return;
        // 9 is the length of `<a href="`.
        const std::size_t value = s + 9;  // after the opening quote
        const std::size_t close = t.find('"', value);
        if (close == std::string::npos) return;
        t.insert(close, "]<");
        t.insert(value, ">[");
        from = value;
    }
}

std::string AllTags(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    std::size_t pos = 0;
    for (;;) {
        // Drops every "<...>" span and keeps the text between spans.
        const std::size_t lt = t.find('<', pos);
        if (lt == std::string_view::npos) break;
        const std::size_t gt = t.find('>', lt);
        if (gt == std::string_view::npos) break;  // the rest stays, "<" and all
        out.append(t.substr(pos, lt - pos));
        pos = gt + 1;
    }
    out.append(t.substr(pos));
    return out;
}

}  // namespace

// The markers of the failed kind go on a second line under the warning.
std::string TagRemovalWarning(std::string_view markers) {
    return "一部のタグを正しく削除できなかった可能性があります。\n" + std::string(markers);
}

std::string RemoveHtmlTags(std::string_view text, const TTagRemovalOptions& o,
                           const std::function<void(std::string_view markers)>& warn) {
    std::string t(text);
    struct Block {
        bool on;
        std::string_view start, end, markers;
    };
    // Scripts, styles and comments are removed in this order, before images are handled. A
    // commented-out image is therefore not removed again as a comment.
    const Block blocks[] = {
        {o.Scripts, "<script", "</script>", "<script></script>"},
        {o.Styles, "<style", "</style>", "<style></style>"},
        {o.Comments, "<!--", "-->", "<!-- -->"},
    };
    // Each checked kind that hits a start marker without its end calls `warn` with that kind's
    // markers. The later kinds are still processed.
    for (const Block& b : blocks)
        if (b.on && !RemoveBlocks(t, b.start, b.end) && warn) warn(b.markers);
    if (o.Images) Images(t, o.CommentImagesOut);
    // The brackets only make sense when the tags around them go.
    if (o.KeepAddresses && o.AllTags) {
        KeepAddresses(t, "http://");
        KeepAddresses(t, "ftp://");
    }
    // With AllTags the spans are removed last, after the address brackets are in place.
    if (o.AllTags) return AllTags(t);
    return t;
}

// The dialog opens 150 pixels right of and below the main window's corner.
TEditHtmlForm1::TEditHtmlForm1(MainHost& host, TEditor& editor, TMainSettings& settings, std::string settingsFile,
                               const TWindowBounds& mainBounds)
    : Left(mainBounds.left + 150),
      Top(mainBounds.top + 150),
      host_(host),
      editor_(editor),
      settings_(settings),
      settingsFile_(std::move(settingsFile)) {
    // The check boxes take the saved settings in the order Scripts, Styles, Comments, Images,
    // CommentImagesOut, KeepAddresses, AllTags. RunBtn1Click writes them back in the same order.
    Boxes = {settings.DelSpt, settings.DelSyl, settings.DelCom, settings.DelIm1,
             settings.DelIm2, settings.DelAn2, settings.DelOth};
}

// Checks every box except commenting out images and keeping addresses.
void TEditHtmlForm1::AllOnBtnClick() { Boxes = {true, true, true, true, false, false, true}; }

void TEditHtmlForm1::AllOffBtnClick() { Boxes = {}; }

TModalResult TEditHtmlForm1::RunBtn1Click() {
    // Clearing the selection makes the later SelectAll and replace act on a stream, not a box.
    editor_.SetSelLength(0);
    const std::string before = editor_.Lines().Text();
    // Values are quoted and tags lower-cased first, so that the searches for "<img", "<script" and
    // `<a href="` match any case and unquoted links.
    std::string text = HtmlTagCase(QuoteAttributeValues(before), true);
    text = RemoveHtmlTags(text, Boxes, [this](std::string_view markers) {
        host_.Beep(TBeepKind::Exclamation);
        host_.MessageBox({TMsgDlgType::mtWarning, TagRemovalWarning(markers), mbOK});
    });
    // The editor is replaced only when the text changed. If nothing was removed, the quoting and
    // case changes are not kept either.
    if (text != before) {
        // The whole text in one replacement. Cancelling the selection above
        // has left box mode, as it does in the editor.
        editor_.Lines().BeginUpdate();
        try {
            editor_.SelectAll();
            editor_.SetSelTextBuf(text);
        } catch (...) {
            editor_.Lines().EndUpdate();
            throw;
        }
        editor_.Lines().EndUpdate();
    }

    // The check boxes are saved to the settings and the ini file, whether or not the text changed.
    settings_.DelSpt = Boxes.Scripts;
    settings_.DelSyl = Boxes.Styles;
    settings_.DelCom = Boxes.Comments;
    settings_.DelIm1 = Boxes.Images;
    settings_.DelIm2 = Boxes.CommentImagesOut;
    settings_.DelAn2 = Boxes.KeepAddresses;
    settings_.DelOth = Boxes.AllTags;
    TIniFile ini(settingsFile_);
    const std::pair<const char*, bool> keys[] = {
        {"DelSpt", Boxes.Scripts}, {"DelSyl", Boxes.Styles},           {"DelCom", Boxes.Comments},
        {"DelIm1", Boxes.Images},  {"DelIm2", Boxes.CommentImagesOut}, {"DelAn2", Boxes.KeepAddresses},
        {"DelOth", Boxes.AllTags}};
    // Writes each key to the "Html" section of the main settings file.
    for (const auto& [key, value] : keys) ini.WriteBool("Html", key, value);
    return TModalResult::mrOk;
}

}  // namespace tazel
