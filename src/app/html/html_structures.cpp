// Lists, tables, links, images and frames of the HTML tag menu.
#include "app/html/html_structures.h"

#include <algorithm>

#include "app/edit/text_operations.h"
#include "platform/text_lines.h"

namespace tazel {

namespace {

// The caret just after the first occurrence of `mark` in `text`.
TTagInsertion CaretAfter(std::string text, std::string_view mark) {
    // With `mark` absent, `at` is npos and the caret stays after the text (0 back).
    const std::size_t at = text.find(mark);
    // The caret goes back over everything after the mark. With nothing selected,
    // AnchorHrefTemplate's text `<a href=""></a>` is 15 bytes and "href=\"" (6 bytes) starts at 3,
    // so back = 15 - 3 - 6 = 6, between the two quotes.
    const std::int64_t back = at == std::string::npos ? 0 : static_cast<std::int64_t>(text.size() - at - mark.size());
    return {std::move(text), back};
}

// Turns a view into a std::string so that it can be joined with string literals by `+`.
std::string Str(std::string_view v) { return std::string(v); }

}  // namespace

// A count out of range is clamped to 1..64 blanks: 0 gives one blank and 200 gives 64.
std::string IndentUnit(bool softTab, int tabSpaceCount) {
    if (!softTab) return "\t";
    return std::string(static_cast<std::size_t>(std::clamp(tabSpaceCount, 1, 64)), ' ');
}

TTagInsertion ImageTemplate(std::string_view xhtmlEnd) {
    // The caret goes after the first `src="`, between its two quotes.
    return CaretAfter("<img src=\"\" width=\"\" height=\"\" alt=\"\"" + Str(xhtmlEnd) + ">", "src=\"");
}

TTagInsertion ObjectTemplate(std::string_view selection) {
    return CaretAfter("<object data=\"\" type=\"\" width=\"\" height=\"\" alt=\"\">" + Str(selection) + "</object>",
                      "data=\"");
}

TTagInsertion AppletTemplate(std::string_view selection, std::string_view xhtmlEnd) {
    return CaretAfter("<applet code=\"\" width=\"\" height=\"\" name=\"\">\r\n<param name=\"\" value=\"\"" +
                          Str(xhtmlEnd) + ">\r\n" + Str(selection) + "\r\n</applet>",
                      "code=\"");
}

TTagInsertion EmbedTemplate(std::string_view selection, std::string_view xhtmlEnd) {
    return CaretAfter("<embed src=\"\" width=\"\" height=\"\"" + Str(xhtmlEnd) + ">\r\n<noembed>\r\n" +
                          Str(selection) + "\r\n</noembed>",
                      "src=\"");
}

TTagInsertion AnchorHrefTemplate(std::string_view selection) {
    return CaretAfter("<a href=\"\">" + Str(selection) + "</a>", "href=\"");
}

TTagInsertion AnchorNameTemplate(std::string_view selection, bool xhtml) {
    // "name=\"" does not contain "id=\"", so the first match is the id attribute and the caret
    // lands between id's quotes.
    if (xhtml) return CaretAfter("<a name=\"\" id=\"\">" + Str(selection) + "</a>", "id=\"");
    return CaretAfter("<a name=\"\">" + Str(selection) + "</a>", "name=\"");
}

TTagInsertion IframeTemplate(std::string_view selection) {
    return CaretAfter("<iframe src=\"\" name=\"\" width=\"\" height=\"\" marginwidth=\"5\" marginheight=\"5\" "
                      "scrolling=\"auto\" frameborder=\"1\" align=\"left\">" +
                          Str(selection) + "</iframe>",
                      "src=\"");
}

// A back of 0 leaves the caret after the inserted attribute.
TTagInsertion TargetBlank() { return {" target=\"_blank\"", 0}; }

TTagInsertion ImageFileTag(std::string_view src, TImageSize size, std::string_view xhtmlEnd) {
    // The caret moves back over ">", the XHTML ending and two more bytes. An empty ending gives 2
    // and a two-byte ending gives 4.
    return {ImageTag(src, size, xhtmlEnd), static_cast<std::int64_t>(xhtmlEnd.size()) + 2};
}

namespace {

std::string_view ListTag(TListKind kind) {
    switch (kind) {
        case TListKind::Ul: return "ul";
        case TListKind::Ol: return "ol";
        case TListKind::Dl: return "dl";
    }
    // This is reached only by a value outside the three enumerators, which is then written as
    // "ul".
    return "ul";
}

// One item: a list item, or a definition with an empty term.
std::string ListItem(TListKind kind, std::string_view indent, std::string_view line) {
    const std::string i(indent);
    // A definition item has an empty term and its text as the definition, and the definition is
    // indented twice.
    if (kind == TListKind::Dl) return i + "<dt></dt>\r\n" + i + i + "<dd>" + Str(line) + "</dd>\r\n";
    return i + "<li>" + Str(line) + "</li>\r\n";
}

}  // namespace

TTagInsertion ListSkeleton(TListKind kind, std::string_view indent) {
    const std::string tag(ListTag(kind));
    const std::string item = ListItem(kind, indent, "");
    // With indent "\t" and Ul, the text is `<ul>\r\n\t<li></li>\r\n\t<li></li>\r\n</ul>` and the
    // caret goes after the first "<li>". For Dl the mark is "<dt>", which puts the caret into the
    // first empty term.
    return CaretAfter("<" + tag + ">\r\n" + item + item + "</" + tag + ">", kind == TListKind::Dl ? "<dt>" : "<li>");
}

TTagInsertion ListFromLines(TListKind kind, std::string_view selection, std::string_view indent) {
    const std::string tag(ListTag(kind));
    std::string text = "<" + tag + ">\r\n";
    // Each line's text goes in unchanged, and no caret back is set.
    for (std::string_view line : SplitLines(selection)) text += ListItem(kind, indent, line);
    text += "</" + tag + ">";
    return {std::move(text), 0};
}

TTagInsertion BasicTable(std::string_view indent) {
    const std::string i(indent);
    // Each row has two empty cells, and the cells are indented twice.
    const std::string row = i + "<tr>\r\n" + i + i + "<td></td>\r\n" + i + i + "<td></td>\r\n" + i + "</tr>\r\n";
    std::string text = "<table border=\"1\" cellspacing=\"1\" cellpadding=\"4\" summary=\"\">\r\n" + row + row;
    text += "</table>";
    // The first "<td>" is in the first row, so the caret goes into the top-left cell.
    return CaretAfter(std::move(text), "<td>");
}

std::string CsvTable(std::string_view csv, bool cellPerLine) {
    // The CSV table indents with fixed TABs and does not use the indent unit.
    const std::string separator = cellPerLine ? "\r\n\t\t" : "";
    std::string text = "<table border=\"1\" cellspacing=\"2\" cellpadding=\"4\" summary=\"\">\r\n";
    for (std::string_view piece : SplitLines(csv)) {
        std::string line(piece);
        // All single and double quotes are removed before the split. A quoted field that holds a
        // comma is therefore still cut at that comma.
        line = ReplaceText(line, "'", "", true, false);
        line = ReplaceText(line, "\"", "", true, false);
        // Each comma closes one cell and opens the next, so "a,b" becomes `a</td><td>b` (with the
        // separator between them in cell-per-line mode).
        line = ReplaceText(line, ",", "</td>" + separator + "<td>", true, false);
        line = "\t<tr>\r\n\t\t<td>" + line + "</td>\r\n\t</tr>";
        // An empty cell is "<td></td>" in both modes, because the separator sits between "</td>"
        // and "<td>". So "a,,b" gets &nbsp; in its middle cell, and an empty line becomes a single
        // &nbsp; cell.
        line = ReplaceText(line, "<td></td>", "<td>&nbsp;</td>", true, false);
        text += line;
        text += "\r\n";
    }
    text += "</table>";
    return text;
}

}  // namespace tazel
