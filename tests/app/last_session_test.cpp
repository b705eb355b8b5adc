// "前回開いていたファイルを開く": the files of the last normal exit in the
// settings file, and a start without a file named reopening them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document.h"
#include "app/file/last_session.h"
#include "main_fixture.h"
#include "platform/ini_file.h"
#include "../platform/temp_dir.h"

namespace tazel {
namespace {

using test::TempDir;
using LastSessionTest = test::MainWindowTest;

// "前回開いていたファイルを開く": a start without a file named reopens the files
// of the last normal exit at their caret places; off, it opens nothing.
TEST_F(LastSessionTest, TheLastSessionsFilesComeBackAtTheirCaretPlaces) {
    const std::string a = docs.Write("a.txt", "one\ntwo\nthree\n").string();
    const std::string b = docs.Write("b.txt", "alpha\nbeta\n").string();
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        TIniFile(home / "Tazel.ini").WriteBool("Editor", "LastSession", on);
        Start();
        auto open = [&](const std::string& path) { M().RunCommand([&] { M().FileCommands().OpenFile(path, 0); }); };
        open(a);
        E().SetRowCol(2, 3);
        open(b);
        E().SetRowCol(1, 1);
        M().FormClose();

        Start();
        if (!on) {
            EXPECT_EQ(M().Documents().Count(), 1u);
            EXPECT_EQ(M().CurrentPath(), UntitledName);
            continue;
        }
        ASSERT_EQ(M().Documents().Count(), 2u);
        EXPECT_EQ(M().CurrentPath(), b);
        EXPECT_EQ(E().Row(), 1);
        EXPECT_EQ(E().Col(), 1);
        M().SwitchTo(*M().Documents().FindFile(a));
        EXPECT_EQ(E().Row(), 2);
        EXPECT_EQ(E().Col(), 3);
        // A file named on the command line wins.
        M().FormClose();
        main_.reset();
        host = test::PumpingHost();
        main_ = std::make_unique<TTazelMain>(host, home.path().string() + "/");
        main_->FormCreate();
        main_->FormShow({a});
        EXPECT_EQ(M().Documents().Count(), 1u);
    }
}

TEST(LastSession, TheSectionKeepsPathsAndPlacesAndSkipsWhatCannotBeKept) {
    TempDir dir;
    TIniFile ini((dir.path() / "Tazel.ini").string());
    WriteLastSession(ini, {{"/a b/c.html", 10, 4}, {"bad\nname", 1, 1}, {"/d.txt", 0, 0}});
    EXPECT_EQ(ReadLastSession(ini), (std::vector<TSessionFile>{{"/a b/c.html", 10, 4}, {"/d.txt", 0, 0}}));
    WriteLastSession(ini, {});
    EXPECT_TRUE(ReadLastSession(ini).empty());
}

}  // namespace
}  // namespace tazel
