// Macros as commands of the main window, driven through a scripted host: the
// menu items and their enabling, the MACRO folder question, the macro list
// with its descriptions and buttons, errors shown by the general display,
// and Escape ending a paused macro.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/macro/macro_commands.h"
#include "app/macro/macro_form.h"
#include "app/scripted_host.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "platform/cp932.h"
#include "main_fixture.h"

namespace tazel {
namespace {

namespace fs = std::filesystem;

// Fixture that starts the main window once per test; WriteMacro creates the MACRO folder before
// writing, so the missing-folder question never comes up in tests that use it, and OpenDialog sets
// the host's modal-form handler before clicking MacOpen1, so the handler plays the user inside
// that click.
class MacroCommandsTest : public test::MainWindowTest {
protected:
    MacroCommandsTest() { Start(); }
    TMacroCommands& M() { return main_->MacroCommands(); }
    void WriteMacro(const std::string& name, const std::string& utf8) {
        fs::create_directories(home / "MACRO");
        // Macro files are stored as CP932 bytes, so a UTF-8 literal such as a Japanese description
        // goes through the same conversion the program reads back.
        home.Write("MACRO/" + name, Utf8ToCp932(utf8));
    }
    // Opens the macro dialog; `answer` plays the user on the form.
    void OpenDialog(std::function<TModalResult(TMacroForm1&)> answer) {
        // The handler stays installed after the call, so any later MacOpen1 click in the same test
        // runs this lambda again; the reference dynamic_cast throws std::bad_cast if any other
        // form is shown.
        host.OnModalForm = [answer](TModalForm& f) { return answer(dynamic_cast<TMacroForm1&>(f)); };
        main_->MenuClick(main_->MenuItem("MacOpen1"));
    }
};

// Run is disabled because nothing has been loaded yet; only a load through the dialog enables it.
TEST_F(MacroCommandsTest, MenuItemsSitInTheOptionMenuAndRunIsDisabledUntilALoad) {
    TMenuItem& option = main_->MenuItem("Option1");
    TMenuItem& open = main_->MenuItem("MacOpen1");
    TMenuItem& exe = main_->MenuItem("MacExe1");
    EXPECT_EQ(open.Parent(), &option);
    EXPECT_EQ(option.IndexOf(&exe), option.IndexOf(&open) + 1);
    EXPECT_EQ(open.Caption, "マクロ読み込み(&L)...");
    EXPECT_EQ(open.Hint, "マクロ一覧ダイアログを開く");
    EXPECT_EQ(exe.Caption, "マクロ実行(&E)");
    EXPECT_EQ(exe.Hint, "マクロを実行する");
    EXPECT_FALSE(exe.Enabled);
}

TEST_F(MacroCommandsTest, AMissingMacroFolderIsCreatedOnlyWhenTheUserSaysYes) {
    // The first click answers No: the warning with Yes/No is the only message, one beep sounds, no
    // folder is made and no form appears.
    host.answers = {TModalResult::mrNo};
    main_->MenuClick(main_->MenuItem("MacOpen1"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "フォルダMACROがありません。\r\nフォルダMACROをTazel.exeのあるフォルダ内に作りますか？");
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(host.messages[0].buttons, mbYesNo);
    EXPECT_EQ(host.beeps.size(), 1u);
    EXPECT_FALSE(fs::exists(home / "MACRO"));
    EXPECT_TRUE(host.formsShown.empty());

    // Answering Yes adds a second copy of the question, then makes the folder and shows the form.
    host.answers = {TModalResult::mrYes};
    main_->MenuClick(main_->MenuItem("MacOpen1"));
    EXPECT_TRUE(fs::is_directory(home / "MACRO"));
    EXPECT_EQ(host.formsShown, std::vector<std::string>{"TMacroForm1"});
    // The folder is there now: no more question.
    main_->MenuClick(main_->MenuItem("MacOpen1"));
    // Still two messages after the third click proves the question was not asked again.
    EXPECT_EQ(host.messages.size(), 2u);
}

TEST_F(MacroCommandsTest, AFolderThatCannotBeMadeIsAnError) {
    // A file stands where the folder should be.
    home.Write("MACRO", "not a folder");
    host.answers = {TModalResult::mrYes};
    main_->MenuClick(main_->MenuItem("MacOpen1"));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].type, TMsgDlgType::mtError);
    EXPECT_TRUE(host.formsShown.empty());
}

// Only .p2a files directly in MACRO are listed, whatever the case of the extension, sorted by name
// ("a.P2A" before "b.p2a"); d.txt and the sub-folder file are left out.
TEST_F(MacroCommandsTest, TheListShowsMacroFilesWithTheirFirstLineAsDescription) {
    WriteMacro("b.p2a", "//並べ替えマクロ\r\nSort");
    WriteMacro("a.P2A", "//\r\nPrint('a')");        // first line too short: no description
    WriteMacro("c.p2a", "");                         // empty file
    WriteMacro("d.txt", "// not a macro");
    fs::create_directories(home / "MACRO" / "sub");
    home.Write("MACRO/sub/e.p2a", "// in a sub-folder");
    std::vector<TMacroListRow> rows;
    OpenDialog([&](TMacroForm1& f) {
        rows = f.Rows();
        EXPECT_EQ(f.ItemIndex(), -1);
        EXPECT_FALSE(f.FileButtonsEnabled());
        // With ItemIndex -1 the Run button returns mrNone, which keeps the dialog open, and Cancel
        // loads nothing, so MacExe1 stays disabled.
        EXPECT_EQ(f.RunBtnClick(), TModalResult::mrNone);  // nothing selected: the button does nothing
        return f.CancelBtnClick();
    });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].FileName, "a.P2A");
    EXPECT_EQ(rows[0].Description, "");
    EXPECT_EQ(rows[1].FileName, "b.p2a");
    EXPECT_EQ(rows[1].Description, "並べ替えマクロ");
    EXPECT_EQ(rows[2].FileName, "c.p2a");
    EXPECT_EQ(rows[2].Description, "");
    EXPECT_FALSE(main_->MenuItem("MacExe1").Enabled);
}

