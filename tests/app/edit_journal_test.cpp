// The edit journal: what a journal cut anywhere gives back, journals that
// are damaged, of another version, of another user or held by a running
// program, the folder's problems, what the first change of a document with a
// file costs, compaction, and the recovery through the main window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/file/edit_journal.h"
#include "editor/editor_ex.h"
#include "main_fixture.h"
#include "platform/cp932.h"
#include "platform/extension_chars.h"
#include "../platform/temp_dir.h"

namespace tazel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a restore makes of a journal's bytes, on top of `base` (the file's
// text) when it holds no snapshot; nullopt when nothing was journalled.
std::optional<std::string> Replay(std::string_view bytes, const std::string& base) {
    const TJournalContents c = ReadJournal(bytes);
    if (!c.HasHeader) return std::nullopt;
    EXPECT_NE(c.State, TJournalState::Damaged);
    std::string text = c.HasSnapshot ? c.Snapshot : base;
    if (!ApplyJournalChanges(text, c.Changes)) {
        ADD_FAILURE() << "a change does not fit";
        return std::nullopt;
    }
    return text;
}

// ------------------------------------------------------------ the property

struct PropertyCase {
    unsigned seed;
    bool fromFile;     // the journal applies to a file, else an untitled document
    bool smallCompact; // compaction as soon as the journal outgrows the text
};

class JournalProperty : public testing::TestWithParam<PropertyCase> {};

// Random edits through the editor's own commands (typing, paste, box edits,
// replace-all, undo and redo, wrap changes, a whole new text) with the
// journal written at random moments; then the journal is cut at every byte.
// Each cut restores the text after some complete change (or the start), and
// the whole journal the last text.
TEST_P(JournalProperty, CutAnywhereRestoresTheTextAfterACompleteChange) {
    const PropertyCase pc = GetParam();
    std::mt19937 rng(pc.seed);
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    TempDir dir;
    const std::string folder = (dir.path() / "recovery").string();

    TEditorEx ed;
    ed.SetUndoListMax(1 << 20);
    TEditorScreenStrings& doc = ed.Lines().Document();
    const std::string kanji = "\x8A\xBF\x8E\x9A";  // 漢字
    const std::string emoji = Utf8ToCp932("\xF0\x9F\x98\x80");
    const std::string start = "first line\r\n" + kanji + " second\r\n\tthird a a\r\nlast";

    TDocumentJournal journal(doc, folder);
    int64_t clock = 1'700'000'000'000;
    journal.Clock = [&] { return clock; };
    if (pc.smallCompact) journal.SetMinCompactBytes(0);
    std::string base;
    if (pc.fromFile) {
        const std::string path = dir.Write("page.html", start).string();
        ed.Lines().SetText(start);
        TJournalHeader h;
        h.Path = path;
        h.Original = StatFingerprint(path);
        h.BaseLength = doc.GetTextLen();
        journal.Reset(h);
        base = doc.GetText();
    } else {
        TJournalHeader h;
        h.Untitled = 1;
        journal.Reset(h);
        ed.Lines().SetText(start);
    }

    // Every text the document passes through, whatever the command.
    std::set<std::string> states{base, doc.GetText()};
    auto journalHook = doc.OnTextChange;
    doc.OnTextChange = [&](const TEditorScreenStrings::TTextChange& c) {
        journalHook(c);
        states.insert(doc.GetText());
    };

    const std::vector<std::string> pieces = {"a", "xyz", kanji, "\r\n", "line\r\nbreak", emoji, "\t", " a a "};
    auto randomText = [&] {
        std::string s;
        for (int k = pick(1, 3); k > 0; --k) s += pieces[static_cast<std::size_t>(pick(0, static_cast<int>(pieces.size()) - 1))];
        return s;
    };
    auto selectRandom = [&](bool allowEmpty) {
        const int64_t len = doc.GetTextLen();
        const int64_t a = std::uniform_int_distribution<int64_t>(0, len)(rng);
        const int64_t b = allowEmpty ? std::uniform_int_distribution<int64_t>(a, std::min(len, a + 12))(rng) : a;
        ed.SetSelStart(a);
        ed.SetSelLength(b - a);
    };
    for (int step = 0; step < 70; ++step) {
        clock += pick(1, 400);
        switch (pick(0, 11)) {
            case 0:
            case 1:
            case 2:  // typing or pasting over a selection
                selectRandom(pick(0, 2) == 0);
                ed.SetSelTextBuf(randomText());
                break;
            case 3:  // deleting
                selectRandom(true);
                ed.SetSelTextBuf("");
                break;
            case 4: {  // a box edit
                ed.SetSelectionMode(true);
                selectRandom(true);
                ed.SetSelTextBuf(pick(0, 1) ? std::string() : std::string("BOX\r\nED"));
                ed.SetSelectionMode(false);
                break;
            }
            case 5:
                ed.SetFindString(pick(0, 1) ? "a" : kanji);
                ed.ReplaceAll(pick(0, 1) ? "Z" : emoji + "\r\n");
                break;
            case 6:
            case 7:
                for (int k = pick(1, 3); k > 0; --k) ed.Undo();
                break;
            case 8:
                for (int k = pick(1, 2); k > 0; --k) ed.Redo();
                break;
            case 9:
                doc.WrapOption().SetWrapByte(pick(20, 40));
                doc.SetWordWrap(!doc.WordWrap());
                break;
            case 10:
                if (pick(0, 5) == 0) ed.Lines().SetText("new text\r\n" + emoji + kanji);
                break;
            default:
                journal.Tick(clock);
                break;
        }
    }
    journal.Tick(clock);
    ASSERT_TRUE(journal.Active());
    const std::string bytes = ReadFile(journal.FilePath());
    const std::string last = doc.GetText();

    const TJournalContents whole = ReadJournal(bytes);
    EXPECT_EQ(whole.State, TJournalState::Whole);
    EXPECT_EQ(Replay(bytes, base), last);

    // Every cut: a complete change, never garbage. The cuts inside the
    // header hold nothing to restore.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::optional<std::string> text = Replay(std::string_view(bytes).substr(0, cut), base);
        if (!text) continue;
        ASSERT_TRUE(states.count(*text)) << "cut at " << cut << " of " << bytes.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, JournalProperty,
                         testing::Values(PropertyCase{1, false, false}, PropertyCase{2, true, false},
                                         PropertyCase{3, false, true}, PropertyCase{4, true, true},
                                         PropertyCase{5, true, false}, PropertyCase{6, false, false},
                                         PropertyCase{7, true, true}, PropertyCase{8, false, true}));

