// Private-profile files: the reading rules, and writes that touch only their own line.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ini_file.h"
#include "temp_dir.h"

namespace {

using namespace std::string_literals;
using tazel::TIniFile;
using tazel::test::TempDir;

// One file that exercises every reading rule.
const std::string kSample =
    "top=ignored before any section\r\n"
    "[Main]\r\n"
    "  Width = 640 \r\n"
    "Quoted=\" two blanks \"\n"
    "Half=\"only one\r"
    "Count=42abc\r\n"
    "Neg=-17\r\n"
    "Empty=\r\n"
    "Word=abc\r\n"
    "Flag=2\r\n"
    "Off=0\r\n"
    "width=second key loses\r\n"
    "\x83\x41=kana-a\r\n"  // ア: its trail byte is "A"
    "[  main  ]\r\n"
    "Other=second section loses\r\n"
    "[\x83\x5D]\r\n"  // ゾ: its trail byte is "]"
    "k=v\r\n";

// kSample is written once and read by a single TIniFile. Every case passes "default", so any
// result equal to it means the section or key was not found, or was found only after an earlier
// match.
TEST(IniRead, Rules) {
    TempDir dir;
    TIniFile ini(dir.Write("a.ini", kSample));
    struct Case {
        std::string section, key, expected;
    } cases[] = {
        {"main", "WIDTH", "640"},                 // case and blanks ignored
        {"Main", "Quoted", " two blanks "},       // one pair of quotes stripped, LF line end
        {"Main", "Half", "\"only one"},           // unmatched quote kept, CR line end
        {"Main", "Other", "default"},             // the first matching section wins
        {"Main", "top", "default"},               // keys before any section belong to none
        {"Main", "\x83\x61", "default"},          // ャ is not ア in another case
        {"Main", "\x83\x41", "kana-a"},
        {"\x83\x5D", "k", "v"},                   // "]" as a trail byte does not end the name
        {"Nowhere", "Width", "default"},
        {"Main", "Missing", "default"},
    };
    // Several cases share the section Main, so the key is added to the failure message to tell
    // them apart.
    for (const Case& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected) << c.key;
}

// Traced from kSample: "Count=42abc" gives 42 because only the leading digits count. "Word=abc"
// gives 0, not the default 7, because a present value without digits reads as zero. "Empty=" gives
// 7, the same as a missing key.
TEST(IniRead, IntegersAndBooleans) {
    TempDir dir;
    TIniFile ini(dir.Write("a.ini", kSample));
    struct Case {
        std::string key;
        int expected;
    } cases[] = {
        {"Width", 640}, {"Count", 42}, {"Neg", -17}, {"Word", 0}, {"Empty", 7}, {"Missing", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("Main", c.key, 7), c.expected) << c.key;
    // "Flag=2" reads as true, so any nonzero integer counts as true. Only a missing key falls back
    // to the default.
    EXPECT_TRUE(ini.ReadBool("Main", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("Main", "Off", true));
    EXPECT_TRUE(ini.ReadBool("Main", "Missing", true));
}

// Values past the int range saturate instead of wrapping.
TEST(IniRead, SaturatesHugeIntegers) {
    TempDir dir;
    TIniFile ini(dir.Write("a.ini", "[s]\nbig=99999999999999999999\nsmall=-99999999999999999999\n"));
    EXPECT_EQ(ini.ReadInteger("s", "big", 0), 2147483647);
    // The minimum is written as -2147483647 - 1 so the expression stays an int.
    EXPECT_EQ(ini.ReadInteger("s", "small", 0), -2147483647 - 1);
}

// The file is never written here, so reading must not create it, which the last check confirms.
TEST(IniRead, MissingFileGivesDefaults) {
    TempDir dir;
    TIniFile ini(dir / "none.ini");
    EXPECT_EQ(ini.ReadString("s", "k", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("s", "k", 5), 5);
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));
}

// "[  main  ]" repeats Main, so ReadSections lists Main once, in its first spelling.
// ReadSection("MAIN") keeps file order, leaves out the later "width" and leaves out "top", which
// comes before any section.
TEST(IniRead, ListsSectionsAndKeysOnce) {
    TempDir dir;
    TIniFile ini(dir.Write("a.ini", kSample));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Main", "\x83\x5D"}));
    auto keys = ini.ReadSection("MAIN");
    EXPECT_EQ(keys, (std::vector<std::string>{"Width", "Quoted", "Half", "Count", "Neg", "Empty", "Word", "Flag",
                                              "Off", "\x83\x41"}));
    // The key keeps its spelling from the file, and the value is trimmed as ReadString trims it.
    EXPECT_EQ(ini.ReadSectionValues("main")[0], (std::pair<std::string, std::string>{"Width", "640"}));
    EXPECT_TRUE(ini.SectionExists("main"));
    EXPECT_TRUE(ini.ValueExists("main", "count"));
    EXPECT_FALSE(ini.ValueExists("main", "nothing"));
}

TEST(IniWrite, ChangesOnlyItsOwnLine) {
    // before mixes LF and CR LF line ends and holds a comment, a blank line and a last line
    // without a line end, so every case checks that the untouched bytes survive.
    const std::string before = "; comment\n[A]\r\nx = 1 \r\n\r\n[B]\ny=2";
    struct Case {
        const char* what;
        std::string section, key, value, after;
    } cases[] = {
        {"value replaced in place", "a", "X", "99", "; comment\n[A]\r\nx =99\r\n\r\n[B]\ny=2"},
        {"key appended after the section's last line", "A", "z", "3", "; comment\n[A]\r\nx = 1 \r\nz=3\r\n\r\n[B]\ny=2"},
        {"key appended to a last line without line end", "B", "z", "3", "; comment\n[A]\r\nx = 1 \r\n\r\n[B]\ny=2\r\nz=3"},
        {"section appended", "C", "k", "v", "; comment\n[A]\r\nx = 1 \r\n\r\n[B]\ny=2\r\n[C]\r\nk=v\r\n"},
        {"quoted value kept as given", "B", "y", "\" a \"", "; comment\n[A]\r\nx = 1 \r\n\r\n[B]\ny=\" a \""},
    };
    // Each case gets its own directory, so no write leaks into the next case. In the first case "x
    // = 1 " becomes "x =99": the key and its blanks up to '=' stay, while the old value and its
    // trailing blank are replaced. New lines end in CR LF.
    for (const Case& c : cases) {
        TempDir dir;
        TIniFile ini(dir.Write("a.ini", before));
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(dir.Read("a.ini"), c.after) << c.what;
    }
}

// new.ini does not exist until the first write. Sections are appended in the order they are first
// written.
TEST(IniWrite, CreatesTheFileAndReadsBack) {
    TempDir dir;
    TIniFile ini(dir / "new.ini");
    ini.WriteString("Main", "Name", "\x8A\xBF\x8E\x9A");  // 漢字
    ini.WriteInteger("Main", "Count", -5);
    ini.WriteBool("Other", "On", true);
    EXPECT_EQ(dir.Read("new.ini"), "[Main]\r\nName=\x8A\xBF\x8E\x9A\r\nCount=-5\r\n[Other]\r\nOn=1\r\n");
    EXPECT_EQ(ini.ReadInteger("main", "count", 0), -5);
    EXPECT_TRUE(ini.ReadBool("other", "on", false));
}

TEST(IniWrite, DeletesKeysAndSections) {
    // [A] and [a] name the same section.
    const std::string before = "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n";
    struct Case {
        const char* what;
        void (*change)(TIniFile&);
        std::string after;
    } cases[] = {
        {"key", [](TIniFile& i) { i.DeleteKey("a", "X"); }, "[A]\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n"},
        {"missing key", [](TIniFile& i) { i.DeleteKey("B", "x"); }, before},
        {"every section of the name", [](TIniFile& i) { i.EraseSection("A"); }, "[B]\r\nz=3\r\n"},
        {"missing section", [](TIniFile& i) { i.EraseSection("Q"); }, before},
    };
    // For "key", DeleteKey touches only x in the first [A]. For "every section of the name",
    // EraseSection removes both [A] and [a]. In the missing cases the file must come back byte for
    // byte.
    for (const Case& c : cases) {
        TempDir dir;
        TIniFile ini(dir.Write("a.ini", before));
        c.change(ini);
        EXPECT_EQ(dir.Read("a.ini"), c.after) << c.what;
    }
}

TEST(IniWrite, RefusesWhatWouldBreakTheFile) {
    TempDir dir;
    // Each refused write would leave text that reads back differently: a line break, an '=' in the
    // key, a ']' in a section name, an empty key, or a key that starts like a section header.
    TIniFile ini(dir.Write("a.ini", "[A]\r\nx=1\r\n"));
    EXPECT_THROW(ini.WriteString("A", "x", "two\r\nlines"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("A", "a=b", "v"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("A]", "k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("A", "", "v"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("A", "[k", "v"), std::invalid_argument);
    // A double-byte name whose trail byte is "]" is fine.
    ini.WriteString("\x83\x5D", "k", "v");
    EXPECT_EQ(ini.ReadString("\x83\x5D", "k", ""), "v");
    // The refused writes left the file as it was.
    EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
}

}  // namespace

namespace {

// Reads reuse the parse of an unchanged file, so every change to the file
// (by us or by another program, in place or by a new file) must show.
TEST(IniRead, SeesEveryChangeToTheFile) {
    TempDir dir;
    const auto path = dir.Write("Tazel.ini", "[Win]\r\nLeft=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Win", "Left", 0), 1);
    {
        // Another program, in place, same size.
        std::ofstream out(path, std::ios::binary | std::ios::in);
        // The new text is as long as the old one, so only its content tells the two apart.
        out << "[Win]\r\nLeft=2\r\n";
    }
    EXPECT_EQ(ini.ReadInteger("Win", "Left", 0), 2);
    ini.WriteInteger("Win", "Left", 3);
    EXPECT_EQ(ini.ReadInteger("Win", "Left", 0), 3);
    // Reading a second file in between must not change what ini sees.
    TIniFile other(dir / "Other.ini");
    EXPECT_EQ(other.ReadInteger("Win", "Left", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Win", "Left", 0), 3);
    // Once the file is gone, reads fall back to their defaults.
    std::filesystem::remove(path);
    EXPECT_EQ(ini.ReadInteger("Win", "Left", 9), 9);
}

TEST(IniRead, ASectionOfManyKeysListsEachOnce) {
    TempDir dir;
    std::string text = "[Tag]\r\n";
    for (int k = 0; k < 20000; ++k) text += "Key" + std::to_string(k) + "=v\r\n";
    // KEY7 differs from Key7 only in case, so it is a duplicate and the count stays at 20000.
    text += "KEY7=repeated\r\n";
    TIniFile ini(dir.Write("Tag.ini", text));
    const auto values = ini.ReadSectionValues("tag");
    // ASSERT stops the test before indexing when the count is wrong.
    ASSERT_EQ(values.size(), 20000u);
    EXPECT_EQ(values[7].first, "Key7");
    EXPECT_EQ(values.back().first, "Key19999");
}

}  // namespace