// The description starts at the third byte; if a double-byte character's lead byte is the second
// byte, that whole character is dropped, so "/あbc" gives "bc" and "/あ" gives "".
TEST(MacroDescriptionTest, FromTheThirdByteOnWholeCharactersOnly) {
    EXPECT_EQ(MacroDescription("//abc"), "abc");
    EXPECT_EQ(MacroDescription("//"), "");
    EXPECT_EQ(MacroDescription("x"), "");
    // A double-byte character over the second and third bytes is skipped whole.
    EXPECT_EQ(MacroDescription("/\x82\xa0" "bc" /* /あbc */), "bc");
    EXPECT_EQ(MacroDescription("/\x82\xa0" /* /あ */), "");
}

// OK only loads the macro: the text stays empty until MacExe1 is clicked; two clicks run it twice,
// giving "xx", and mark the document modified.
TEST_F(MacroCommandsTest, OkLoadsWithoutRunningAndMacroRunRunsTheLoadedMacro) {
    WriteMacro("p.p2a", "// prints\r\nPrint('x')");
    OpenDialog([](TMacroForm1& f) {
        f.SetItemIndex(0);
        EXPECT_TRUE(f.FileButtonsEnabled());
        return f.OkBtnClick();
    });
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(main_->MenuItem("MacExe1").Enabled);
    main_->MenuClick(main_->MenuItem("MacExe1"));
    main_->MenuClick(main_->MenuItem("MacExe1"));
    EXPECT_EQ(Text(), "xx");
    EXPECT_TRUE(main_->Modified());
}

// Run with index 1 executes b.p2a at once; a later double-click on index 0 loads and runs a.p2a,
// and that replaces b as the macro MacExe1 repeats.
TEST_F(MacroCommandsTest, RunAndDoubleClickRunAtOnce) {
    WriteMacro("a.p2a", "Print('a')");
    WriteMacro("b.p2a", "Print('b')");
    OpenDialog([](TMacroForm1& f) {
        f.SetItemIndex(1);
        return f.RunBtnClick();
    });
    EXPECT_EQ(Text(), "b");
    EXPECT_TRUE(main_->MenuItem("MacExe1").Enabled);
    OpenDialog([](TMacroForm1& f) { return f.ListDblClick(0); });
    EXPECT_EQ(Text(), "ba");
    // The loaded macro is the last one run.
    main_->MenuClick(main_->MenuItem("MacExe1"));
    EXPECT_EQ(Text(), "baa");
}

// Edit launches the program file with the full macro path, each part quoted, and neither runs nor
// loads the macro, so MacExe1 stays disabled.
TEST_F(MacroCommandsTest, EditStartsASecondCopyOfTheProgramWithTheMacroFile) {
    WriteMacro("m.p2a", "Print('m')");
    M().ProgramFile = "/opt/tazel/tazel";
    OpenDialog([](TMacroForm1& f) {
        f.SetItemIndex(0);
        return f.EditBtnClick();
    });
    ASSERT_EQ(host.processes.size(), 1u);
    EXPECT_EQ(host.processes[0], "\"/opt/tazel/tazel\" \"" + (home / "MACRO" / "m.p2a").string() + "\"");
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(main_->MenuItem("MacExe1").Enabled);
}

