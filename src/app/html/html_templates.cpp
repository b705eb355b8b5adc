// The texts of the HTML tag menu: wrapping, empty elements, time stamps,
// colour codes, document type declarations, head elements and the base-tag
// template of "Tag.ini".
#include "app/html/html_templates.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "app/path_util.h"
#include "jcode/file_text.h"
#include "platform/ini_file.h"

namespace tazel {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kBaseTagSection = "BaseTag";

std::int64_t Len(std::string_view s) { return static_cast<std::int64_t>(s.size()); }

std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    std::size_t n = 0;
    for (std::string_view p : parts) n += p.size();
    out.reserve(n);
    for (std::string_view p : parts) out += p;
    return out;
}

std::string TagKey(int index) { return "Tag[" + std::to_string(index) + "]"; }

}  // namespace

TTagInsertion WrapSelection(std::string_view selection, std::string_view start, std::string_view end) {
    return {Cat({start, selection, end}), selection.empty() ? Len(end) : 0};
}

TTagInsertion WrapWithCaretInStartTag(std::string_view selection, std::string_view start, std::size_t caretAt,
                                      std::string_view end) {
    caretAt = std::min(caretAt, start.size());
    std::string text = Cat({start, selection, end});
    return {std::move(text), Len(start) - static_cast<std::int64_t>(caretAt) + Len(selection) + Len(end)};
}

std::string EmptyElement(std::string_view name, std::string_view xhtmlEnd) {
    return Cat({"<", name, xhtmlEnd, ">"});
}

std::string DatedStartTag(std::string_view name, const TLocalTime& t) {
    return Cat({"<", name, " datetime=\"", W3cDateTime(t), "\">"});
}

std::string ColorCode(std::uint32_t bgr) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(bgr & 0xFF),
                  static_cast<unsigned>((bgr >> 8) & 0xFF), static_cast<unsigned>((bgr >> 16) & 0xFF));
    return buf;
}

std::string PseudoClassTemplate() {
    return "a:link{color:blue;text-decoration:underline;}\r\n"
           "a:visited{color:purple;text-decoration:underline;}\r\n"
           "a:active{color:red;text-decoration:underline;}\r\n"
           "a:hover{color:red;text-decoration:underline;}";
}

// ---------------------------------------------------------------- document type

std::string DoctypeDeclaration(TDoctype kind, bool xhtml) {
    struct TDecl {
        std::string_view html, htmlId, xhtml, xhtmlId;
    };
    static constexpr TDecl kDecls[] = {
        {R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN")", "http://www.w3.org/TR/html4/strict.dtd",
         R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN")",
         "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd"},
        {R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN")", "http://www.w3.org/TR/html4/loose.dtd",
         R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN")",
         "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd"},
        {R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Frameset//EN")", "http://www.w3.org/TR/html4/frameset.dtd",
         R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Frameset//EN")",
         "http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd"},
    };
    const TDecl& d = kDecls[static_cast<int>(kind)];
    if (!xhtml) return Cat({d.html, kCrLf, std::string(15, ' '), "\"", d.htmlId, "\">", kCrLf});
    return Cat({R"(<?xml version="1.0" encoding="Shift_JIS"?>)", kCrLf, d.xhtml, kCrLf, std::string(6, ' '), "\"",
                d.xhtmlId, "\">", kCrLf});
}

// ---------------------------------------------------------------- base tags

std::string BuiltInBaseTag() {
    return "<html>\r\n"
           "<head>\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=Shift_JIS\">\r\n"
           "<title></title>\r\n"
           "</head>\r\n"
           "<body>\r\n";
}