// ------------------------------------------------------------ bad journals

// A small journal: header, two changes.
std::string SmallJournal() {
    TJournalHeader h;
    h.Untitled = 3;
    std::string bytes = JournalFileStart(h);
    TJournalChange c;
    c.NewText = "hello";
    c.OldCrc = Crc32("");
    bytes += JournalChangeRecord(c);
    c.Offset = 5;
    c.NewText = " world";
    bytes += JournalChangeRecord(c);
    return bytes;
}

TEST(JournalReading, StatesOfDamagedAndCutJournals) {
    const std::string good = SmallJournal();
    std::string wrongVersion = good;
    wrongVersion[8] = 2;
    std::string flipped = good;
    flipped[good.size() - 20] ^= 0x40;  // inside the last record: cut short
    std::string middle = good;
    middle[JournalFileStart(TJournalHeader{}).size() + 12] ^= 0x40;  // the first change, with one after it
    struct Case {
        const char* name;
        std::string bytes;
        TJournalState state;
        std::string restored;  // "-": nothing restored
    } cases[] = {
        {"whole", good, TJournalState::Whole, "hello world"},
        {"last record cut", good.substr(0, good.size() - 3), TJournalState::CutShort, "hello"},
        {"last record's bytes bad", flipped, TJournalState::CutShort, "hello"},
        {"a record in the middle bad", middle, TJournalState::Damaged, "-"},
        {"wrong version", wrongVersion, TJournalState::WrongVersion, "-"},
        {"not a journal", "<html>" + std::string(40, 'x'), TJournalState::Damaged, "-"},
        {"empty", "", TJournalState::CutShort, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TJournalContents contents = ReadJournal(c.bytes);
        EXPECT_EQ(contents.State, c.state);
        if (c.restored == "-") continue;
        std::string text;
        ASSERT_TRUE(ApplyJournalChanges(text, contents.Changes));
        EXPECT_EQ(text, c.restored);
    }
}

TEST(JournalReading, AChangeThatDoesNotFitItsTextIsRefused) {
    TJournalChange c;
    c.Offset = 2;
    c.OldLength = 3;
    c.OldCrc = Crc32("cde");
    c.NewText = "X";
    std::string text = "abcdef";
    EXPECT_TRUE(ApplyJournalChanges(text, {c}));
    EXPECT_EQ(text, "abXf");
    std::string other = "abzzzf";  // same length, other bytes
    EXPECT_FALSE(ApplyJournalChanges(other, {c}));
    std::string shorter = "ab";
    EXPECT_FALSE(ApplyJournalChanges(shorter, {c}));
}

// A character without a code page 932 form has a code given out per run:
// the next run reads the journal with its own code for the same character.
TEST(JournalReading, ExtensionCharactersComeBackInTheNextRunsCodes) {
    ClearExtensionCharsForTesting();
    const std::string emoji = Utf8ToCp932("\xF0\x9F\x98\x80");
    TJournalHeader h;
    std::vector<bool> noted;
    TJournalChange c;
    c.NewText = "a" + emoji + "b";
    c.OldCrc = Crc32("");
    const std::string bytes = JournalFileStart(h) + JournalCodeRecord(c.NewText, noted) + JournalChangeRecord(c);

    ClearExtensionCharsForTesting();
    const std::string first = Utf8ToCp932("\xF0\x9F\x8D\xA3");  // another character takes the code first
    ASSERT_EQ(first, emoji);
    const TJournalContents contents = ReadJournal(bytes);
    ASSERT_EQ(contents.Changes.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(contents.Changes[0].NewText), "a\xF0\x9F\x98\x80" "b");
    ClearExtensionCharsForTesting();
}

// ------------------------------------------------------------ the folder

TEST(JournalFolder, TheStateFolderAndItsProblems) {
    auto env = [](std::optional<std::string> state, std::optional<std::string> home) {
        return [=](const char* name) { return std::string(name) == "XDG_STATE_HOME" ? state : home; };
    };
    EXPECT_EQ(RecoveryFolderPath(env("/s", "/h")), "/s/tazel/recovery");
    EXPECT_EQ(RecoveryFolderPath(env(std::nullopt, "/h")), "/h/.local/state/tazel/recovery");
    EXPECT_EQ(RecoveryFolderPath(env("relative", "/h")), "/h/.local/state/tazel/recovery");

    TempDir dir;
    const std::string made = (dir.path() / "a" / "b").string();
    EXPECT_EQ(PreparePrivateFolder(made), "");
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string file = dir.Write("plain", "x").string();
    EXPECT_NE(PreparePrivateFolder(file).find("フォルダではありません"), std::string::npos);
    EXPECT_NE(PreparePrivateFolder(file + "/below"), "");
}

// A folder the journal cannot be written to: the user is told once, the
// document goes on without a journal.
TEST(JournalWriter, AnUnwritableFolderIsReportedOnceAndEditingGoesOn) {
    TempDir dir;
    const std::string blocked = dir.Write("blocked", "x").string();
    TEditorEx ed;
    TDocumentJournal journal(ed.Lines().Document(), blocked + "/recovery");
    journal.Reset(TJournalHeader{});
    ed.SetSelTextBuf("abc");
    journal.Tick(1);
    EXPECT_NE(journal.TakeProblem().find("復元データ"), std::string::npos);
    EXPECT_FALSE(journal.Active());
    journal.Reset(TJournalHeader{});
    ed.SetSelTextBuf("def");
    journal.Tick(2);
    EXPECT_EQ(journal.TakeProblem(), "");
    EXPECT_EQ(ed.Lines().Text(), "abcdef");
}

TEST(JournalFinder, DamagedKeptOthersInUseAndOtherVersionsLeftAlone) {
    TempDir dir;
    const std::string folder = (dir.path() / "recovery").string();
    ASSERT_EQ(PreparePrivateFolder(folder), "");
    const std::string good = SmallJournal();
    std::string wrongVersion = good;
    wrongVersion[8] = 9;
    dir.Write("recovery/1-good.tzj", good);
    dir.Write("recovery/2-bad.tzj", "garbage that is no journal at all");
    dir.Write("recovery/3-version.tzj", wrongVersion);
    dir.Write("recovery/4-held.tzj", good);
    dir.Write("recovery/5-empty.tzj", "TAZ");
    dir.Write("recovery/notes.txt", "not ours");
    // A running program holds its journal locked.
    const int held = ::open((folder + "/4-held.tzj").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    std::vector<std::string> problems;
    std::vector<TFoundJournal> found = FindOrphanJournals(folder, problems);
    ::close(held);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(fs::path(found[0].File->Path()).filename(), "1-good.tzj");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("壊れている"), std::string::npos);
    EXPECT_NE(problems[1].find("読めない形式"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder + "/damaged/2-bad.tzj"));
    EXPECT_TRUE(fs::exists(folder + "/damaged/3-version.tzj"));
    EXPECT_TRUE(fs::exists(folder + "/4-held.tzj"));
    EXPECT_FALSE(fs::exists(folder + "/5-empty.tzj"));  // cut inside its header: nothing in it
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));

    // A second look reports nothing again.
    found.clear();
    problems.clear();
    FindOrphanJournals(folder, problems);
    EXPECT_TRUE(problems.empty());
}

