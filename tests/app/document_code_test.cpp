// The code a document is written in: an HTML page's declaration of its code
// kept true on saving (asked, rewritten as one undo step, or left), and the
// code new documents start with, chosen in the settings dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/file/document_codes.h"
#include "app/file/file_commands.h"
#include "app/options/setting_form.h"
#include "jcode/file_text.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "main_fixture.h"

namespace tazel {
namespace {

namespace fs = std::filesystem;

class DocumentCodeTest : public test::MainWindowTest {
protected:
    // The document becomes `text` (unmodified) with the caret at its end.
    void SetDocument(const std::string& text) {
        M().Editor1().SetText(text);
        E().SetSelStart(static_cast<std::int64_t>(text.size()));
        M().FileCommands().SetModified(false);
    }
    bool Save(const std::string& path, int code) {
        bool saved = false;
        M().RunCommand([&] { saved = M().FileCommands().SaveDocument(path, srCrLf, code); });
        return saved;
    }
    // The file's bytes, or a mark when it was not written.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return "(not written)";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// ---------------------------------------------------------------- the declaration on saving

const std::string kJapanese = "<p>\x93\xfa\x96\x7b</p>";  // <p>日本</p>

struct Declared {
    const char* what;
    std::string before;  // the text up to the declared value
    std::string value;   // as written; empty: no declaration within reach
    std::string after;
    int sameCode;        // the save choice the declaration names (-1: none)
};

std::vector<Declared> Documents() {
    const std::string far = "<!--" + std::string(1100, '-') + "-->\r\n";
    return {
        {"meta charset, double quotes", "<!DOCTYPE html>\r\n<head>\r\n<meta charset=\"", "Shift_JIS",
         "\">\r\n</head>\r\n" + kJapanese, scSjis},
        {"meta charset, single quotes", "<meta charset='", "euc-jp", "'>" + kJapanese, scEuc},
        {"meta charset, no quotes", "<meta charset=", "utf-8", ">" + kJapanese, scUtf8N},
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=", "Shift_JIS",
         "\">" + kJapanese, scSjis},
        {"http-equiv, upper case", "<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"TEXT/HTML;CHARSET=", "SHIFT_JIS",
         "\">" + kJapanese, scSjis},
        {"XML declaration", "<?xml version=\"1.0\" encoding=\"", "UTF-8", "\"?>\r\n<html>" + kJapanese, scUtf8N},
        {"XML declaration, single quotes", "<?xml version='1.0' encoding='", "ISO-2022-JP", "'?>" + kJapanese,
         scJis},
        {"a code this program does not write", "<meta charset=\"", "windows-1252", "\">" + kJapanese, -1},
        {"past 1,024 bytes", far + "<meta charset=\"Shift_JIS\">", "", kJapanese, -1},
        {"none", "<html><body>", "", kJapanese, -1},
    };
}

std::string NameOf(int code) {
    switch (code) {
    case scJis: return "ISO-2022-JP";
    case scEuc: return "EUC-JP";
    case scUtf8N:
    case scUtf8: return "UTF-8";
    default: return "Shift_JIS";
    }
}

bool SameCode(int declared, int saved) {
    auto utf8 = [](int c) { return c == scUtf8N || c == scUtf8; };
    return declared == saved || (utf8(declared) && utf8(saved));
}

const std::vector<int> kSaveCodes = {scSjis, scJis, scEuc, scUtf8N, scUtf8, scUnicode};

// A declaration is kept true only for the codes a page names; a UTF-16
// file's mark decides for every browser.
bool Asks(const Declared& d, int code) {
    return !d.value.empty() && code != scUnicode && !SameCode(d.sameCode, code);
}

TEST_F(DocumentCodeTest, EveryKindOfDeclarationAgainstEverySavedCode) {
    for (const Declared& d : Documents()) {
        const std::string text = d.before + d.value + d.after;
        for (int code : kSaveCodes) {
            SCOPED_TRACE(std::string(d.what) + ", code " + std::to_string(code));
            const auto q = DeclarationQuestion(text, code, "/site/page.html");
            ASSERT_EQ(q.has_value(), Asks(d, code));
            if (!q) continue;
            EXPECT_EQ(q->text, "文書内の文字コード指定 (" + d.value + ") を保存する文字コード (" + NameOf(code) +
                                   ") に合わせますか？");
            EXPECT_EQ(text.substr(q->offset, q->length), d.value);
            EXPECT_EQ(q->name, NameOf(code));
        }
    }
}

// Through the save itself: Yes rewrites the value as one undo step and
// writes the page, No writes it as it is, Cancel writes nothing.
TEST_F(DocumentCodeTest, TheAnswersYesNoAndCancelOnSaving) {
    Start();
    int n = 0;
    for (const Declared& d : Documents()) {
        const std::string original = d.before + d.value + d.after;
        for (int code : {scJis, scUtf8}) {
            const bool asks = Asks(d, code);
            for (TModalResult answer : {TModalResult::mrYes, TModalResult::mrNo, TModalResult::mrCancel}) {
                if (!asks && answer != TModalResult::mrYes) continue;
                SCOPED_TRACE(std::string(d.what) + ", code " + std::to_string(code) + ", answer " +
                             std::to_string(static_cast<int>(answer)));
                const std::string path = (docs.path() / ("p" + std::to_string(n++) + ".html")).string();
                SetDocument(original);
                const std::string pathBefore = M().CurrentPath();
                host.messages.clear();
                host.answers = {answer};
                const bool saved = Save(path, code);

                if (!asks) {
                    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
                    EXPECT_TRUE(saved);
                    EXPECT_EQ(Read(path), EncodeFileText(original, code, srCrLf).Bytes);
                    EXPECT_EQ(Text(), original);
                    continue;
                }
                ASSERT_EQ(host.messages.size(), 1u);
                EXPECT_EQ(host.messages[0].type, TMsgDlgType::mtConfirmation);
                EXPECT_EQ(host.messages[0].buttons, mbYesNoCancel);
                EXPECT_EQ(host.messages[0].defaultButton, mbYes);

                if (answer == TModalResult::mrCancel) {
                    EXPECT_FALSE(saved);
                    EXPECT_EQ(Read(path), "(not written)");
                    EXPECT_EQ(Text(), original);
                    EXPECT_EQ(M().CurrentPath(), pathBefore);
                    continue;
                }
                EXPECT_TRUE(saved);
                const std::string written =
                    answer == TModalResult::mrYes ? d.before + NameOf(code) + d.after : original;
                EXPECT_EQ(Text(), written);
                EXPECT_EQ(Read(path), EncodeFileText(written, code, srCrLf).Bytes);
                EXPECT_FALSE(M().Modified());
                // The caret stayed at the end of the text.
                EXPECT_EQ(E().SelStart(), static_cast<std::int64_t>(written.size()));
                if (answer == TModalResult::mrYes) {
                    // One undo step gives the declaration back.
                    E().Undo();
                    EXPECT_EQ(Text(), original);
                }
            }
        }
    }
}

TEST_F(DocumentCodeTest, ChangingTheCodeInTheSaveDialogAsksAndAPlainSaveOfTheSameCodeDoesNot) {
    Start();
    const std::string file = docs.Write("page.html", "<meta charset=\"Shift_JIS\">\r\n<p>x</p>").string();
    Open(file);
    ASSERT_EQ(host.panels[5], "SJIS");
    // A plain save in the declared code: nothing to ask.
    E().SetSelTextBuf("a");
    Click("Save1");
    EXPECT_TRUE(host.messages.empty());

    const std::string copy = (docs.path() / "copy.html").string();
    host.saveAnswers.push_back(TSaveDialogResult{copy, scUtf8N, srLf});
    host.answers = {TModalResult::mrYes};
    Click("SaveAs1");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "文書内の文字コード指定 (Shift_JIS) を保存する文字コード (UTF-8) に合わせますか？");
    EXPECT_EQ(Read(copy), "a<meta charset=\"UTF-8\">\n<p>x</p>");
    EXPECT_EQ(host.panels[5], "UTF-8N");