std::string ReadBaseTag(const TIniFile& tagIni) {
    int count = tagIni.ReadInteger(kBaseTagSection, "TagLg", 0);
    if (count < 1) return BuiltInBaseTag();
    count = std::min(count, kMaxBaseTagLines);
    // One read of the section for all lines (the file is read afresh on
    // every call). The line keys are ASCII, so upper-casing them gives the
    // file's case-blind comparison; the first key of a name wins.
    std::map<std::string, std::string, std::less<>> byKey;
    for (auto& [key, value] : tagIni.ReadSectionValues(kBaseTagSection)) byKey.emplace(UpperAscii(key), std::move(value));
    std::string out;
    for (int i = 0; i < count; ++i) {
        auto it = byKey.find(UpperAscii(TagKey(i)));
        if (it != byKey.end()) out += it->second;
        out += kCrLf;
    }
    return out;
}

void WriteBaseTag(TIniFile& tagIni, const std::vector<std::string>& lines, int oldCount) {
    const int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i)
        tagIni.WriteString(kBaseTagSection, TagKey(i), Cat({"\"", lines[static_cast<std::size_t>(i)], "\""}));
    for (int i = n; i < oldCount; ++i) tagIni.DeleteKey(kBaseTagSection, TagKey(i));
    tagIni.WriteInteger(kBaseTagSection, "TagLg", n);
}

std::vector<std::string> BaseTagLines(std::string_view baseTag) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < baseTag.size()) {
        std::size_t end = baseTag.find(kCrLf, pos);
        if (end == std::string_view::npos) {
            out.emplace_back(baseTag.substr(pos));
            break;
        }
        out.emplace_back(baseTag.substr(pos, end - pos));
        pos = end + kCrLf.size();
    }
    return out;
}

TTagInsertion BasicTags(std::string_view baseTag, std::string_view selection) {
    constexpr std::string_view kTail = "\r\n\r\n</body>\r\n</html>\r\n";
    static_assert(kTail.size() == 22);
    return {Cat({baseTag, kCrLf, selection, kTail}), selection.empty() ? Len(kTail) : 0};
}

// ---------------------------------------------------------------- head elements

