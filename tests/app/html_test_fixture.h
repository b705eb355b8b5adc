// The main window fixture with a fixed clock, for the
// tests of the HTML tag menu: set up a document with a selection, choose a
// menu item, read back the text and the caret.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/html/html_commands.h"
#include "app/menu_item.h"
#include "app/scripted_host.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "main_fixture.h"

namespace tazel::test {

// 3 March 2025, 09:05:07 local time in Japan (UTC+9).
inline TLocalTime FixedClock() {
    TLocalTime now;
    now.UtcOffsetSeconds = 9 * 3600;
    std::tm& t = now.Time;
    t.tm_year = 2025 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    t.tm_wday = 1;
    return now;
}

// ---------------------------------------------------------------- tables of commands

enum class Mode { Both, Html, Xhtml };

// The text a command puts in place of the selection: {S} stands for the
// selection, {XH} for the XHTML ending, {I} for the indent unit, "|" for
// where the caret lands (at the end when there is none). `selected` empty:
// the same as `empty` (the command drops the selection).
struct Row {
    std::string item;
    Mode mode;
    std::string empty;
    std::string selected;
};

inline std::string Replace(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
    return s;
}

struct Expected {
    std::string text;
    std::int64_t caret;
};
inline Expected Expand(const std::string& pattern, std::string_view sel, std::string_view xh,
                       std::string_view indent = "\t") {
    std::string t = Replace(Replace(Replace(pattern, "{S}", sel), "{XH}", xh), "{I}", indent);
    const std::size_t bar = t.find('|');
    if (bar == std::string::npos) return {t, static_cast<std::int64_t>(t.size())};
    t.erase(bar, 1);
    return {t, static_cast<std::int64_t>(bar)};
}

// A menu item's caption and hint, as a row of a table.
struct MenuText {
    const char* name;
    const char* caption;
    const char* hint;
};

// Names of a submenu's items in order ("-" for a separator).
inline std::vector<std::string> Names(const TMenuItem& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.Children()) out.push_back(item->IsSeparator() ? "-" : item->Name);
    return out;
}

// The items of "HTML5要素(&E)", in menu order.
inline const std::vector<std::string>& Html5ElementItems() {
    static const std::vector<std::string> items = {
        "mnuH5Header1", "mnuH5Nav1",    "mnuH5Main1", "mnuH5Article1", "mnuH5Section1", "mnuH5Aside1",
        "mnuH5Footer1", "mnuH5Figure1", "mnuH5Time1", "mnuH5Mark1",    "mnuH5Video1",   "mnuH5Audio1"};
    return items;
}

class HtmlMenuTest : public MainWindowTest {
protected:
    // A new document made into the HTML5 page with a heading and the HTML5
    // element `item` wrapped around Japanese text in its body, a value typed
    // where the caret then is (the datetime value, or a media file's name).
    void Html5PageWithElement(const std::string& item) {
        const std::string japanese = "\x93\xfa\x96\x7b";  // 日本
        Prepare("", "", "");
        Click("mnuHtml5BaseTag1");
        E().SetSelTextBuf("<h1>" + japanese + "</h1>\r\n");
        const std::int64_t at = E().SelStart();
        E().SetSelTextBuf(japanese);
        E().SetSelStart(at);
        E().SetSelLength(static_cast<std::int64_t>(japanese.size()));
        Click(item);
        E().SetSelTextBuf("2025-03-03");
    }

    TTazelMain& Start(bool xhtml = false) {
        MainWindowTest::Start();
        // As the settings dialog leaves it on OK.
        main_->Settings().XhtmlOn = xhtml;
        main_->SetClock(FixedClock);
        return *main_;
    }

    // The document becomes before + sel + after with `sel` selected (the
    // caret after `before` when it is empty), unmodified.
    void Prepare(std::string_view before, std::string_view sel, std::string_view after) {
        M().Editor1().SetText(std::string(before) + std::string(sel) + std::string(after));
        E().SetSelStart(static_cast<std::int64_t>(before.size()));
        if (!sel.empty()) E().SetSelLength(static_cast<std::int64_t>(sel.size()));
        M().SetModified(false);
    }
    std::int64_t Caret() { return E().SelStart(); }

    // Every row with no selection and two selections (one with a double-byte
    // character: the caret rules count bytes) between other text, in both
    // XHTML modes; with `softTabs` also with the editor indenting by four
    // blanks. Each command is one replacement: one undo gives the text back.
    void ExpectRows(const std::vector<Row>& rows, bool softTabs) {
        const std::vector<std::string> selections = {"", "abc", "a\x82\xa0" /* あ */};
        const std::string before = "X\r\n\x82\xa2" /* い */, after = "Y\r\nZ";
        for (bool xhtml : {false, true}) {
            Start(xhtml);
            const std::string xh = xhtml ? " /" : "";
            for (bool softTab : {false, true}) {
                if (softTab && !softTabs) continue;
                E().Caret().SetSoftTab(softTab);
                E().Caret().SetTabSpaceCount(4);
                const std::string indent = softTab ? "    " : "\t";
                for (const Row& row : rows) {
                    if ((row.mode == Mode::Html && xhtml) || (row.mode == Mode::Xhtml && !xhtml)) continue;
                    for (const std::string& sel : selections) {
                        SCOPED_TRACE(row.item + (xhtml ? " XHTML" : " HTML") + (softTab ? " SoftTab" : " TAB") +
                                     " selection \"" + sel + "\"");
                        Prepare(before, sel, after);
                        Click(row.item);
                        const std::string& pattern = sel.empty() || row.selected.empty() ? row.empty : row.selected;
                        const Expected want = Expand(pattern, sel, xh, indent);
                        EXPECT_EQ(Text(), before + want.text + after);
                        EXPECT_EQ(Caret(), static_cast<std::int64_t>(before.size()) + want.caret);
                        EXPECT_EQ(E().SelLength(), 0);
                        EXPECT_TRUE(M().Modified());
                        E().Undo();
                        EXPECT_EQ(Text(), before + sel + after);
                    }
                }
            }
        }
    }
};

}  // namespace tazel::test