    // Now a UTF-8 page: its next plain save asks nothing.
    host.messages.clear();
    E().SetSelTextBuf("b");
    Click("Save1");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Read(copy), "ab<meta charset=\"UTF-8\">\n<p>x</p>");
}

TEST_F(DocumentCodeTest, OnlyPagesHaveTheirDeclarationChecked) {
    Start();
    for (const char* name : {"note.txt", "style.css", "page.php", "page.HTM", "page.XHTML"}) {
        SCOPED_TRACE(name);
        const bool page = std::string_view(name).starts_with("page.H") || std::string_view(name).starts_with("page.X");
        SetDocument("<meta charset=\"Shift_JIS\">");
        host.messages.clear();
        host.answers = {TModalResult::mrNo};
        EXPECT_TRUE(Save((docs.path() / name).string(), scUtf8N));
        EXPECT_EQ(host.messages.size(), page ? 1u : 0u);
    }
}

// A declaration whose name runs over the first 1,024 bytes is replaced whole,
// not cut where the reach ends.
TEST_F(DocumentCodeTest, ANameAcrossTheLimitIsReplacedWhole) {
    Start();
    const std::string before = std::string(1024 - 17, ' ') + "<meta charset=\"";
    const std::string original = before + "Shift_JIS\">";
    ASSERT_LT(before.size(), 1024u);
    ASSERT_GT(before.size() + 9, 1024u);
    SetDocument(original);
    host.answers = {TModalResult::mrYes};
    EXPECT_TRUE(Save((docs.path() / "edge.html").string(), scEuc));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("(Shift_JIS)"), std::string::npos) << host.messages[0].text;
    EXPECT_EQ(Text(), before + "EUC-JP\">");
}

