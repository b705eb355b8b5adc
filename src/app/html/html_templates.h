// The texts the HTML tag menu puts into the document, without the editor: the
// wrapping rule with its caret placement, the empty elements in HTML and
// XHTML form, the del/ins time stamp, the colour code, the document type
// declarations, the head elements and the base-tag template kept in
// "Tag.ini". Everything here is plain ASCII except what comes from the user
// (the selection, template lines, links), which stays code page 932.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "app/edit/date_time_format.h"

namespace tazel {

class TIniFile;

// What a command puts in place of the selection: the text, and how many
// bytes the caret then moves back from the end of it (0: it stays after it).
struct TTagInsertion {
    std::string Text;
    std::int64_t CaretBack = 0;
    friend bool operator==(const TTagInsertion&, const TTagInsertion&) = default;
};

// start + selection + end. With nothing selected the caret goes back by the
// end's length, between the two tags, ready for typing; with a selection it
// stays after the end tag.
TTagInsertion WrapSelection(std::string_view selection, std::string_view start, std::string_view end);

// For tags whose attributes the user types next (<div >, <span >): the caret
// lands at `caretAt` bytes into `start`, with or without a selection.
TTagInsertion WrapWithCaretInStartTag(std::string_view selection, std::string_view start, std::size_t caretAt,
                                      std::string_view end);

// "<br" + xhtmlEnd + ">" and the like.
std::string EmptyElement(std::string_view name, std::string_view xhtmlEnd);

// "<del datetime=\"yyyy-mm-ddThh:nn:ss+hh:mm\">" / "<ins ...>": the local time
// with the offset of the zone it was read in.
std::string DatedStartTag(std::string_view name, const TLocalTime& t);

// "#RRGGBB" from a colour 0x00BBGGRR.
std::string ColorCode(std::uint32_t bgr);

// The four link-state rules, CR LF between them and none after the last.
std::string PseudoClassTemplate();

// ---------------------------------------------------------------- document type

enum class TDoctype { Strict, Transitional, Frameset };

// The declaration of HTML 4.01 (two lines) or, in XHTML mode, the XML
// declaration and the declaration of XHTML 1.0 (three lines). Every line
// ends with CR LF.
std::string DoctypeDeclaration(TDoctype kind, bool xhtml);

// ---------------------------------------------------------------- base tags

// The template used when "Tag.ini" has none: six lines, each ending with CR LF.
std::string BuiltInBaseTag();

// More lines than this in a hand-edited TagLg are not read: a template is a
// handful of lines, and a stray huge count must not fill the memory.
inline constexpr int kMaxBaseTagLines = 10000;

// The template from "Tag.ini" [BaseTag]: TagLg lines Tag[0] ... each
// followed by CR LF (a missing key gives an empty line), or the built-in
// one when TagLg is below 1 or the file is missing.
std::string ReadBaseTag(const TIniFile& tagIni);

// Writes the template's lines back as the settings dialog does: every line
// as Tag[i] in double quotes, the keys of lines beyond the new count (up to
// `oldCount`) deleted, TagLg = the new count.
void WriteBaseTag(TIniFile& tagIni, const std::vector<std::string>& lines, int oldCount);

// The template split into its lines (without their line ends).
std::vector<std::string> BaseTagLines(std::string_view baseTag);

// template, CR LF, selection, CR LF, CR LF, </body>, CR LF, </html>, CR LF.
// With nothing selected the caret goes to the middle one of the three empty
// lines after the template (22 bytes back).
TTagInsertion BasicTags(std::string_view baseTag, std::string_view selection);

// ---------------------------------------------------------------- head elements

// One head element: its menu item, caption, hint and the text it inserts
// for a selection and an XHTML ending.
struct THeadElement {
    std::string_view Name;
    std::string_view Caption;
    std::string_view Hint;
    TTagInsertion (*Make)(std::string_view selection, std::string_view xhtmlEnd);
};

// The items of "ヘッダ(&H)" that insert a fixed text, in menu order, from
// <title> on (the two file-dialog items come before them).
const std::vector<THeadElement>& HeadElements();

// The external style sheet link with `href` in place of ".css", and the
// external script with `src` between the quotes of src; the caret rules of
// the items that ask for the file.
TTagInsertion StyleSheetLink(std::string_view href, std::string_view xhtmlEnd);
TTagInsertion ScriptLink(std::string_view src, std::string_view selection);

// ---------------------------------------------------------------- HTML5

// The declaration an HTML5 page starts with, followed by CR LF.
std::string Html5Doctype();

// The name a page declares for the code its document is written in, from
// the document's code label: UTF-8 (with or without the mark), Shift_JIS
// (also an untitled document's empty label), EUC-JP, ISO-2022-JP, UTF-16.
std::string_view CharsetNameOfCodeLabel(std::string_view codeLabel);

// A whole HTML5 page: the document type, <html lang="ja">, the head with the
// charset, the viewport and an empty title, and the body holding the
// selection on a line of its own. With nothing selected the caret goes to
// that empty line; with a selection it stays at the end.
TTagInsertion Html5BasicTags(std::string_view charset, std::string_view selection, std::string_view xhtmlEnd);

// One item of "HTML5要素(&E)" (a name "-" is a separator): an element that
// plainly wraps the selection, or one whose text `Make` writes.
struct THtml5Element {
    std::string_view Name, Caption, Hint;
    std::string_view Element;  // <Element>selection</Element>
    TTagInsertion (*Make)(std::string_view selection, std::string_view xhtmlEnd) = nullptr;
};
const std::vector<THtml5Element>& Html5Elements();
TTagInsertion Html5ElementInsertion(const THtml5Element& item, std::string_view selection, std::string_view xhtmlEnd);

}  // namespace tazel
