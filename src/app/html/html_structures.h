// The larger structures of the HTML tag menu, without the editor: image,
// object, applet, plug-in, link, anchor and inline-frame templates with
// their caret places, lists made from lines (and their skeletons), the
// two-by-two table and the table made from CSV text. Every text is ASCII
// except what comes from the user (the selection, links, CSV cells), which
// stays code page 932.
#pragma once

#include <string>
#include <string_view>

#include "app/html/html_templates.h"
#include "app/html/image_size.h"

namespace tazel {

// The indent of lists and the basic table: `tabSpaceCount` blanks when the
// editor indents with blanks (SoftTab), else one TAB.
std::string IndentUnit(bool softTab, int tabSpaceCount);

// Fixed element templates; the caret goes into the first attribute value
// (with or without a selection).
TTagInsertion ImageTemplate(std::string_view xhtmlEnd);                                  // S is dropped
TTagInsertion ObjectTemplate(std::string_view selection);
TTagInsertion AppletTemplate(std::string_view selection, std::string_view xhtmlEnd);
TTagInsertion EmbedTemplate(std::string_view selection, std::string_view xhtmlEnd);
TTagInsertion AnchorHrefTemplate(std::string_view selection);
// XHTML mode writes id beside name and puts the caret into id.
TTagInsertion AnchorNameTemplate(std::string_view selection, bool xhtml);
TTagInsertion IframeTemplate(std::string_view selection);
// " target=\"_blank\"", for typing inside a start tag; the caret after it.
TTagInsertion TargetBlank();

// An image tag for a file: the caret between the two quotes of alt.
TTagInsertion ImageFileTag(std::string_view src, TImageSize size, std::string_view xhtmlEnd);

enum class TListKind { Ul, Ol, Dl };

// Nothing selected: a two-item skeleton, the caret inside the first item
// (the first term of a definition list).
TTagInsertion ListSkeleton(TListKind kind, std::string_view indent);
// Each line of the selection (split at CR LF, CR or LF; a final line end
// adds no line) becomes an item (a definition with an empty term); the
// closing tag ends the text without a line end, the caret after it.
TTagInsertion ListFromLines(TListKind kind, std::string_view selection, std::string_view indent);

// The two-by-two table, the caret inside the first cell.
TTagInsertion BasicTable(std::string_view indent);

// The table made from CSV text (code page 932): quotes are dropped, every
// comma separates cells, an empty cell gets &nbsp;. `cellPerLine` (CSVOn):
// each cell on a line of its own, else a row's cells on one line.
std::string CsvTable(std::string_view csv, bool cellPerLine);

}  // namespace tazel