TEST(JournalFinder, DiscardedJournalsGoAfterAWeek) {
    TempDir dir;
    const std::string folder = dir.path().string();
    fs::create_directories(dir.path() / "discarded");
    dir.Write("discarded/old.tzj", "x");
    dir.Write("discarded/new.tzj", "x");
    const int64_t now = 2'000'000'000;
    const struct timespec old[2] = {{now - 8 * 86400, 0}, {now - 8 * 86400, 0}};
    const struct timespec recent[2] = {{now - 6 * 86400, 0}, {now - 6 * 86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder + "/discarded/old.tzj").c_str(), old, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder + "/discarded/new.tzj").c_str(), recent, 0), 0);
    PruneDiscardedJournals(folder, now);
    EXPECT_FALSE(fs::exists(folder + "/discarded/old.tzj"));
    EXPECT_TRUE(fs::exists(folder + "/discarded/new.tzj"));
}

TEST(JournalDecision, WhatAJournalIsRestoredOnto) {
    TFileFingerprint file{true, 10, 123, 77};
    TFileFingerprint changed = file;
    changed.Hash = 78;
    struct Case {
        bool fromFile;
        bool snapshot;
        TFileFingerprint now;
        TRecoveryBase expected;
    } cases[] = {
        {false, false, {}, TRecoveryBase::Snapshot},
        {false, true, {}, TRecoveryBase::Snapshot},
        {true, false, file, TRecoveryBase::File},
        {true, true, file, TRecoveryBase::Snapshot},
        {true, true, changed, TRecoveryBase::SnapshotUntitled},
        {true, false, changed, TRecoveryBase::Unusable},
        {true, false, {}, TRecoveryBase::Unusable},  // the file is gone
    };
    for (const Case& c : cases) {
        TJournalContents contents;
        if (c.fromFile) contents.Header.Original = file;
        contents.HasSnapshot = c.snapshot;
        EXPECT_EQ(DecideRecovery(contents, c.now), c.expected);
    }
}

