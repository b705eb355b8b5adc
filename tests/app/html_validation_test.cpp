// HTML validation through the tag menu: the checker's places come back as
// the document's lines and status-bar columns whatever characters precede
// them, its messages are in Japanese, the document is never touched, a
// clean page says so, and a message's place takes the caret there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/html/html_validation.h"
#include "jcode/file_text.h"
#include "jcode/kanji_code.h"
#include "platform/file_util.h"
#include "html_test_fixture.h"
#include "platform/cp932.h"

namespace tazel {
namespace {

// Code page 932 text from UTF-8 (the way a document holds it).
std::string Sjis(const std::string& utf8) { return Utf8ToCp932(utf8); }

std::string Page(const std::string& body) {
    return Sjis("<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head>\r\n<meta charset=\"UTF-8\">\r\n"
                "<title>テスト</title>\r\n</head>\r\n<body>\r\n") +
           body + "\r\n</body>\r\n</html>\r\n";
}

const TValidationMessage* FindMessage(const std::vector<TValidationMessage>& messages, const std::string& part) {
    for (const TValidationMessage& m : messages)
        if (m.Text.find(part) != std::string::npos) return &m;
    return nullptr;
}

std::string Dump(const std::vector<TValidationMessage>& messages) {
    std::string s;
    for (const TValidationMessage& m : messages)
        s += std::to_string(m.Line) + ":" + std::to_string(m.Column) + " " + m.Text + "\n";
    return s;
}

// The broken page: a div never closed (line 8) and an attribute HTML does
// not have (line 9, after three double-byte characters and a blank).
const std::string kBrokenBody = Sjis("<div class=\"box\">\r\n<p>日本語 <span foo=\"1\">x</span></p>");

TEST(HtmlValidation, BrokenPageNamesTheRightLinesInJapanese) {
    const std::vector<TValidationMessage> messages = ValidateHtml(Page(kBrokenBody));
    const TValidationMessage* unclosed = FindMessage(messages, "</div> がありません");
    ASSERT_NE(unclosed, nullptr) << Dump(messages);
    EXPECT_EQ(unclosed->Line, 8);
    EXPECT_EQ(unclosed->Column, 1);
    const TValidationMessage* attribute = FindMessage(messages, "<span> の属性 \"foo\" は規格にない独自の属性です");
    ASSERT_NE(attribute, nullptr) << Dump(messages);
    EXPECT_EQ(attribute->Line, 9);
    EXPECT_EQ(attribute->Column, 11) << "the byte of <span> + 1, as the status bar counts";
    EXPECT_FALSE(attribute->Error);
    // Nothing else is wrong with the page.
    EXPECT_EQ(messages.size(), 2u) << Dump(messages);
}

TEST(HtmlValidation, CleanPageHasNoMessages) {
    const std::vector<TValidationMessage> messages = ValidateHtml(Page(Sjis("<p>日本語のページ</p>")));
    EXPECT_TRUE(messages.empty()) << Dump(messages);
}

TEST(HtmlValidation, ColumnsCountTheDocumentsBytesWhateverComesBefore) {
    struct Case {
        const char* what;
        std::string before;  // code page 932, in front of the <span> on its line
    };
    const std::vector<Case> cases = {
        {"ASCII", "<p>abc "},
        {"a TAB", "<p>\t"},
        {"double-byte characters", Sjis("<p>漢字かな")},
        {"half-width katakana", Sjis("<p>ｶﾀｶﾅ")},
        {"an emoji the Japanese codes lack", Sjis("<p>\xF0\x9F\x98\x80!")},
        {"a character beyond code page 932", Sjis("<p>\xE4\xB8\x82")},  // 丂
        {"a stray byte kept from a broken UTF-8 file", Sjis("<p>a\xFF" "b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = c.before + "<span foo=\"1\">x</span></p>";
        const std::vector<TValidationMessage> messages = ValidateHtml(Page(line));
        const TValidationMessage* m = FindMessage(messages, "\"foo\"");
        ASSERT_NE(m, nullptr) << Dump(messages);
        EXPECT_EQ(m->Line, 8);
        EXPECT_EQ(m->Column, static_cast<int>(c.before.size()) + 1);
        EXPECT_EQ(FindMessage(messages, "UTF-8"), nullptr) << "the text reached the checker as well-formed UTF-8\n"
                                                          << Dump(messages);
    }
}

TEST(HtmlValidation, LineEndsOfEveryKindCountOnce) {
    for (const std::string& eol : {std::string("\r\n"), std::string("\n"), std::string("\r")}) {
        SCOPED_TRACE(eol == "\r\n" ? "CR LF" : eol == "\n" ? "LF" : "CR");
        const std::string text = "<!DOCTYPE html>" + eol + "<title>t</title>" + eol + eol + "<p>x<b foo=1>y</b>";
        const std::vector<TValidationMessage> messages = ValidateHtml(text);
        const TValidationMessage* m = FindMessage(messages, "\"foo\"");
        ASSERT_NE(m, nullptr) << Dump(messages);
        EXPECT_EQ(m->Line, 4);
        EXPECT_EQ(m->Column, 5);
    }
}

TEST(HtmlValidation, MessageWording) {
    struct Case {
        TTidyReport report;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"MISSING_ENDTAG_BEFORE", 1, 1, false, "missing </b> before </p>", {"b", "</p>"}},
         "</p> の前に </b> がありません"},
        {{"PROPRIETARY_ATTRIBUTE", 1, 1, false, "x", {"<img>", "foo"}}, "<img> の属性 \"foo\" は規格にない独自の属性です"},
        // A key we do not know, and one whose arguments do not fit: the
        // checker's own text rather than a message with a hole.
        {{"SOME_NEW_MESSAGE", 1, 1, false, "something new", {}}, "something new"},
        {{"MISSING_ENDTAG_BEFORE", 1, 1, false, "missing </b> before </p>", {"b"}}, "missing </b> before </p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report.Key);
        EXPECT_EQ(ValidationMessageText(c.report), c.expected);
    }
}

TEST(HtmlValidation, EmptyAndUnstructuredTextsAreChecked) {
    // Not a page at all: the checker's complaints, no crash, no exception.
    for (const std::string& text : {std::string(), std::string("plain text"), std::string("<<<>>>&&&\r\n\r\n"),
                                   std::string("\x82", 1) /* a lead byte alone */}) {
        EXPECT_NO_THROW(ValidateHtml(text));
    }
    EXPECT_NE(FindMessage(ValidateHtml("plain text"), "<!DOCTYPE> 宣言がありません"), nullptr);
}

class ValidationCommandTest : public test::HtmlMenuTest {};

TEST_F(ValidationCommandTest, ListsTheMessagesAndLeavesTheDocumentAlone) {
    Start();
    const std::string page = Page(kBrokenBody);
    M().Editor1().SetText(page);
    E().SetSelStart(3);
    M().SetModified(false);
    ASSERT_FALSE(E().CanUndo());
    Click("mnuValidate1");
    ASSERT_EQ(host.validationShown.size(), 1u);
    EXPECT_NE(FindMessage(host.validationShown[0], "</div>"), nullptr);
    EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
    EXPECT_EQ(Text(), page);
    EXPECT_FALSE(M().Modified());
    EXPECT_FALSE(E().CanUndo()) << "no undo step";
    EXPECT_EQ(E().SelStart(), 3);

    // After an edit, the one undo step is still the edit's.
    E().SetSelTextBuf("X");
    Click("mnuValidate1");
    E().Undo();
    EXPECT_EQ(Text(), page);
    EXPECT_FALSE(E().CanUndo());
}

TEST_F(ValidationCommandTest, CleanDocumentSaysSoAndClosesTheList) {
    Start();
    M().Editor1().SetText(Page(Sjis("<p>日本語</p>")));
    Click("mnuValidate1");
    ASSERT_EQ(host.validationShown.size(), 1u);
    EXPECT_TRUE(host.validationShown[0].empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(host.messages[0].text, "HTMLの検証で警告やエラーは見つかりませんでした。");
}

TEST_F(ValidationCommandTest, APlaceTakesTheCaretThere) {
    Start();
    const std::string page = Page(kBrokenBody);
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "word wrap at 12 bytes" : "no wrap");
        E().Document().SetWordWrap(wrap);
        E().Document().WrapOption().SetWrapByte(12);
        M().Editor1().SetText(page);
        E().SetSelStart(0);
        Click("mnuValidate1");
        ASSERT_FALSE(host.validationShown.empty());
        const TValidationMessage* m = FindMessage(host.validationShown.back(), "\"foo\"");
        ASSERT_NE(m, nullptr);
        const int focus = host.focusRequests;
        M().HtmlCommands().ShowValidationHit(m->Line, m->Column);
        EXPECT_EQ(E().SelStart(), static_cast<std::int64_t>(page.find("<span")));
        EXPECT_EQ(host.focusRequests, focus + 1);
        EXPECT_EQ(host.panels[3], FormatCaretPosition(9, 11)) << "the status bar shows the listed place";
    }
}

TEST_F(ValidationCommandTest, APlaceTheDocumentNoLongerHasIsClamped) {
    Start();
    const std::string text = Sjis("ab\r\n日本\r\nxyz");
    struct Case {
        int line, column;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {1, 99, 2},                                   // past the line's end: its end
        {2, 2, 4},                                    // inside a double-byte character: its start
        {2, 3, 6},
        {99, 2, static_cast<std::int64_t>(text.size()) - 2},  // past the last line: the last line
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column));
        M().Editor1().SetText(text);
        M().HtmlCommands().ShowValidationHit(c.line, c.column);
        EXPECT_EQ(E().SelStart(), c.expected);
        EXPECT_EQ(Text(), text);
    }
}