// A selection before, around and after the declared value keeps its text.
TEST_F(DocumentCodeTest, TheSelectionKeepsItsTextAcrossTheRewrite) {
    Start();
    const std::string text = "<p>a</p><meta charset=\"euc-jp\"><p>bc</p>";
    struct Case {
        std::size_t start, length;
        std::string selected;  // after the rewrite
    } cases[] = {
        {3, 1, "a"},
        {text.find("bc"), 2, "bc"},
        {0, text.size(), "<p>a</p><meta charset=\"Shift_JIS\"><p>bc</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        SetDocument(text);
        E().SetSelStart(static_cast<std::int64_t>(c.start));
        E().SetSelLength(static_cast<std::int64_t>(c.length));
        host.answers = {TModalResult::mrYes};
        EXPECT_TRUE(Save((docs.path() / "sel.html").string(), scSjis));
        EXPECT_EQ(E().SelText(), c.selected);
    }
}

// ---------------------------------------------------------------- the code of new documents

class NewDocumentCodeTest : public DocumentCodeTest {
protected:
    void SettingsOK(int newCode) {
        host.OnModalForm = [&](TModalForm& f) -> TModalResult {
            auto& form = dynamic_cast<TSettingForm1&>(f);
            EXPECT_EQ(TSettingForm1::kPages[8], "その他");
            form.Values.NewCode = newCode;
            return form.OKBtn1Click();
        };
        Click("Setting1");
        host.OnModalForm = nullptr;
    }
    int ShownNewCode() {
        int shown = -1;
        host.OnModalForm = [&](TModalForm& f) -> TModalResult {
            shown = dynamic_cast<TSettingForm1&>(f).Values.NewCode;
            return TModalResult::mrCancel;
        };
        Click("Setting1");
        host.OnModalForm = nullptr;
        return shown;
    }
};

TEST_F(NewDocumentCodeTest, NewDocumentsStartInTheChosenCode) {
    // A settings file of an earlier version, without the new-document keys:
    // Shift_JIS and CR LF, as it always gave.
    TIniFile(home / "Tazel.ini").WriteInteger("Win", "Left", 200);
    Start();
    EXPECT_EQ(ShownNewCode(), kNewCodeSjis);
    EXPECT_EQ(host.panels[5], "");
    EXPECT_EQ(host.panels[6], "");
    host.saveAnswers.push_back(std::nullopt);
    Click("SaveAs1");
    EXPECT_EQ(host.saveRequests.back().CCindex, scSjis);
    EXPECT_EQ(host.saveRequests.back().RCindex, srCrLf);

    SettingsOK(kNewCodeUtf8N);
    EXPECT_EQ(TIniFile(home / "Tazel.ini").ReadInteger("Editor", "NewCode", -1), kNewCodeUtf8N);
    // The document already open keeps its code; "新規作成" takes the new one.
    EXPECT_EQ(host.panels[5], "");
    Click("New1");
    EXPECT_EQ(host.panels[5], "UTF-8N");
    Click("mnuHtml5BaseTag1");
    EXPECT_NE(Text().find("<meta charset=\"UTF-8\">"), std::string::npos);
    const std::string path = (docs.path() / "new.html").string();
    host.saveAnswers.push_back(TSaveDialogResult{path, scUtf8N, srCrLf});
    Click("SaveAs1");
    EXPECT_EQ(host.saveRequests.back().CCindex, scUtf8N);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(fs::exists(path));

    // An untitled start uses it too, and the dialog shows it.
    Start();
    EXPECT_EQ(host.panels[5], "UTF-8N");
    EXPECT_EQ(ShownNewCode(), kNewCodeUtf8N);
    host.saveAnswers.push_back(std::nullopt);
    Click("Save1");
    EXPECT_EQ(host.saveRequests.back().CCindex, scUtf8N);

    SettingsOK(kNewCodeSjis);
    Click("New1");
    EXPECT_EQ(host.panels[5], "");
}

// A first start (no settings file at all) writes new pages as the web
// expects them: UTF-8 without a mark, LF, and a template that says so.
TEST_F(NewDocumentCodeTest, AFirstStartGivesUtf8AndLf) {
    Start();
    EXPECT_EQ(host.panels[5], "UTF-8N");
    EXPECT_EQ(host.panels[6], "LF");
    Click("mnuHtml5BaseTag1");
    EXPECT_NE(Text().find("<meta charset=\"UTF-8\">"), std::string::npos);
    const std::string path = (docs.path() / "first.html").string();
    host.saveAnswers.push_back(std::nullopt);
    Click("Save1");
    EXPECT_EQ(host.saveRequests.back().CCindex, scUtf8N);
    EXPECT_EQ(host.saveRequests.back().RCindex, srLf);
    // The dialog's choices become the saved file's bytes.
    const TSaveDialogRequest asked = host.saveRequests.back();
    host.saveAnswers.push_back(TSaveDialogResult{path, asked.CCindex, asked.RCindex});
    Click("SaveAs1");
    const std::string bytes = docs.Read("first.html");
    EXPECT_EQ(bytes.rfind("<!DOCTYPE html>\n<html lang=\"ja\">\n", 0), 0u) << bytes;
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    EXPECT_NE(bytes.find("<meta charset=\"UTF-8\">"), std::string::npos);
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
    // "新規作成" again, and the next start: the settings file the first
    // write made holds the choice, so it does not turn into an older file's.
    Click("New1");
    EXPECT_EQ(host.panels[5], "UTF-8N");
    EXPECT_EQ(host.panels[6], "LF");
    EXPECT_EQ(TIniFile(home / "Tazel.ini").ReadInteger("Editor", "NewCode", -1), kNewCodeUtf8N);
    EXPECT_EQ(TIniFile(home / "Tazel.ini").ReadInteger("Editor", "NewReturn", -1), kNewReturnLf);
    Start();
    EXPECT_EQ(host.panels[5], "UTF-8N");
    EXPECT_EQ(host.panels[6], "LF");
}

// Each key that is present wins over the first start's defaults.
TEST_F(NewDocumentCodeTest, PresentKeysWin) {
    const struct {
        std::string keys;
        std::string code, ret;
    } cases[] = {
        {"[Editor]\r\nNewCode=0\r\nNewReturn=0\r\n", "", ""},
        {"[Editor]\r\nNewCode=1\r\n", "UTF-8N", ""},
        {"[Editor]\r\nNewReturn=2\r\n", "", "LF"},
        {"[Editor]\r\nNewReturn=1\r\n", "", "CR"},
        {"[Editor]\r\nNewReturn=7\r\n", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::ofstream(home / "Tazel.ini", std::ios::binary | std::ios::trunc) << c.keys;
        Start();
        EXPECT_EQ(host.panels[5], c.code);
        EXPECT_EQ(host.panels[6], c.ret);
        // Closing writes the placement and leaves the user's keys alone.
        M().FormClose();
        EXPECT_EQ(TIniFile(home / "Tazel.ini").ValueExists("Editor", "NewCode"), c.keys.find("NewCode") != std::string::npos);
    }
}

TEST_F(NewDocumentCodeTest, AnUnknownValueInTheSettingsFileIsShiftJis) {
    for (int value : {-1, 2, 99}) {
        SCOPED_TRACE(value);
        TIniFile(home / "Tazel.ini").WriteInteger("Editor", "NewCode", value);
        Start();
        EXPECT_EQ(M().Settings().NewCode, kNewCodeSjis);
        EXPECT_EQ(host.panels[5], "");
    }
}

}  // namespace
}  // namespace tazel