// ------------------------------------------------------------ costs

// A document read from a file: the first change writes the header and the
// change, not the text; the text is written only once the journal outgrows
// it, or when the file changes on disk.
TEST(JournalWriter, TheFirstChangeOfALargeDocumentWritesOnlyTheChange) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "<p>line " + std::to_string(i) + "</p>\r\n";
    const std::string path = dir.Write("big.html", text).string();
    TEditorEx ed;
    ed.Lines().SetText(text);
    TDocumentJournal journal(ed.Lines().Document(), (dir.path() / "recovery").string());
    TJournalHeader h;
    h.Path = path;
    h.Original = StatFingerprint(path);
    h.BaseLength = ed.Lines().Document().GetTextLen();
    journal.Reset(h);
    journal.Tick(1);
    EXPECT_FALSE(journal.Active());  // nothing changed, nothing written

    ed.SetSelStart(100);
    ed.SetSelTextBuf("x");
    journal.Tick(2);
    ASSERT_TRUE(journal.Active());
    const std::string first = ReadFile(journal.FilePath());
    EXPECT_LT(first.size(), 400u);
    EXPECT_EQ(Replay(first, text), ed.Lines().Text());

    // The file changes on disk: the journal no longer depends on it.
    dir.Write("big.html", "changed");
    journal.Tick(2000);
    const TJournalContents after = ReadJournal(ReadFile(journal.FilePath()));
    EXPECT_TRUE(after.HasSnapshot);
    EXPECT_EQ(after.Snapshot, ed.Lines().Text());
}

