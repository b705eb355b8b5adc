// The Help menu, the dialogs' help buttons and the version dialog through the
// scripted host, with the help pages the program ships.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/help/about_form.h"
#include "app/edit/edit_html_form.h"
#include "app/search/find_form.h"
#include "app/search/grep_form.h"
#include "app/help/help_commands.h"
#include "app/help/help_file.h"
#include "app/macro/macro_form.h"
#include "app/menu_item.h"
#include "app/options/setting_form.h"
#include "main_fixture.h"

namespace tazel::test {
namespace {

namespace fs = std::filesystem;

// The help pages in the source tree; each test copies them into its program folder, so removing
// pages never touches the source.
const fs::path kShippedHelp = fs::path(TAZEL_SOURCE_DIR) / "data" / "HELP";

class HelpCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        fs::copy(kShippedHelp, home / "HELP", fs::copy_options::recursive);
        Start();
    }
    // Maps a topic name such as "HLP000001" to its page in the program folder's HELP.
    std::string Page(std::string_view topic) { return (home / "HELP" / (std::string(topic) + ".html")).string(); }
};

TEST_F(HelpCommandsTest, HelpMenuHasItsTwoItemsLastInTheMenuBar) {
    const TMenuItem& bar = M().MainMenu();
    // The Help menu is the last item in the menu bar.
    const TMenuItem& help = bar.Items(bar.Count() - 1);
    EXPECT_EQ(help.Name, "Help1");
    EXPECT_EQ(help.Caption, "ヘルプ(&H)");
    ASSERT_EQ(help.Count(), 2);
    EXPECT_EQ(help.Items(0).Caption, "Tazelのヘルプ(&Q)");
    EXPECT_EQ(help.Items(0).ShortCut, "F1");
    EXPECT_EQ(help.Items(0).Hint, "Tazelのヘルプを開く");
    EXPECT_EQ(help.Items(1).Caption, "バージョン情報(&A)...");
    EXPECT_EQ(help.Items(1).Hint, "Tazelのバージョン情報ダイアログを開く");
}