// The first Print has already changed the text when the second fails, and the change is not
// undone. "Print('kept');" is 14 characters, so the failing statement starts at column 15.
TEST_F(MacroCommandsTest, AMacroErrorIsShownAndTheChangesBeforeItStay) {
    WriteMacro("bad.p2a", "Print('kept');Print(Nothing)");
    OpenDialog([](TMacroForm1& f) { return f.ListDblClick(0); });
    EXPECT_EQ(Text(), "kept");
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().type, TMsgDlgType::mtError);
    EXPECT_EQ(host.messages.back().text, "変数または関数は定義されていません[Nothing]\r\n(1行目、15桁目)");
}

// The error names the line and the column (in characters) of the statement
// or declaration that failed, counted in the file as the user wrote it:
// comments and blank lines count, double-byte characters are one column.
TEST_F(MacroCommandsTest, AMacroErrorNamesItsLineAndColumn) {
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"Print('a');\r\n\r\n// comment\r\n  Print(Nothing);", "変数または関数は定義されていません[Nothing]\r\n(4行目、3桁目)"},
        {"Print('日本語');  Print(Nothing)", "変数または関数は定義されていません[Nothing]\r\n(1行目、16桁目)"},
        {"var\r\n  a: Integer;\r\n  b: Bogus;\r\nbegin\r\nend", "文法エラーです[Bogus]\r\n(3行目、3桁目)"},
        {"if 1 = 1 then\r\nbegin\r\n  Print('x');\r\n  x := 1;\r\nend;\r\nPrint('y')",
         "文法エラーです[x]\r\n(4行目、3桁目)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        WriteMacro("bad.p2a", c.source);
        // Clearing the messages in each round makes back() this case's error; WriteMacro
        // overwrites the same bad.p2a each time.
        host.messages.clear();
        OpenDialog([](TMacroForm1& f) { return f.ListDblClick(0); });
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.back().text, c.message);
    }
}

TEST_F(MacroCommandsTest, TheStatusBarSaysAMacroRunsUntilItEnds) {
    WriteMacro("p.p2a", "Print('a');Pause;Print('b')");
    std::string during;
    int pumps = 0;
    // Pause pumps messages; on the third pump the panel text is captured mid-run and Escape is
    // pressed, so the run ends and the panel is emptied.
    host.onProcessMessages = [&] {
        if (++pumps == 3) {
            during = host.panels[0];
            main_->Editor1KeyDown(true);
        }
    };
    OpenDialog([](TMacroForm1& f) { return f.ListDblClick(0); });
    EXPECT_EQ(during, "マクロを実行中です (Escで中止)");
    EXPECT_EQ(host.panels[0], "");
    // A run that ends in an error gives the panel back too.
    WriteMacro("p.p2a", "Print(Nothing)");
    host.onProcessMessages = [&] { during = host.panels[0]; };
    // The handler from OpenDialog is still set, so this click double-clicks entry 0 and runs the
    // failing macro; MacExe1 then runs it once more, and each error run still clears the panel.
    main_->MenuClick(main_->MenuItem("MacOpen1"));
    main_->MenuClick(main_->MenuItem("MacExe1"));
    EXPECT_EQ(during, "マクロを実行中です (Escで中止)");
    EXPECT_EQ(host.panels[0], "");
}

TEST_F(MacroCommandsTest, EscapeDuringPauseEndsTheRun) {
    WriteMacro("p.p2a", "Print('a');Pause;Print('b')");
    int pumps = 0;
    host.onProcessMessages = [&] {
        // Escape on the fifth pump ends the run inside Pause, so 'b' is never printed and the
        // interrupt message appears.
        if (++pumps == 5) main_->Editor1KeyDown(true);
    };
    OpenDialog([](TMacroForm1& f) { return f.ListDblClick(0); });
    EXPECT_EQ(Text(), "a");
    EXPECT_EQ(host.LastMessage(), "実行を中断しました");
    EXPECT_FALSE(M().Running());
    // Escape with no macro running does nothing, and the macro runs again.
    host.onProcessMessages = nullptr;
    main_->Editor1KeyDown(true);
    // pumps is not reset, so this trigger fires five pumps into the new run, again inside Pause,
    // leaving only the second 'a'.
    host.onProcessMessages = [&] {
        if (++pumps == 10) main_->Editor1KeyDown(true);
    };
    main_->MenuClick(main_->MenuItem("MacExe1"));
    EXPECT_EQ(Text(), "aa");
}

TEST_F(MacroCommandsTest, ClosingTheWindowStopsAPausedMacro) {
    WriteMacro("p.p2a", "Print('a');Pause;Print('b')");
    int pumps = 0;
    host.onProcessMessages = [&] {
        // Closing the window during Pause stops the macro the same way Escape does: only 'a' was
        // printed and nothing is running afterwards.
        if (++pumps == 3) main_->FormClose();
    };
    OpenDialog([](TMacroForm1& f) { return f.ListDblClick(0); });
    EXPECT_EQ(Text(), "a");
    EXPECT_FALSE(M().Running());
}

