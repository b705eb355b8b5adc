// The help pages the program ships: every topic the program opens is there,
// every link between the pages leads somewhere, and the help search finds
// what a reader sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "app/edit/edit_html_form.h"
#include "app/search/find_form.h"
#include "app/search/grep_form.h"
#include "app/help/help_file.h"
#include "app/menu_item.h"
#include "app/macro/macro_form.h"
#include "app/options/setting_form.h"
#include "platform/file_util.h"
#include "../platform/temp_dir.h"
#include "main_fixture.h"

namespace tazel::test {
namespace {

namespace fs = std::filesystem;

const fs::path kHelp = fs::path(TAZEL_SOURCE_DIR) / "data" / "HELP";

std::vector<fs::path> Pages() {
    std::vector<fs::path> pages;
    for (const auto& e : fs::directory_iterator(kHelp))
        if (e.path().extension() == ".html") pages.push_back(e.path());
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The values of `attribute` (href, src, id, name) in a page.
std::vector<std::string> Attributes(const std::string& html, const std::string& attribute) {
    std::vector<std::string> values;
    const std::regex re("\\s" + attribute + "\\s*=\\s*\"([^\"]*)\"", std::regex::icase);
    for (std::sregex_iterator it(html.begin(), html.end(), re), end; it != end; ++it) values.push_back((*it)[1]);
    return values;
}

TEST(HelpPages, EveryTopicTheProgramOpensIsShipped) {
    std::vector<std::string> topics{std::string(kHelpFirstTopic),     std::string(TFindForm1::kHelpTopic),
                                    std::string(TReplaceForm1::kHelpTopic), std::string(TEditHtmlForm1::kHelpTopic),
                                    std::string(TGrepForm1::kHelpTopic),    std::string(TMacroForm1::kHelpTopic)};
    for (std::size_t page = 0; page < TSettingForm1::kPages.size(); ++page)
        topics.push_back(HelpContextTopic(kSettingHelpContext + static_cast<int>(page)));
    for (const std::string& topic : topics)
        EXPECT_TRUE(fs::is_regular_file(HelpTopicPath(kHelp.parent_path().string() + "/", topic))) << topic;
    EXPECT_TRUE(fs::is_regular_file(kHelp / std::string(kHelpContentsPage)));
}

TEST(HelpPages, EveryLinkResolvesAndEveryPageIsInTheContents) {
    std::set<std::string> linkedFromContents;
    for (const fs::path& page : Pages()) {
        SCOPED_TRACE(page.filename().string());
        const std::string html = ReadFileBytes(page);
        EXPECT_FALSE(HelpPageTitle(html).empty());
        EXPECT_NE(html.find("charset=\"UTF-8\""), std::string::npos);
        std::vector<std::string> links = Attributes(html, "href");
        for (const std::string& src : Attributes(html, "src")) links.push_back(src);
        for (const std::string& link : links) {
            SCOPED_TRACE(link);
            if (link.rfind("http:", 0) == 0 || link.rfind("https:", 0) == 0 || link.rfind("mailto:", 0) == 0)
                continue;
            const std::size_t hash = link.find('#');
            const std::string file = link.substr(0, hash);
            const fs::path target = file.empty() ? page : page.parent_path() / file;
            ASSERT_TRUE(fs::is_regular_file(target)) << "no page";
            if (page.filename() == kHelpContentsPage) linkedFromContents.insert(target.filename().string());
            if (hash == std::string::npos) continue;
            const std::string anchor = link.substr(hash + 1);
            const std::string targetHtml = ReadFileBytes(target);
            std::vector<std::string> ids = Attributes(targetHtml, "id");
            for (const std::string& n : Attributes(targetHtml, "name")) ids.push_back(n);
            EXPECT_NE(std::find(ids.begin(), ids.end(), anchor), ids.end()) << "no anchor";
        }
    }
    for (const fs::path& page : Pages()) {
        if (page.filename() == kHelpContentsPage) continue;
        EXPECT_TRUE(linkedFromContents.count(page.filename().string())) << page.filename() << " not in contents";
    }
}

// The name a reader looks for: the caption without its access key
// ("(&O)", a lone "&") and the "..." of a dialog command.
std::string ItemName(std::string_view caption) {
    std::string name;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption.compare(i, 2, "(&") == 0 && i + 3 < caption.size() && caption[i + 3] == ')' &&
            caption[i + 2] != '&') {
            i += 3;
        } else if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') name.push_back(caption[++i]);
        } else {
            name.push_back(caption[i]);
        }
    }
    if (name.ends_with("...")) name.resize(name.size() - 3);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

TEST(HelpPages, ItemNamesAreTheCaptionsAReaderSees) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"開く(&O)...", "開く"},
        {"特殊文字変換 < → &&lt; (&R)", "特殊文字変換 < → &lt;"},
        {"コード変換(U&TF-8->SJIS)", "コード変換(UTF-8->SJIS)"},
        {"<h1>見出し&1", "<h1>見出し1"},
        {"&&(&A)", "&"},
    };
    for (const auto& [caption, name] : cases) EXPECT_EQ(ItemName(caption), name) << caption;
}

