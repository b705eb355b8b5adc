// Shared by the paint benchmark and the widget demo: an HTML fountain set-up
// with colours, and a generated page of HTML with Japanese text.
#pragma once

#include <string>

#include "editor/canvas.h"
#include "fountain/editor_fountain.h"
#include "platform/cp932.h"

namespace tazel::bench {

// Each pair becomes one bracket item: text from the left string to the right one takes the item's
// colour. The first pair, > to <, covers the text between tags and has clNone. Comments are green
// and quoted attribute values maroon, with =" and =' listed ahead of the bare quotes.
inline void SetUpHtmlColours(TEditorFountain& f) {
    struct Pair {
        const char* l;
        const char* r;
        TColor color;
    };
    const Pair pairs[] = {{">", "<", clNone},         {"!--", "--", clGreen}, {"=\"", "\"", clMaroon},
                          {"='", "'", clMaroon},      {"\"", "\"", clMaroon}, {"'", "'", clMaroon}};
    for (const Pair& p : pairs) {
        TFountainBracketItem& item = f.Brackets().Add();
        item.SetLeftBracket(p.l);
        item.SetRightBracket(p.r);
        item.ItemColor().SetColor(p.color);
    }
    // The reserved words are lower-case tag and attribute names, drawn blue and bold by the two
    // lines after the loop.
    for (const char* w : {"a", "body", "br", "class", "div", "h1", "head", "href", "html", "img", "li", "meta", "p",
                          "span", "src", "style", "table", "td", "title", "tr", "ul"})
        f.ReserveWordList().Add(w);
    f.Reserve().SetColor(clBlue);
    f.Reserve().SetStyle({fsBold});
    f.Colors().Symbol().SetColor(clNavy);
    f.Colors().Int().SetColor(clPurple);
    f.Colors().DBCS().SetColor(clBlack);
    f.Colors().Url().SetColor(clBlue);
    f.Colors().Url().SetStyle({fsUnderline});
    f.Colors().Select().SetBkColor(clNavy);
    f.Colors().Select().SetColor(clWhite);
}

// `rows` rows of HTML around `width` columns, in code page 932.
inline std::string GenerateHtml(int rows, int width) {
    const char* pieces[] = {"<p class=\"note\">日本語の文章です。", "<a href=\"http://example.jp/\">リンク</a>",
                            "<!-- コメント -->", "<td>12345</td>", "半角ｶﾀｶﾅ and ASCII text ", "<span style='x'>強調</span>",
                            "\t<li>項目</li>"};
    std::string out;
    // Each row starts at piece r % 7 and keeps appending the following pieces until its byte
    // length reaches width, so a row runs to at least width bytes and differs from its neighbours.
    // With width 60, row 0 takes piece 0 (34 bytes in code page 932) and then piece 1 (39 bytes),
    // making 73 bytes before CR LF.
    for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int i = r; static_cast<int>(row.size()) < width; ++i) row += Utf8ToCp932(pieces[i % 7]);
        out += row + "\r\n";
    }
    return out;
}

}  // namespace tazel::bench