// The HTML5 page of the tag menu and every HTML5 element in its body pass the
// validation without a single warning, in both XHTML modes.
TEST_F(ValidationCommandTest, Html5PageAndElementsPassWithoutWarnings) {
    for (bool xhtml : {false, true}) {
        Start(xhtml);
        // The page alone, and the document type item in front of a page typed by hand.
        Prepare("", "", "");
        Click("mnuHtml5BaseTag1");
        EXPECT_EQ(ValidateHtml(Text()).size(), 0u) << Dump(ValidateHtml(Text())) << Text();
        Prepare("", "", "");
        Click("mnuHtml5Doctype1");
        E().SetSelTextBuf(Sjis("<html lang=\"ja\">\r\n<head>\r\n<title>日本語</title>\r\n</head>\r\n<body>\r\n"
                               "<p>日本語</p>\r\n</body>\r\n</html>\r\n"));
        EXPECT_EQ(ValidateHtml(Text()).size(), 0u) << Dump(ValidateHtml(Text())) << Text();

        for (const std::string& item : test::Html5ElementItems()) {
            SCOPED_TRACE(item + (xhtml ? " XHTML" : " HTML"));
            Html5PageWithElement(item);
            const std::vector<TValidationMessage> messages = ValidateHtml(Text());
            EXPECT_TRUE(messages.empty()) << Dump(messages) << Cp932ToUtf8(Text());
        }
    }
}