// Every command a menu of the program offers, in the menu bar and in the
// editor's popup menu, is named on a help page: a reader who meets it finds
// what it does. Items the user fills (recent and registered files,
// registered tags) have no caption of the program's and are left out.
class HelpForMenus : public MainWindowTest {};

TEST_F(HelpForMenus, EveryMenuItemIsNamedOnAPage) {
    std::string text;
    for (const fs::path& page : Pages()) text += HelpPageText(ReadFileBytes(page)) + "\n";
    Start();
    int named = 0;
    std::function<void(const TMenuItem&, const std::string&)> walk = [&](const TMenuItem& menu,
                                                                        const std::string& path) {
        for (const auto& item : menu.Children()) {
            if (item->IsSeparator() || item->Caption.empty() || !item->Visible) continue;
            const std::string name = ItemName(item->Caption);
            const std::string where = path + " → " + name;
            EXPECT_NE(text.find(name), std::string::npos) << where << " (" << item->Name << ") is named on no page";
            ++named;
            walk(*item, where);
        }
    };
    walk(M().MainMenu(), "");
    walk(M().PopupMenu(), "右クリックメニュー");
    EXPECT_GT(named, 0);
}

class HelpSearchTest : public testing::Test {
protected:
    void Write(const std::string& name, const std::string& html) { std::ofstream(dir / name) << html; }
    std::vector<std::string> Files(std::string_view query) {
        std::vector<std::string> files;
        for (const THelpHit& h : SearchHelp(dir.path().string() + "/", query)) files.push_back(h.file);
        return files;
    }
    TempDir dir;
};

TEST_F(HelpSearchTest, FindsPagesHoldingEveryWordMostOccurrencesFirst) {
    Write("index.html", "<title>目次</title>Grep 正規表現 Grep");
    Write("a.html", "<title>検索</title><p>正規表現で検索します。</p>");
    Write("b.html", "<title>Grep</title><p>grep は正規表現を使います。GREP の結果。</p>");
    Write("c.html", "<title>マクロ</title><script>grep</script><p>&lt;p&gt; を挿入</p><!-- grep -->");
    Write("notes.txt", "grep");
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"正規表現", {"a.html", "b.html"}},
        {"grep", {"b.html"}},             // ASCII case ignored; script, comment, contents page and .txt are not text
        {"grep 正規表現", {"b.html"}},     // every word
        {"grep\xE3\x80\x80検索", {}},     // the ideographic space separates words
        {"<p>", {"c.html"}},               // references are read as the characters they stand for
        {"", {}},
        {"   ", {}},
    };
    for (const auto& [query, files] : cases) EXPECT_EQ(Files(query), files) << query;

    const std::vector<THelpHit> hits = SearchHelp(dir.path().string() + "/", "grep");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].title, "Grep");
    EXPECT_EQ(hits[0].count, 3);  // twice in the text, once in the title
    EXPECT_EQ(SearchHelp((dir / "missing").string() + "/", "grep").size(), 0u);
}

TEST_F(HelpSearchTest, ExcerptKeepsWholeCharacters) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "あ";
    Write("a.html", "<title>t</title><p>" + text + "検索語" + text + "</p>");
    const std::vector<THelpHit> hits = SearchHelp(dir.path().string() + "/", "検索語");
    ASSERT_EQ(hits.size(), 1u);
    const std::string& e = hits[0].excerpt;
    EXPECT_NE(e.find("検索語"), std::string::npos);
    // Cut at character starts: the excerpt is whole "あ"s around the word.
    EXPECT_EQ(e.rfind("…", 0), 0u);
    std::string body = e.substr(3);
    body = body.substr(0, body.size() - 3);
    EXPECT_EQ(body.size() % 3, 0u);
}

TEST(HelpText, TagsGoReferencesAreDecodedBlanksCollapse) {
    EXPECT_EQ(HelpPageText("<p>a&amp;b</p>\n\n<p>&#x65E5;&#26412; &#0;</p>"), "a&b 日本 \xEF\xBF\xBD");
    EXPECT_EQ(HelpPageText("x &unknown; y & z"), "x &unknown; y & z");
    EXPECT_EQ(HelpPageTitle("<html><head><TITLE> 検索 と 置換 </TITLE></head>"), "検索 と 置換");
    EXPECT_EQ(HelpPageTitle("<p>no title</p>"), "");
}

}  // namespace
}  // namespace tazel::test