TEST(JournalWriter, CompactionKeepsTheJournalNearTheTextsSize) {
    TempDir dir;
    TEditorEx ed;
    TDocumentJournal journal(ed.Lines().Document(), (dir.path() / "recovery").string());
    journal.SetMinCompactBytes(4096);
    journal.Reset(TJournalHeader{});
    for (int i = 0; i < 3000; ++i) {
        ed.SetSelStart(0);
        ed.SetSelTextBuf(i % 2 ? "ab" : "\r\n");
        if (i % 7 == 0) journal.Tick(i);
    }
    journal.Tick(5000);
    const std::string bytes = ReadFile(journal.FilePath());
    EXPECT_LT(bytes.size(), 2 * 4096 + 2 * static_cast<std::size_t>(ed.Lines().Document().GetTextLen()) + 1024);
    EXPECT_EQ(Replay(bytes, ""), ed.Lines().Text());
}

TEST(JournalWriter, ResetAndDiscardRemoveTheFile) {
    TempDir dir;
    TEditorEx ed;
    TDocumentJournal journal(ed.Lines().Document(), (dir.path() / "recovery").string());
    journal.Reset(TJournalHeader{});
    ed.SetSelTextBuf("abc");
    journal.Tick(1);
    const std::string first = journal.FilePath();
    ASSERT_TRUE(fs::exists(first));
    journal.Reset(TJournalHeader{});  // saved
    EXPECT_FALSE(fs::exists(first));
    ed.SetSelTextBuf("d");
    journal.Tick(2);
    const std::string second = journal.FilePath();
    ASSERT_TRUE(fs::exists(second));
    journal.Discard();  // closed without saving
    EXPECT_FALSE(fs::exists(second));
}

// ------------------------------------------------------------ the main window

class RecoveryTest : public test::MainWindowTest {
protected:
    std::string Folder() { return (home.path() / "state").string(); }
    // Starts the program with the journal on, as the real one does.
    TTazelMain& StartWithJournal(const std::vector<std::string>& args = {}) {
        main_.reset();
        host = test::PumpingHost();
        main_ = std::make_unique<TTazelMain>(host, home.path().string() + "/");
        main_->FormCreate();
        main_->Recovery().Enable(Folder());
        main_->FormShow(args);
        return *main_;
    }
    void Type(const std::string& s) {
        main_->RunCommand([&] { E().SetSelTextBuf(s); });
    }
    std::vector<std::string> Journals() {
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".tzj") out.push_back(it->path().string());
        return out;
    }
    // The program is gone without closing (the process was killed): the
    // journal stays and its lock goes with the process.
    void Crash() { main_.reset(); }
};

TEST_F(RecoveryTest, YesRestoresModifiedAndTheRestoredDocumentSavesExactly) {
    const std::string path = docs.Write("page.txt", "<p>old</p>\n").string();
    StartWithJournal({path});
    E().SetSelStart(3);
    Type("new ");
    M().Recovery().Tick();
    const std::string typed = Text();
    Crash();

    main_.reset();
    host = test::PumpingHost();
    host.answers = {TModalResult::mrYes};
    main_ = std::make_unique<TTazelMain>(host, home.path().string() + "/");
    main_->FormCreate();
    main_->Recovery().Enable(Folder());
    main_->FormShow({path});
    ASSERT_FALSE(host.messages.empty());
    const TMessageBoxRequest& question = host.messages.back();
    EXPECT_NE(question.text.find(path), std::string::npos);
    EXPECT_NE(question.text.find("7日間"), std::string::npos);
    EXPECT_EQ(question.defaultButton, mbYes);
    EXPECT_EQ(Text(), typed);
    EXPECT_TRUE(M().Modified());
    EXPECT_EQ(M().CurrentPath(), path);
    EXPECT_FALSE(E().CanUndo());
    // Typing after the restore goes on in the same journal.
    E().SetSelStart(0);
    Type("!");
    M().Recovery().Tick();
    EXPECT_EQ(Journals().size(), 1u);
    M().RunCommand([&] { M().FileCommands().Save1Click(); });
    EXPECT_EQ(docs.Read("page.txt"), "!<p>new old</p>\n");
    EXPECT_TRUE(Journals().empty());
}

