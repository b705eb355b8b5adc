// Choosing the program folder and seeding a new configuration folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/program_folder.h"
#include "../platform/temp_dir.h"

namespace tazel {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFolder, Choice) {
    test::TempDir t;
    fs::create_directories(t / "bin");
    fs::create_directories(t / "share/tazel/MACRO");
    t.Write("share/tazel/HTML.KWD", "body\n");
    t.Write("share/tazel/MACRO/a.p2a", "begin end.");
    t.Write("share/tazel/Tazel.ini", "[Win]\r\nLeft=1\r\n");

    TProgramFolderSources s;
    s.tazelHome = (t / "home").string();
    s.exeDir = t / "bin";
    s.xdgConfigHome = (t / "config").string();
    s.dataDir = t / "share/tazel";
    EXPECT_EQ(ResolveProgramFolder(s), (t / "home").string() + "/");
    // A folder named by TAZEL_HOME is seeded like a new configuration folder.
    EXPECT_EQ(t.Read("home/HTML.KWD"), "body\n");
    EXPECT_EQ(t.Read("home/MACRO/a.p2a"), "begin end.");

    // A writable folder of the program without an installed data folder
    // beside it: a build tree.
    s.tazelHome.reset();
    s.dataDir = t / "nothing";
    EXPECT_EQ(ResolveProgramFolder(s), (t / "bin").string() + "/");

    // An installed program whose folder may be written (root, or a package
    // unpacked into a private root) still keeps its settings per user...
    s.dataDir = t / "share/tazel";
    EXPECT_EQ(ResolveProgramFolder(s), (t / "config/tazel").string() + "/");
    // ...unless its folder holds "Tazel.ini" (a portable copy).
    t.Write("bin/Tazel.ini", "");
    EXPECT_EQ(ResolveProgramFolder(s), (t / "bin").string() + "/");
    fs::remove(t / "bin/Tazel.ini");

    // The configuration folder is seeded; the user's own files are never
    // replaced, and a seeded file the user deleted is not brought back,
    // while a file the data folder gains later still arrives.
    s.exeDir = t / "missing";
    fs::remove_all(t / "config");
    fs::create_directories(t / "config/tazel");
    t.Write("config/tazel/Tazel.ini", "[Win]\r\nLeft=5\r\n");
    EXPECT_EQ(ResolveProgramFolder(s), (t / "config/tazel").string() + "/");
    EXPECT_EQ(t.Read("config/tazel/HTML.KWD"), "body\n");
    EXPECT_EQ(t.Read("config/tazel/MACRO/a.p2a"), "begin end.");
    EXPECT_EQ(t.Read("config/tazel/Tazel.ini"), "[Win]\r\nLeft=5\r\n");
    t.Write("config/tazel/MACRO/a.p2a", "begin Beep; end.");
    fs::remove(t / "config/tazel/HTML.KWD");
    t.Write("share/tazel/CSS.KWD", "color\n");
    EXPECT_EQ(ResolveProgramFolder(s), (t / "config/tazel").string() + "/");
    EXPECT_FALSE(fs::exists(t / "config/tazel/HTML.KWD"));
    EXPECT_EQ(t.Read("config/tazel/MACRO/a.p2a"), "begin Beep; end.");
    EXPECT_EQ(t.Read("config/tazel/CSS.KWD"), "color\n");

    // Without XDG_CONFIG_HOME: ~/.config/tazel; a missing data folder seeds nothing.
    s.xdgConfigHome.reset();
    s.home = (t / "user").string();
    s.dataDir = t / "nothing";
    EXPECT_EQ(ResolveProgramFolder(s), (t / "user/.config/tazel").string() + "/");
    EXPECT_TRUE(fs::is_directory(t / "user/.config/tazel"));
    EXPECT_EQ(MainSettingsFile("/x/"), "/x/Tazel.ini");
}

// An upgrade: the help pages a newer program installs replace the seeded
// copies (also one the user deleted), while the user's other files stay.
TEST(ProgramFolder, HelpPagesFollowTheInstalledOnes) {
    test::TempDir t;
    fs::create_directories(t / "share/tazel/HELP");
    t.Write("share/tazel/HELP/HLP000001.html", "old one");
    t.Write("share/tazel/HELP/HLP000002.html", "old two");
    t.Write("share/tazel/HTML.KWD", "body\n");
    TProgramFolderSources s;
    s.exeDir = t / "missing";
    s.xdgConfigHome = (t / "config").string();
    s.dataDir = t / "share/tazel";
    ASSERT_EQ(ResolveProgramFolder(s), (t / "config/tazel").string() + "/");
    EXPECT_EQ(t.Read("config/tazel/HELP/HLP000001.html"), "old one");

    t.Write("config/tazel/HTML.KWD", "body\ndiv\n");
    t.Write("config/tazel/HELP/notes.txt", "mine");
    fs::remove(t / "config/tazel/HELP/HLP000002.html");
    t.Write("share/tazel/HELP/HLP000001.html", "new one");
    t.Write("share/tazel/HELP/HLP000002.html", "new two");
    t.Write("share/tazel/HELP/HLP000003.html", "new three");
    t.Write("share/tazel/HTML.KWD", "body\nspan\n");
    ResolveProgramFolder(s);
    EXPECT_EQ(t.Read("config/tazel/HELP/HLP000001.html"), "new one");
    EXPECT_EQ(t.Read("config/tazel/HELP/HLP000002.html"), "new two");
    EXPECT_EQ(t.Read("config/tazel/HELP/HLP000003.html"), "new three");
    EXPECT_EQ(t.Read("config/tazel/HELP/notes.txt"), "mine");
    EXPECT_EQ(t.Read("config/tazel/HTML.KWD"), "body\ndiv\n");
}

}  // namespace
}  // namespace tazel
