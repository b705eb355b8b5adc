// The main window fixture with a fixed clock, for the
// tests of the HTML tag menu: set up a document with a selection, choose a
// menu item, read back the text and the caret.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "app/html_commands.h"
#include "app/scripted_host.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "main_fixture.h"

namespace tazel::test {

// 3 March 2025, 09:05:07 local time.
inline std::tm FixedClock() {
    std::tm t{};
    t.tm_year = 2025 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    return t;
}

class HtmlMenuTest : public MainWindowTest {
protected:
    TTazelMain& Start(bool xhtml = false) {
        MainWindowTest::Start();
        // As the settings dialog leaves it on OK.
        main_->Settings().XhtmlOn = xhtml;
        main_->HtmlCommands().SetClock(FixedClock);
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
};

}  // namespace tazel::test