TEST_F(MacroCommandsTest, AMacroRunStartedDuringARunIsRefused) {
    WriteMacro("p.p2a", "Print('a');ProcessMessages;Print('b')");
    bool inner = false;
    // The inner flag lets the nested MacExe1 click happen only once; that click is refused with a
    // message while the outer run goes on to print both letters.
    host.onProcessMessages = [&] {
        if (inner) return;
        inner = true;
        main_->MenuClick(main_->MenuItem("MacExe1"));
    };
    OpenDialog([](TMacroForm1& f) { return f.ListDblClick(0); });
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(host.LastMessage(), "マクロを実行中です");
}

TEST_F(MacroCommandsTest, MessageBoxAndInputBoxGoThroughTheWindow) {
    WriteMacro("q.p2a",
               "Print(IntToStr(MessageBox('本文','題',4)));"  // Yes/No
               "Print(InputBox('題','入力','既定'))");
    // Flag 4 offers Yes/No; the queued No answer makes MessageBox return 7, and the input box
    // answers its default plus "!".
    host.answers = {TModalResult::mrNo};
    host.OnInputBox = [](std::string_view, std::string_view, std::string_view def) {
        return std::optional<std::string>(std::string(def) + "!");
    };
    OpenDialog([](TMacroForm1& f) { return f.ListDblClick(0); });
    EXPECT_EQ(Cp932ToUtf8(Text()), "7既定!");
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text, "本文");
    EXPECT_EQ(host.messages.back().caption, "題") << "the caption goes to the title bar";
    EXPECT_EQ(host.messages.back().buttons, mbYesNo);
    EXPECT_EQ(host.inputBoxes, std::vector<std::string>{"入力"});
}

// Every button set of the flags, the default button they name, and the
// platform's code for the button pressed (or for a box closed another way).
TEST_F(MacroCommandsTest, MessageBoxOffersEveryButtonSetAndAnswersItsCode) {
    // The low digit of the flags picks the button set, and 0x100 or 0x200 makes the second or
    // third button the default; mrNone plays a box closed without a button.
    struct Case {
        int flags;
        unsigned buttons;
        TMsgDlgBtn defaultButton;
        TModalResult answer;
        int code;
    };
    const Case cases[] = {
        {0x00, mbOK, mbOK, TModalResult::mrOk, 1},
        {0x01, mbOK | mbCancel, mbOK, TModalResult::mrCancel, 2},
        {0x02, mbAbort | mbRetry | mbIgnore, mbAbort, TModalResult::mrAbort, 3},
        {0x102, mbAbort | mbRetry | mbIgnore, mbRetry, TModalResult::mrRetry, 4},
        {0x202, mbAbort | mbRetry | mbIgnore, mbIgnore, TModalResult::mrIgnore, 5},
        {0x202, mbAbort | mbRetry | mbIgnore, mbIgnore, TModalResult::mrNone, 5},  // closed: the default
        {0x03, mbYesNoCancel, mbYes, TModalResult::mrYes, 6},
        {0x203, mbYesNoCancel, mbCancel, TModalResult::mrNone, 2},  // closed: Cancel
        {0x104, mbYesNo, mbNo, TModalResult::mrNo, 7},
        {0x05, mbRetry | mbCancel, mbRetry, TModalResult::mrRetry, 4},
        {0x105, mbRetry | mbCancel, mbCancel, TModalResult::mrCancel, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        WriteMacro("m.p2a", "Print(IntToStr(MessageBox('t','c'," + std::to_string(c.flags) + ")))");
        main_->Editor1().SetText("");
        host.messages.clear();
        // One answer is queued per case; the printed code, the single message's buttons, its
        // default and its caption are all checked.
        host.answers = {c.answer};
        OpenDialog([](TMacroForm1& f) { return f.ListDblClick(0); });
        EXPECT_EQ(Text(), std::to_string(c.code));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].buttons, c.buttons);
        EXPECT_EQ(host.messages[0].defaultButton, c.defaultButton);
        EXPECT_EQ(host.messages[0].caption, "c");
    }
}

TEST_F(MacroCommandsTest, HanZenConvertWidths) {
    // Han2Zen turns "A1" into full-width letters and Zen2Han turns "ＢＣ" into half-width ones, so
    // the document reads "Ａ１BC".
    WriteMacro("w.p2a", "Print(Han2Zen('A1')+Zen2Han('ＢＣ'))");
    OpenDialog([](TMacroForm1& f) { return f.ListDblClick(0); });
    EXPECT_EQ(Cp932ToUtf8(Text()), "Ａ１BC");
}

}  // namespace
}  // namespace tazel
