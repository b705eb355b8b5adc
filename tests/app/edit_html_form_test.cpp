// The tag-removal dialog: the removal steps on texts, and the run through
// the Edit menu (quoting and lower-casing first, the warnings, one undo
// step, the boxes from and back to the settings, their enabling).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/edit/edit_html_form.h"
#include "platform/ini_file.h"
#include "html_test_fixture.h"

namespace tazel {
namespace {

// One row of the removal table. `warnings` lists the texts passed to the callback, in the order
// they arrive.
struct Case {
    const char* name;
    TTagRemovalOptions boxes;
    std::string text;
    std::string want;
    std::vector<std::string> warnings;
};

// Sets one box through a pointer to member and leaves every other field at its default.
TTagRemovalOptions Only(bool TTagRemovalOptions::*box) {
    TTagRemovalOptions o;
    o.*box = true;
    return o;
}

// `CommentImagesOut` is only set together with `Images`, and `KeepAddresses` together with
// `AllTags`, because these boxes depend on another one.
TEST(RemoveHtmlTags, Steps) {
    TTagRemovalOptions images;
    images.Images = true;
    TTagRemovalOptions imagesOut = images;
    imagesOut.CommentImagesOut = true;
    TTagRemovalOptions all;
    all.AllTags = true;
    TTagRemovalOptions addresses = all;
    addresses.KeepAddresses = true;
    TTagRemovalOptions scriptsAndComments;
    scriptsAndComments.Scripts = scriptsAndComments.Comments = true;

    // An unclosed script or style block is left in place and its tag pair comes back as a warning.
    // An unclosed comment is kept from its opening marker on, also with a warning. An unclosed
    // `img` stays, with no warning. In "script without end" the comment step still runs after the
    // script warning. This is why `<!-- c -->` is gone from the result.
    const Case cases[] = {
        {"scripts", Only(&TTagRemovalOptions::Scripts),
         "a<script type=\"x\">1</script>b<script>2</script>c", "abc", {}},
        {"script without end", scriptsAndComments, "a<script>x<!-- c -->y", "a<script>xy", {"<script></script>"}},
        {"script end before start", Only(&TTagRemovalOptions::Scripts), "a</script>b<script>c", "a</script>b<script>c",
         {"<script></script>"}},
        {"style blocks", Only(&TTagRemovalOptions::Styles), "<style>p{}</style>x<style media=\"s\">q</style>", "x",
         {}},
        {"style without end", Only(&TTagRemovalOptions::Styles), "<style>p{}", "<style>p{}", {"<style></style>"}},
        {"comments", Only(&TTagRemovalOptions::Comments), "a<!-- 1 -->b<!---->c<!-- <p> -->d", "abcd", {}},
        {"comment without end", Only(&TTagRemovalOptions::Comments), "a<!-- 1 -->b<!-- 2", "ab<!-- 2",
         {"<!-- -->"}},
        {"images removed", images, "<p><img src=\"a.png\" alt=\"x\">t<img src=b.gif></p>", "<p>t</p>", {}},
        {"images commented out", imagesOut, "<p><img src=\"a.png\" alt=\"x\">t<img></p>",
         "<p><!--img src=\"a.png\" alt=\"x\"-->t<!--img--></p>", {}},
        {"image without end", images, "a<img src=x.png", "a<img src=x.png", {}},
        {"all tags", all, "<p class=\"x\">a<br>b</p>", "ab", {}},
        // A "<" with no ">" after it ends the step: the rest stays as it is.
        {"lone less-than", all, "<b>1</b> < 2 and 3", "1 < 2 and 3", {}},
        {"lone less-than at the end", all, "<i>x</i><", "x<", {}},
        {"addresses kept in brackets", addresses,
         "<a href=\"http://example.jp/\">Top</a>, <a href=\"ftp://f.jp/x\">F</a>, <a href=\"b.html\">B</a>",
         "[http://example.jp/]Top, [ftp://f.jp/x]F, B", {}},
        // Without the all-tags step the brackets would only garble the tags.
        {"addresses need the all-tags step", Only(&TTagRemovalOptions::KeepAddresses),
         "<a href=\"http://e.jp/\">T</a>", "<a href=\"http://e.jp/\">T</a>", {}},
        {"address without closing quote", addresses, "<a href=\"http://e.jp/>T", "T", {}},
        {"nothing ticked", {}, "<p>a</p>", "<p>a</p>", {}},
        // A marker made by a removal is found again, as a fresh search would.
        {"marker joined by a removal", Only(&TTagRemovalOptions::Comments), "<!<!--x-->-- y -->z", "z", {}},
    };
    // The warnings are collected fresh for each row, so both their count and their order are
    // checked.
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const std::string got =
            RemoveHtmlTags(c.text, c.boxes, [&](std::string_view m) { warnings.emplace_back(m); });
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(warnings, c.warnings) << c.name;
    }
}

// Drives the Edit menu's tag-removal dialog through the host's modal-form hook, so no real dialog
// is shown.
class EditHtmlTest : public test::HtmlMenuTest {
protected:
    // Runs the dialog with `boxes` ticked.
    void RunWith(const TTagRemovalOptions& boxes) {
        // The hook ticks the given boxes on the form and returns whatever `RunBtn1Click` returns
        // as the dialog's result. `boxes` is captured by value into the stored hook.
        host.OnModalForm = [boxes](TModalForm& f) {
            auto& form = dynamic_cast<TEditHtmlForm1&>(f);
            form.Boxes = boxes;
            return form.RunBtn1Click();
        };
        Click("EditHtml1");
    }
    TIniFile Ini() { return TIniFile(home / "Tazel.ini"); }
};

// Only comments are ticked, yet tags are lower-cased and values quoted, because those steps come
// first on every run. The removed comment leaves its line break, which gives the "\r\n\r\n" in the
// result.
TEST_F(EditHtmlTest, UpperCaseDocumentWithOnlyCommentsTicked) {
    Start();
    const std::string doc =
        "<HTML>\r\n<BODY BGCOLOR=white>\r\n<!-- <B>note</B> -->\r\n<P CLASS=x>Text <A HREF=Index.html>Top</A></P>\r\n"
        "</BODY>\r\n</HTML>";
    Prepare("", doc.substr(0, 10), doc.substr(10));  // a selection is cancelled first
    RunWith(Only(&TTagRemovalOptions::Comments));
    EXPECT_EQ(Text(),
              "<html>\r\n<body bgcolor=\"white\">\r\n\r\n<p class=\"x\">Text <a href=\"Index.html\">Top</a></p>\r\n"
              "</body>\r\n</html>");
    // The run leaves no selection behind.
    EXPECT_EQ(E().SelLength(), 0);
    EXPECT_TRUE(host.messages.empty());
    // The whole run is one undo step.
    E().Undo();
    // A single undo brings back the whole original text, quoting and case included.
    EXPECT_EQ(Text(), doc);
}

// The script step fails on the unclosed `<SCRIPT>` but does not stop the run. The comment step
// after it still removes `<!-- c -->`.
TEST_F(EditHtmlTest, UnclosedScriptWarnsAndTheLaterStepsRun) {
    Start();
    Prepare("", "", "<P>a</P><SCRIPT>var x;<!-- c -->");
    TTagRemovalOptions boxes;
    boxes.Scripts = boxes.Comments = true;
    RunWith(boxes);
    EXPECT_EQ(Text(), "<p>a</p><script>var x;");
    ASSERT_EQ(host.messages.size(), 1u);
    // The warning holds a fixed opening line and then the tag pair, on a line of its own.
    EXPECT_EQ(host.messages[0].text, "一部のタグを正しく削除できなかった可能性があります。\n<script></script>");
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtWarning);
    // Each warning comes with a single exclamation beep.
    EXPECT_EQ(host.beeps, std::vector<TBeepKind>{TBeepKind::Exclamation});
}