TEST_F(HelpCommandsTest, HelpMenuOpensTheFirstTopicWithTheContentsBesideIt) {
    Click("TazelHelp1");
    ASSERT_EQ(host.helpShown.size(), 1u);
    EXPECT_EQ(host.helpShown[0].page, Page("HLP000001"));
    // The folder is given with a trailing slash, and the contents page that is opened beside the
    // topic must exist in it.
    EXPECT_EQ(host.helpShown[0].folder, (home / "HELP").string() + "/");
    EXPECT_TRUE(fs::is_regular_file(host.helpShown[0].folder + std::string(kHelpContentsPage)));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(HelpCommandsTest, MissingPageIsReportedWithItsPathAndNoWindowOpens) {
    fs::remove(Page("HLP000001"));
    Click("TazelHelp1");
    EXPECT_TRUE(host.helpShown.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    // The warning must contain both the fixed missing-page text and the full path that was looked
    // for.
    EXPECT_NE(host.LastMessage().find(kHelpMissingText), std::string::npos);
    EXPECT_NE(host.LastMessage().find(Page("HLP000001")), std::string::npos);
    EXPECT_EQ(host.beeps, std::vector<TBeepKind>{TBeepKind::Exclamation});

    // No help folder at all: the same message, and the program goes on.
    fs::remove_all(home / "HELP");
    Click("TazelHelp1");
    EXPECT_TRUE(host.helpShown.empty());
    EXPECT_EQ(host.messages.size(), 2u);
}

// A program folder without "HELP" (one named by TAZEL_HOME, an old copy)
// reads the help installed with the program; with neither, the message
// names the program folder's place.
TEST_F(HelpCommandsTest, WithoutItsOwnHelpTheInstalledCopyIsRead) {
    TempDir installed;
    fs::copy(kShippedHelp, installed / "HELP", fs::copy_options::recursive);
    // The installed copy is consulted only when the program folder has no HELP of its own.
    M().HelpCommands().SetInstalledDataFolder(installed.path().string());
    Click("TazelHelp1");
    ASSERT_EQ(host.helpShown.size(), 1u);
    EXPECT_EQ(host.helpShown.back().page, Page("HLP000001")) << "the program folder's own help comes first";

    fs::remove_all(home / "HELP");
    Click("TazelHelp1");
    ASSERT_EQ(host.helpShown.size(), 2u);
    EXPECT_EQ(host.helpShown.back().folder, (installed / "HELP").string() + "/");
    EXPECT_EQ(host.helpShown.back().page, (installed / "HELP" / "HLP000001.html").string());
    EXPECT_TRUE(host.messages.empty());

    fs::remove_all(installed / "HELP");
    Click("TazelHelp1");
    EXPECT_EQ(host.helpShown.size(), 2u);
    ASSERT_EQ(host.messages.size(), 1u);
    // With neither copy, the message names the page in the program folder, not the installed one.
    EXPECT_NE(host.LastMessage().find(Page("HLP000001")), std::string::npos);
}

// Each dialog's help button, pressed while the dialog is up, opens its own
// topic, and the page is one the program ships.
TEST_F(HelpCommandsTest, EveryDialogsHelpButtonOpensItsTopic) {
    fs::create_directories(home / "MACRO");
    struct Case {
        const char* menuItem;
        std::string_view form;
        std::function<void(TModalForm&)> press;
        std::string topic;
    };
    // Find and Replace share topic HLP000012.
    const Case cases[] = {
        {"Find2", TFindForm1::kName, [](TModalForm& f) { static_cast<TFindForm1&>(f).HelpBtn1Click(); }, "HLP000012"},
        {"Replace1", TReplaceForm1::kName, [](TModalForm& f) { static_cast<TReplaceForm1&>(f).HelpBtn1Click(); },
         "HLP000012"},
        {"EditHtml1", TEditHtmlForm1::kName, [](TModalForm& f) { static_cast<TEditHtmlForm1&>(f).HelpBtn1Click(); },
         "HLP000009"},
        // The macro dialog closes on every button; the topic opens after.
        {"MacOpen1", TMacroForm1::kFormName, [](TModalForm& f) { static_cast<TMacroForm1&>(f).HelpBtnClick(); },
         "HLP000028"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuItem);
        host.helpShown.clear();
        // Each modal dialog is checked to be the expected form, its help button is pressed, and it
        // is then cancelled, so only the help call leaves a trace.
        host.OnModalForm = [&](TModalForm& f) {
            EXPECT_EQ(f.FormName(), c.form);
            c.press(f);
            return TModalResult::mrCancel;
        };
        Click(c.menuItem);
        ASSERT_EQ(host.helpShown.size(), 1u);
        EXPECT_EQ(host.helpShown[0].page, Page(c.topic));
    }
    EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
}

TEST_F(HelpCommandsTest, SettingsHelpOpensThePageShownContexts18To26) {
    std::vector<std::string> pages;
    host.OnModalForm = [&](TModalForm& f) {
        auto& form = static_cast<TSettingForm1&>(f);
        // Each settings page's help button opens topics for contexts 18 to 26 in page order, so
        // the assertion below also requires exactly nine pages.
        for (int page = 0; page < static_cast<int>(TSettingForm1::kPages.size()); ++page) {
            form.PageIndex = page;
            form.HelpBtn1Click();
        }
        return TModalResult::mrCancel;
    };
    Click("Setting1");
    std::vector<std::string> expected;
    for (int context = 18; context <= 26; ++context) expected.push_back(Page(HelpContextTopic(context)));
    ASSERT_EQ(host.helpShown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(host.helpShown[i].page, expected[i]);
    EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
}

TEST_F(HelpCommandsTest, GrepWindowsHelpButtonOpensTheGrepTopic) {
    TGrepForm1 form(host, (home / "Find.ini").string(), {});
    // OnHelp is unset here, so the click must do nothing and must not fail.
    form.HelpBtn1Click();  // nothing wired yet: nothing happens
    form.OnHelp = M().HelpCommands().TopicOpener();
    form.HelpBtn1Click();
    ASSERT_EQ(host.helpShown.size(), 1u);
    EXPECT_EQ(host.helpShown[0].page, Page("HLP000013"));
}

TEST_F(HelpCommandsTest, VersionDialogShowsTheBuildsVersionAndNoInventedAddress) {
    host.bounds = {100, 50, 800, 600};
    const TAboutForm1* shown = nullptr;
    host.OnModalForm = [&](TModalForm& f) {
        shown = &static_cast<TAboutForm1&>(f);
        EXPECT_EQ(f.FormName(), "TAboutForm1");
        const auto& about = static_cast<TAboutForm1&>(f);
        EXPECT_EQ(about.ProductName, "Tazel");
        EXPECT_EQ(about.Version, "バージョン " TAZEL_PROJECT_VERSION);
        // The dialog's position is derived from the main window bounds {100, 50, 800, 600} set
        // above.
        EXPECT_EQ(about.Left, 300);
        EXPECT_EQ(about.Top, 200);
        EXPECT_NE(about.Licence.find("ライセンス"), std::string::npos);
        EXPECT_TRUE(about.Address.empty());
        // With an empty address the label click opens nothing, which host.addresses confirms
        // below.
        static_cast<TAboutForm1&>(f).URILabel1Click();  // no address: nothing opens
        return TModalResult::mrOk;
    };
    Click("About1");
    EXPECT_NE(shown, nullptr);
    EXPECT_TRUE(host.addresses.empty());

    TAboutForm1 withAddress(host, {});
    withAddress.Address = "https://tazel.example/";
    // Once an address is set, the click hands exactly that address to the host.
    withAddress.URILabel1Click();
    EXPECT_EQ(host.addresses, std::vector<std::string>{"https://tazel.example/"});
}

}  // namespace
}  // namespace tazel::test