// The page saved in each Japanese code declares that code, reads back
// through it and passes the validation as the file it became.
TEST_F(ValidationCommandTest, Html5PageSavedInEachCodePassesWithItsOwnCharset) {
    struct Case {
        const char* what;
        int save;
        int open;
        TDeclaredCode declared;
        const char* charset;
    };
    const std::vector<Case> cases = {
        {"UTF-8", scUtf8N, ocUtf8N, dcUtf8, "UTF-8"},
        {"UTF-8 with its mark", scUtf8, ocUtf8, dcUtf8, "UTF-8"},
        {"Shift_JIS", scSjis, ocSjis, dcSjis, "Shift_JIS"},
        {"EUC-JP", scEuc, ocEuc, dcEuc, "EUC-JP"},
        {"ISO-2022-JP", scJis, ocJis, dcJis, "ISO-2022-JP"},
    };
    const std::string body = Sjis("<p>日本語のページ</p>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        const std::string path = (docs / "page.html").string();
        // Saved once empty, the document is in that code; the page then declares it.
        Prepare("", "", "");
        ASSERT_TRUE(M().FileCommands().SaveDocument(path, srCrLf, c.save));
        Click("mnuHtml5BaseTag1");
        E().SetSelTextBuf(body);
        ASSERT_TRUE(M().FileCommands().SaveDocument(path, srCrLf, c.save));

        const std::string bytes = ReadFileBytes(path);
        EXPECT_NE(bytes.find(std::string("<meta charset=\"") + c.charset + "\">"), std::string::npos);
        EXPECT_EQ(DeclaredCodeOf(bytes), c.declared);
        const TDecodedText decoded = DecodeFileText(bytes, c.open);
        ASSERT_TRUE(decoded.Error.empty()) << decoded.Error;
        EXPECT_EQ(decoded.Replaced, 0u);
        EXPECT_NE(decoded.Text.find(body), std::string::npos);
        const std::vector<TValidationMessage> messages = ValidateHtml(decoded.Text);
        EXPECT_TRUE(messages.empty()) << Dump(messages) << Cp932ToUtf8(decoded.Text);
    }
}

}  // namespace
}  // namespace tazel