TEST_F(EditHtmlTest, ImagesCommentedOutAndLinksKeptInBrackets) {
    Start();
    TTagRemovalOptions boxes;
    boxes.Images = boxes.CommentImagesOut = true;
    Prepare("", "", "<P><IMG SRC=a.png ALT=x></P>");
    RunWith(boxes);
    EXPECT_EQ(Text(), "<p><!--img src=\"a.png\" alt=\"x\"--></p>");

    // `boxes = {}` clears the image boxes. Without it they would still be ticked alongside
    // `AllTags`.
    boxes = {};
    boxes.AllTags = boxes.KeepAddresses = true;
    Prepare("", "", "<P>See <A HREF=http://example.jp/>the site</A>.</P>");
    RunWith(boxes);
    // The unquoted `HREF` is quoted first, so the address can be taken from the quotes and put in
    // brackets.
    EXPECT_EQ(Text(), "See [http://example.jp/]the site.");
}

// Of the three keys in the settings file, `DelSpt` ticks Scripts, `DelIm2` ticks CommentImagesOut
// and `DelAn2` ticks KeepAddresses, as the checks in the hook show.
TEST_F(EditHtmlTest, BoxesComeFromTheSettingsAndAreWrittenBack) {
    home.Write("Tazel.ini", "[Html]\r\nDelSpt=1\r\nDelIm2=1\r\nDelAn2=1\r\n");
    Start();
    host.bounds = {10, 20, 800, 600};
    host.OnModalForm = [](TModalForm& f) {
        auto& form = dynamic_cast<TEditHtmlForm1&>(f);
        // Left 160 and Top 170 are 150 past the host bounds' left of 10 and top of 20.
        EXPECT_EQ(form.Left, 160);
        EXPECT_EQ(form.Top, 170);
        EXPECT_TRUE(form.Boxes.Scripts);
        EXPECT_FALSE(form.Boxes.Images);
        // A disabled box keeps its tick.
        EXPECT_TRUE(form.Boxes.CommentImagesOut);
        // The image sub-box is disabled while Images is unticked, and the address sub-box while
        // AllTags is unticked.
        EXPECT_FALSE(form.ImgChk2Enabled());
        EXPECT_TRUE(form.Boxes.KeepAddresses);
        EXPECT_FALSE(form.AnckerChk2Enabled());
        // "All on" ticks the five main boxes and clears both sub-boxes, which enables both of
        // them.
        form.AllOnBtnClick();
        EXPECT_TRUE(form.Boxes.Scripts && form.Boxes.Styles && form.Boxes.Comments && form.Boxes.Images &&
                    form.Boxes.AllTags);
        EXPECT_FALSE(form.Boxes.CommentImagesOut || form.Boxes.KeepAddresses);
        EXPECT_TRUE(form.ImgChk2Enabled() && form.AnckerChk2Enabled());
        form.AllOffBtnClick();
        EXPECT_FALSE(form.Boxes.Scripts || form.Boxes.AllTags || form.Boxes.Images);
        form.Boxes.Styles = true;
        // Only Styles is ticked when Run is pressed.
        return form.RunBtn1Click();
    };
    Prepare("", "", "<style>p{}</style>x");
    Click("EditHtml1");
    EXPECT_EQ(Text(), "x");
    EXPECT_EQ(host.formsShown, std::vector<std::string>{"TEditHtmlForm1"});
    // Each default given to `ReadBool` is the opposite of the expected value, so a key that was
    // never written fails the check.
    TIniFile ini = Ini();
    EXPECT_FALSE(ini.ReadBool("Html", "DelSpt", true));
    EXPECT_TRUE(ini.ReadBool("Html", "DelSyl", false));
    EXPECT_FALSE(ini.ReadBool("Html", "DelIm2", true));
    EXPECT_FALSE(ini.ReadBool("Html", "DelAn2", true));
    // The in-memory settings are updated as well as the file.
    EXPECT_TRUE(M().Settings().DelSyl);
}

// No hook is set here, so no box is ticked and Run is not pressed. The text, the modified flag and
// the settings all stay untouched, and `DelSpt` is not written at all.
TEST_F(EditHtmlTest, CancelChangesNothing) {
    Start();
    Prepare("", "", "<P>a</P>");
    Click("EditHtml1");
    EXPECT_EQ(Text(), "<P>a</P>");
    EXPECT_FALSE(M().Modified());
    EXPECT_FALSE(Ini().ValueExists("Html", "DelSpt"));
}

// The box selection covers only part of two lines. The result, "a\r\nb", shows that the tags are
// removed from the whole text. One undo still restores all of it.
TEST_F(EditHtmlTest, BoxSelectionCoversNotJustTheBox) {
    Start();
    Prepare("", "", "<P>a</P>\r\n<P>b</P>");
    E().SetSelectionMode(true);
    E().SetSelection(0, 1, 1, 2);
    RunWith(Only(&TTagRemovalOptions::AllTags));
    EXPECT_EQ(Text(), "a\r\nb");
    E().Undo();
    EXPECT_EQ(Text(), "<P>a</P>\r\n<P>b</P>");
}

}  // namespace
}  // namespace tazel
