// Token queries by client point through the editor fountain: what the main
// window asks to choose the pointer over addresses and to open them.
#include <gtest/gtest.h>

#include <memory>

#include "editor/editor_view.h"
#include "fountain/editor_view_info.h"

namespace tazel {
namespace {

TEST(ViewTokens, TokenUnderAPointComesFromTheFountain) {
    TViewEditor ed;
    TEditorView& view = ed.View();
    view.Imagebar.SetVisible(false);
    view.SetTextMetrics({16, 0, 8});
    view.SetClientSize(640, 400);
    TEditorFountain fountain;
    ed.SetParserFactory(std::make_shared<TFountainEditorParserFactory>(fountain));
    ed.Lines().SetText("see http://example.jp/ now\r\nmail a@b.jp");
    view.UpdateLayout();
    const auto x = [&](int col) { return view.TextLeft() + col * view.CharWidth() + 1; };
    const auto y = [&](int row) { return view.TextTop() + row * view.RowHeight() + 1; };

    EXPECT_EQ(view.TokenKindAtPos(x(8), y(0)), tkUrl);
    EXPECT_EQ(view.TokenAtPos(x(8), y(0)).Text, "http://example.jp/");
    EXPECT_EQ(view.TokenKindAtPos(x(6), y(1)), tkMail);
    EXPECT_EQ(view.TokenKindAtPos(x(1), y(0)), tkAnk);

    // Beside the text there is no token, though the caret would be clamped there.
    EXPECT_EQ(view.TokenKindAtPos(x(40), y(0)), 0);
    EXPECT_EQ(view.TokenKindAtPos(x(1), y(5)), 0);
    EXPECT_EQ(view.TokenKindAtPos(view.TextLeft() - 2, y(0)), 0);

    view.SelectTokenAtPos(x(8), y(0));
    EXPECT_EQ(ed.SelText(), "http://example.jp/");
    view.SelectTokenAtPos(x(40), y(1));
    EXPECT_EQ(ed.SelText(), "http://example.jp/") << "a point beside the text leaves the selection";
}

}  // namespace
}  // namespace tazel
