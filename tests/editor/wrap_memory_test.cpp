// Rebuilding every row without copying the text: the row store's Rebuild
// (its refusals leave the rows as they were, and blocks no row uses are let
// go), rewraps that cut rows where they lie in the loaded text, edited or
// reordered rows that must be copied before their old items go, and text
// taken in with word wrap on, which is cut at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/editor_strings.h"
#include "editor/screen_strings.h"
#include "fake_editor.h"

namespace tazel {
namespace {

using test::FakeEditor;
using test::RowsOf;
using Rows = std::vector<std::string>;

// ---- the row store ----

std::vector<std::string> TextsOf(const detail::RowStore& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size(); ++i) out.emplace_back(s[i].Text());
    return out;
}

struct StoreSnapshot {
    std::vector<std::string> texts;
    uint64_t bytes;
    std::size_t breaks, lineEnds, blocks;
    bool operator==(const StoreSnapshot&) const = default;
};

StoreSnapshot Snap(const detail::RowStore& s) {
    return {TextsOf(s), s.TextBytes(), s.BreakRows(), s.LineEnds(), s.KeptBlocks()};
}

TEST(RowStoreRebuild, RefusalsLeaveTheRowsAsTheyWere) {
    const std::string outside = "not kept";
    struct Case {
        const char* name;
        std::size_t announced;
        std::function<void(detail::RowFiller&, const detail::RowStore&)> fill;
        bool logicError;
    };
    const std::vector<Case> cases = {
        {"fewer rows than announced", 3,
         [](detail::RowFiller& f, const detail::RowStore& s) { f.Add(s[0].Text(), 0, 0); }, true},
        {"more rows than announced", 1,
         [](detail::RowFiller& f, const detail::RowStore& s) {
             f.Add(s[0].Text(), 0, 0);
             f.Add(s[1].Text(), 0, 0);
         },
         true},
        {"a row outside every kept block", 2,
         [&outside](detail::RowFiller& f, const detail::RowStore& s) {
             f.Add(s[0].Text(), 0, 0);
             f.Add(outside, 0, 0);
         },
         true},
        // A row that starts inside a block but runs past its end.
        {"a row running past its block", 1,
         [](detail::RowFiller& f, const detail::RowStore& s) {
             const std::string_view last = s[2].Text();
             f.Add(std::string_view(last.data(), last.size() + 2), 0, 0);
         },
         true},
        {"the fill throws", 2,
         [](detail::RowFiller& f, const detail::RowStore& s) {
             f.Add(s[0].Text(), 0, 0);
             throw std::runtime_error("stop");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::RowStore store;
        store.Build(std::make_unique<std::string>("one\r\ntwo\r\nthree"));
        const StoreSnapshot before = Snap(store);
        const auto run = [&] { store.Rebuild(c.announced, 1, nullptr, [&](detail::RowFiller& f) { c.fill(f, store); }); };
        if (c.logicError) EXPECT_THROW(run(), std::logic_error);
        else EXPECT_THROW(run(), std::runtime_error);
        EXPECT_EQ(Snap(store), before);
    }
}

TEST(RowStoreRebuild, KeepsOnlyTheBlocksTheNewRowsUse) {
    detail::RowStore store;
    store.Build(std::make_unique<std::string>("abcdef\r\nghi\r\n"));
    ASSERT_EQ(store.KeptBlocks(), 1u);
    const std::string_view old0 = store[0].Text();

    // Rows from the old block and from a new one: both stay.
    auto fresh = std::make_unique<std::string>("XYZ");
    const std::string_view xyz = *fresh;
    store.Rebuild(3, 2, std::move(fresh), [&](detail::RowFiller& f) {
        f.Add(old0.substr(0, 3), detail::RowStore::kWrapped, 0);
        f.Add(old0.substr(3), 0, 7u << 16);
        f.Add(xyz, 2, 0);
    });
    EXPECT_EQ(TextsOf(store), (std::vector<std::string>{"abc", "def", "XYZ"}));
    EXPECT_EQ(store.KeptBlocks(), 2u);
    EXPECT_EQ(store.TextBytes(), 9u);
    EXPECT_EQ(store.BreakRows(), 1u);
    ASSERT_EQ(store.LineEnds(), 2u);
    EXPECT_EQ(store.LineEndAt(0), 2u);
    EXPECT_EQ(store.LineEndAt(1), 3u);
    EXPECT_EQ(store[1].extra, 7u << 16);

    // Only the new block's text is left: the file's block goes.
    store.Rebuild(2, 2, nullptr, [&](detail::RowFiller& f) {
        f.Add(xyz.substr(0, 1), 0, 0);
        f.Add({}, 0, 0);
    });
    EXPECT_EQ(TextsOf(store), (std::vector<std::string>{"X", ""}));
    EXPECT_EQ(store.KeptBlocks(), 1u);

    // Empty rows point nowhere: no block is needed for them.
    store.Rebuild(1, 1, nullptr, [&](detail::RowFiller& f) { f.Add({}, 0, 0); });
    EXPECT_EQ(store.KeptBlocks(), 0u);
    EXPECT_EQ(store.size(), 1u);
}

// ---- the document ----

class WrapMemoryTest : public ::testing::Test {
protected:
    WrapMemoryTest() {
        doc.AttachEditor(ed);
        doc.WrapOption().SetWrapByte(20);
    }
    // Rows of the same text wrapped in a document of its own, wrap switched
    // on after loading.
    Rows FreshRows(const std::string& text) {
        TEditorScreenStrings fresh;
        FakeEditor fed;
        fresh.AttachEditor(fed);
        TEditorStrings freshLines(fresh, &fed);
        fresh.WrapOption().Assign(doc.WrapOption());
        freshLines.SetText(text);
        fresh.SetWordWrap(doc.WordWrap());
        return RowsOf(fresh);
    }
    TEditorScreenStrings doc;
    FakeEditor ed;
    TEditorStrings lines{doc, &ed};
};

// The text as the list gives it back: every break as CR LF.
std::string CrLf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

const std::string kA30(30, 'a');
const std::string kB45 = std::string(45, 'b');

TEST_F(WrapMemoryTest, RewrapsCutTheLoadedTextWhereItLies) {
    const std::string text = "short\r\n" + kA30 + "\r\n" + kB45 + "\r\nend";
    lines.SetText(text);
    ASSERT_EQ(doc.Count(), 4);
    std::vector<const char*> starts;
    for (int r = 0; r < 4; ++r) starts.push_back(doc.RowText(r).data());

    doc.SetWordWrap(true);
    ASSERT_EQ(RowsOf(doc), FreshRows(text));
    for (int line = 0; line < 4; ++line) {
        SCOPED_TRACE(line);
        const int first = doc.LineToRow(line);
        EXPECT_EQ(doc.RowText(first).data(), starts[static_cast<std::size_t>(line)]);
        // The rows of a line follow each other in the same bytes.
        for (int r = first; r + 1 <= doc.LineEndRow(first); ++r)
            EXPECT_EQ(doc.RowText(r).data() + doc.RowText(r).size(), doc.RowText(r + 1).data());
    }
    // Another width and back to no wrap: still the same bytes.
    doc.WrapOption().SetWrapByte(25);
    EXPECT_EQ(RowsOf(doc), FreshRows(text));
    EXPECT_EQ(doc.RowText(doc.LineToRow(2)).data(), starts[2]);
    doc.SetWordWrap(false);
    EXPECT_EQ(RowsOf(doc), FreshRows(text));
    for (int r = 0; r < 4; ++r) EXPECT_EQ(doc.RowText(r).data(), starts[static_cast<std::size_t>(r)]);
    EXPECT_EQ(lines.Text(), text);
}

TEST_F(WrapMemoryTest, EditedAndReorderedRowsSurviveEveryRewrap) {
    // Edited rows own their bytes and go with their old items; rows swapped
    // inside a wrapped line no longer lie end to end. Both must be copied
    // before the old rows go (the sanitizers see a row left pointing into
    // freed bytes).
    lines.SetText("keep\r\n" + kA30 + "\r\n" + kB45 + "\r\ntail");
    doc.SetWordWrap(true);
    ASSERT_EQ(RowsOf(doc), (Rows{"keep|B", std::string(20, 'a') + "|W", std::string(10, 'a') + "|B",
                                 std::string(20, 'b') + "|W", std::string(20, 'b') + "|W", "bbbbb|B", "tail|E"}));
    doc.ReplaceRows(1, 2, "x" + kA30 + "\r\n");  // an edited wrapped line
    doc.ReplaceRows(0, 1, "KEEP\r\n");           // an edited single row
    const int bLine = doc.LineToRow(2);
    doc.Exchange(bLine, bLine + 1);  // same length: the text reads "b" all the same
    doc.Put(bLine + 2, "ccccc");     // the end of the b line, owned
    const std::string text = "KEEP\r\nx" + kA30 + "\r\n" + std::string(40, 'b') + "ccccc\r\ntail";
    ASSERT_EQ(lines.Text(), text);

    struct Step {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Step> steps = {
        {"narrower", [&] { doc.WrapOption().SetWrapByte(12); }},
        {"unwrap", [&] { doc.SetWordWrap(false); }},
        {"wrap", [&] { doc.SetWordWrap(true); }},
        {"wider", [&] { doc.WrapOption().SetWrapByte(40); }},
        {"unwrap again", [&] { doc.SetWordWrap(false); }},
        {"wrap again", [&] { doc.SetWordWrap(true); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.apply();
        EXPECT_EQ(lines.Text(), text);
        EXPECT_EQ(RowsOf(doc), FreshRows(text));
        EXPECT_EQ(doc.GetTextLen(), static_cast<int64_t>(text.size()));
    }
}

TEST_F(WrapMemoryTest, TextTakenWithWrapOnMatchesWrappingAfterwards) {
    // The text is cut while it is taken in; the rows, the line index and the
    // states must be those of loading without wrap and switching it on.
    const std::string a20(20, 'a');
    const std::vector<std::string> texts = {
        "x",
        "\r\n",
        "\r\n\r\n",
        a20,
        a20 + "\r\n",
        a20 + "\r\n" + a20,
        kA30 + "\r" + kB45 + "\n\n" + kA30 + "\r\n",
        kB45 + "\r\n\r\n" + kA30,
        std::string(5, ' ') + "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0" /* あ x10 */
            "\x81\x42\r\n",
    };
    for (bool followRetMark : {false, true}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(testing::PrintToString(text) + (followRetMark ? " hanging" : ""));
            doc.WrapOption().SetFollowRetMark(followRetMark);
            doc.SetWordWrap(true);
            lines.SetText(text);
            const Rows expected = FreshRows(text);
            ASSERT_EQ(RowsOf(doc), expected);
            EXPECT_EQ(lines.Text(), CrLf(text));
            // The byte and break totals the rebuild counted.
            EXPECT_EQ(doc.GetTextLen(), static_cast<int64_t>(lines.Text().size()));
            // Row <-> line conversions read the line index the rebuild made.
            const int n = doc.Count();
            int line = 0;
            for (int r = 0; r < n; ++r) {
                EXPECT_EQ(doc.RowToLine(r), line) << "row " << r;
                if (r == 0 || doc.RowAttribute(r - 1) != rowWrapped) {
                    EXPECT_EQ(doc.LineToRow(line), r) << "row " << r;
                }
                if (doc.RowAttribute(r) != rowWrapped) ++line;
            }
            EXPECT_EQ(doc.LineCount(), lines.Count());
            // Unwrapping gives the lines back.
            doc.SetWordWrap(false);
            EXPECT_EQ(lines.Text(), CrLf(text));
            EXPECT_EQ(RowsOf(doc), FreshRows(text));
        }
    }
}

TEST_F(WrapMemoryTest, TextTakenWithWrapOnGetsItsStatesAndCancelsSelections) {
    ed.full = true;
    ed.parserFactory = [] { return std::make_unique<TPlainRowParser>(); };
    doc.SetWordWrap(true);
    const int cancels = ed.selectionCancels;
    lines.SetText(kB45 + "\r\nz");
    EXPECT_GT(ed.selectionCancels, cancels);
    ASSERT_EQ(doc.Count(), 4);
    for (int r = 0; r < doc.Count(); ++r) EXPECT_NE(doc.BracketIndex(r), -2) << "row " << r;
    // While the editor is loading, the text is taken as it is.
    ed.loading = true;
    lines.SetText(kB45 + "\r\nz");
    EXPECT_EQ(RowsOf(doc), (Rows{kB45 + "|B", "z|E"}));
}

}  // namespace
}  // namespace tazel