namespace {

// A meta-like element: text, the XHTML ending, ">" and CR LF; the caret
// `back` bytes before the XHTML ending when `back` is not negative.
TTagInsertion Closed(std::string_view text, std::string_view xh, bool lineBreak, std::int64_t beforeEnding) {
    std::string out = Cat({text, xh, ">", lineBreak ? kCrLf : std::string_view()});
    const std::int64_t back = beforeEnding < 0 ? 0 : beforeEnding + Len(xh) + 1 + (lineBreak ? 2 : 0);
    return {std::move(out), back};
}

TTagInsertion BlockWithComment(std::string_view open, std::string_view close, std::string_view s) {
    // open, CR LF, S, close: with nothing selected the caret goes one byte
    // short of the close text, which starts with the line break after the
    // (empty) selection: the caret lands on the empty line.
    std::string text = Cat({open, s, close});
    return {std::move(text), s.empty() ? Len(close) - 1 : 0};
}

const std::vector<THeadElement> kHeadElements = {
    {"mnuTitle1", "<title>タイトル(&T)", "タイトルバーに表示されるテキストを指定する",
     [](std::string_view s, std::string_view) { return WrapSelection(s, "<title>", "</title>"); }},
    {"mnuChrCode1", "文字コード(Shift_JIS)(&C)", "文字コード(Shift_JIS)の指定をする",
     [](std::string_view, std::string_view xh) {
         return Closed(R"(<meta http-equiv="Content-Type" content="text/html;charset=Shift_JIS")", xh, true, -1);
     }},
    {"mnuKeyword1", "キーワード(&K)", "検索エンジン向けのキーワードを指定する",
     [](std::string_view, std::string_view xh) { return Closed(R"(<meta name="keywords" content="")", xh, true, 1); }},
    {"mnuDescript1", "サイトの要約(&D)", "検索エンジン向けのサイトの要約を記述する",
     [](std::string_view, std::string_view xh) {
         return Closed(R"(<meta name="description" content="")", xh, true, 1);
     }},
    {"mnuCSS1", "外部スタイルシート(&S)", "外部スタイルシートへのリンクを挿入する",
     [](std::string_view, std::string_view xh) {
         return Closed(R"(<link rel="stylesheet" href=".css" type="text/css")", xh, true, 21);
     }},
    {"mnuCSS2", "ヘッダスタイルシート(&H)", "スタイルシートをヘッダに記述する",
     [](std::string_view s, std::string_view) {
         return BlockWithComment("<style type=\"text/css\">\r\n<!--\r\n", "\r\n-->\r\n</style>\r\n", s);
     }},
    {"mnuScript1", "外部スクリプト(&O)", "外部スクリプトへのリンクを挿入する",
     [](std::string_view s, std::string_view) { return ScriptLink("", s); }},
    {"mnuScript2", "ヘッダスクリプト(&J)", "スクリプトをヘッダに記述する",
     [](std::string_view s, std::string_view) {
         return BlockWithComment("<script type=\"text/javascript\">\r\n<!--\r\n", "\r\n//-->\r\n</script>\r\n", s);
     }},
    {"mnuMetaCSS1", "META要素(CSS)(&M)", "CSSの使用を宣言する",
     [](std::string_view, std::string_view xh) {
         return Closed(R"(<meta http-equiv="Content-Style-Type" content="text/css")", xh, true, -1);
     }},
    {"mnuMetaScript1", "META要素(JavaScript)(&E)", "JavaScriptの使用を宣言する",
     [](std::string_view, std::string_view xh) {
         return Closed(R"(<meta http-equiv="Content-Script-Type" content="text/javascript")", xh, true, -1);
     }},
    {"mnuMetaRefresh1", "META要素(Refresh)(&R)", "ページを指定時間で再読み込みさせる",
     [](std::string_view, std::string_view xh) {
         return Closed(R"(<meta http-equiv="refresh" content="5;url=http://")", xh, true, 1);
     }},
    {"mnuBaseURI1", "基準URI(&U)", "基準URIのアドレスを指定する",
     [](std::string_view, std::string_view xh) {
         return Closed(R"(<base href="" target="_self")", xh, false, 16);
     }},
    {"mnuXMLStylesheet1", "xml-stylesheet処理命令(&X)", "xml-stylesheet処理命令タグを挿入する",
     [](std::string_view, std::string_view) {
         // A processing instruction: never the XHTML ending.
         return TTagInsertion{"<?xml-stylesheet href=\".css\" type=\"text/css\"?>\r\n", 25};
     }},
};

}  // namespace

const std::vector<THeadElement>& HeadElements() { return kHeadElements; }

TTagInsertion StyleSheetLink(std::string_view href, std::string_view xhtmlEnd) {
    std::string text = Cat({R"(<link rel="stylesheet" href=")", href, R"(" type="text/css")", xhtmlEnd, ">", kCrLf});
    return {std::move(text), 0};
}

TTagInsertion ScriptLink(std::string_view src, std::string_view selection) {
    return WrapSelection(selection, Cat({R"(<script src=")", src, R"(" type="text/javascript">)"}), "</script>");
}

// ---------------------------------------------------------------- HTML5

std::string Html5Doctype() { return "<!DOCTYPE html>\r\n"; }

std::string_view CharsetNameOfCodeLabel(std::string_view codeLabel) {
    if (codeLabel == kLabelUtf8 || codeLabel == kLabelUtf8N) return "UTF-8";
    if (codeLabel == kLabelEuc) return "EUC-JP";
    if (codeLabel == kLabelJis) return "ISO-2022-JP";
    if (codeLabel == kLabelUnicode) return "UTF-16";
    return "Shift_JIS";
}

TTagInsertion Html5BasicTags(std::string_view charset, std::string_view selection, std::string_view xhtmlEnd) {
    constexpr std::string_view kTail = "\r\n</body>\r\n</html>\r\n";
    std::string text = Cat({Html5Doctype(), "<html lang=\"ja\">\r\n<head>\r\n<meta charset=\"", charset, "\"", xhtmlEnd,
                            ">\r\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"", xhtmlEnd,
                            ">\r\n<title></title>\r\n</head>\r\n<body>\r\n", selection, kTail});
    return {std::move(text), selection.empty() ? Len(kTail) : 0};
}

namespace {

// A media element with `controls`: a boolean attribute, which XHTML writes
// with its own name as the value. The caret goes before the file extension
// of src (as in the style sheet link), with or without a selection, which
// stays inside as the text for players that cannot play the file.
TTagInsertion MediaElement(std::string_view name, std::string_view extension, std::string_view selection,
                           std::string_view xhtmlEnd) {
    const std::string start = Cat({"<", name, " src=\"", extension, "\" controls",
                                   xhtmlEnd.empty() ? std::string_view() : std::string_view("=\"controls\""), ">"});
    return WrapWithCaretInStartTag(selection, start, name.size() + 7, Cat({"</", name, ">"}));
}

const std::vector<THtml5Element> kHtml5Elements = {
    {"mnuH5Header1", "<header>ヘッダー(&H)", "ページや節の導入部分を表すタグ", "header"},
    {"mnuH5Nav1", "<nav>ナビゲーション(&N)", "主要なナビゲーションを表すタグ", "nav"},
    {"mnuH5Main1", "<main>主要な内容(&M)", "ページの主要な内容を表すタグ", "main"},
    {"mnuH5Article1", "<article>記事(&A)", "独立した記事を表すタグ", "article"},
    {"mnuH5Section1", "<section>節(&S)", "文書の節を表すタグ", "section"},
    {"mnuH5Aside1", "<aside>補足(&D)", "本文から独立した補足情報を表すタグ", "aside"},
    {"mnuH5Footer1", "<footer>フッター(&F)", "ページや節のフッターを表すタグ", "footer"},
    {"-", "", "", ""},
    // The figure's content on a line of its own, its caption below it. The
    // caret goes where the next text belongs: onto the empty content line,
    // or with a selection (the image) between the caption's tags; an empty
    // caption left behind would be a fault in the page.
    {"mnuH5Figure1", "<figure>図表とキャプション(&G)", "図表とそのキャプションを表すタグ", "",
     [](std::string_view s, std::string_view) {
         constexpr std::string_view kEnd = "\r\n<figcaption></figcaption>\r\n</figure>";
         TTagInsertion made = WrapSelection(s, "<figure>\r\n", kEnd);
         if (!s.empty()) made.CaretBack = Len("</figcaption>\r\n</figure>");
         return made;
     }},
    // The caret between the quotes of datetime, where the machine-readable
    // form goes, with or without a selection.
    {"mnuH5Time1", "<time>日付・時刻(&T)", "日付・時刻を機械が読める形で示すタグ", "",
     [](std::string_view s, std::string_view) {
         return WrapWithCaretInStartTag(s, "<time datetime=\"\">", 16, "</time>");
     }},
    {"mnuH5Mark1", "<mark>ハイライト(&K)", "注目させたい部分を目立たせるタグ", "mark"},
    {"-", "", "", ""},
    {"mnuH5Video1", "<video>動画(&V)", "動画を再生ボタン付きで埋め込むタグ", "",
     [](std::string_view s, std::string_view xh) { return MediaElement("video", ".mp4", s, xh); }},
    {"mnuH5Audio1", "<audio>音声(&U)", "音声を再生ボタン付きで埋め込むタグ", "",
     [](std::string_view s, std::string_view xh) { return MediaElement("audio", ".mp3", s, xh); }},
};

}  // namespace

const std::vector<THtml5Element>& Html5Elements() { return kHtml5Elements; }

TTagInsertion Html5ElementInsertion(const THtml5Element& item, std::string_view selection, std::string_view xhtmlEnd) {
    if (item.Make) return item.Make(selection, xhtmlEnd);
    return WrapSelection(selection, Cat({"<", item.Element, ">"}), Cat({"</", item.Element, ">"}));
}

}  // namespace tazel