TEST_F(RecoveryTest, AnUntitledDocumentIsRestoredAndNoIsKeptForAWeek) {
    StartWithJournal();
    Type("draft " + std::string("\x93\xFA\x96\x7B"));  // 日本
    M().Recovery().Tick();
    const std::string typed = Text();
    Crash();

    main_.reset();
    host = test::PumpingHost();
    host.answers = {TModalResult::mrNo};
    main_ = std::make_unique<TTazelMain>(host, home.path().string() + "/");
    main_->FormCreate();
    main_->Recovery().Enable(Folder());
    main_->FormShow({});
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(Journals().empty());
    std::error_code ec;
    EXPECT_FALSE(fs::is_empty(Folder() + "/discarded", ec));

    // Restored from the discarded folder by hand, it is offered again.
    for (const auto& e : fs::directory_iterator(Folder() + "/discarded"))
        fs::rename(e.path(), Folder() + "/" + e.path().filename().string());
    main_.reset();
    host = test::PumpingHost();
    host.answers = {TModalResult::mrYes};
    main_ = std::make_unique<TTazelMain>(host, home.path().string() + "/");
    main_->FormCreate();
    main_->Recovery().Enable(Folder());
    main_->FormShow({});
    EXPECT_EQ(Text(), typed);
    EXPECT_TRUE(M().Modified());
    EXPECT_EQ(M().CurrentPath(), UntitledName);
}

TEST_F(RecoveryTest, ANormalExitLeavesNothingToOffer) {
    const std::string path = docs.Write("page.html", "text\n").string();
    StartWithJournal({path});
    Type("more ");
    M().Recovery().Tick();
    EXPECT_EQ(Journals().size(), 1u);
    M().SetModified(false);  // "No" to the save question
    M().FormClose();
    EXPECT_TRUE(Journals().empty());
    host.messages.clear();
    StartWithJournal({path});
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(RecoveryTest, TwoProgramsNeverTakeEachOthersJournals) {
    StartWithJournal();
    Type("mine");
    M().Recovery().Tick();
    // A second program starts while the first runs.
    test::PumpingHost otherHost;
    TTazelMain other(otherHost, home.path().string() + "/");
    other.FormCreate();
    other.Recovery().Enable(Folder());
    other.FormShow({});
    EXPECT_TRUE(otherHost.messages.empty());
    EXPECT_EQ(Journals().size(), 1u);
    other.FormClose();
    EXPECT_EQ(Journals().size(), 1u);
}

TEST_F(RecoveryTest, AFileChangedSinceTheJournalIsNotMergedSilently) {
    const std::string path = docs.Write("page.html", "one\n").string();
    StartWithJournal({path});
    Type("typed ");
    M().Recovery().Tick();
    Crash();
    docs.Write("page.html", "another program wrote this\n");

    main_.reset();
    host = test::PumpingHost();
    main_ = std::make_unique<TTazelMain>(host, home.path().string() + "/");
    main_->FormCreate();
    main_->Recovery().Enable(Folder());
    main_->FormShow({path});
    EXPECT_EQ(Text(), "another program wrote this\r\n");
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages.back().text.find("復元できません"), std::string::npos);
    std::error_code ec;
    EXPECT_FALSE(fs::is_empty(Folder() + "/discarded", ec));
}

}  // namespace
}  // namespace tazel

namespace tazel {
namespace {

// With tabs every open document has a journal of its own, and each one
// restored comes back in a tab of its own.
TEST_F(RecoveryTest, EveryOpenDocumentIsJournalledAndRestoredInItsOwnTab) {
    const std::string path = docs.Write("a.txt", "file\n").string();
    StartWithJournal({path});
    ASSERT_TRUE(M().OpenInTabs());
    Type("typed ");
    Click("New1");
    ASSERT_EQ(M().Documents().Count(), 2u);
    Type("untitled text");
    M().Recovery().Tick();
    EXPECT_EQ(Journals().size(), 2u);
    Crash();

    main_.reset();
    host = test::PumpingHost();
    host.answers = {TModalResult::mrYes, TModalResult::mrYes};
    main_ = std::make_unique<TTazelMain>(host, home.path().string() + "/");
    main_->FormCreate();
    main_->Recovery().Enable(Folder());
    main_->FormShow({});
    std::multiset<std::string> texts;
    M().Documents().ForEach([&](TDocument& d) {
        texts.insert(d.Text().GetText());
        EXPECT_TRUE(d.Modified);
    });
    EXPECT_EQ(texts, (std::multiset<std::string>{"typed file\r\n", "untitled text"}));
    EXPECT_NE(M().Documents().FindFile(path), nullptr);

    // Closing a restored tab without saving lets its journal go.
    host.answers = {TModalResult::mrNo};
    M().RunCommand([&] { M().CloseDocument(M().CurrentDocument()); });
    EXPECT_EQ(Journals().size(), 1u);
}

}  // namespace
}  // namespace tazel
