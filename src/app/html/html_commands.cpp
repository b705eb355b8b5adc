// THtmlCommands: the HTML tag menu, its submenus and their handlers.
#include "app/html/html_commands.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/html/abbreviation.h"
#include "app/html/css_form.h"
#include "app/html/html_validation.h"
#include "app/html/image_size.h"
#include "app/html/mail_form.h"
#include "app/menu_item.h"
#include "app/path_util.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "jcode/file_text.h"
#include "platform/cp932.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

namespace tazel {

namespace {

// Resolved against the program folder by TagIniFileName; FormCreate reads the base tag and its
// line count from this file.
constexpr std::string_view kTagIniName = "Tag.ini";

// Open-dialog filters written as description|pattern pairs, all joined by "|".
constexpr std::string_view kCssFilter = "CSSファイル(*.css)|*.CSS|すべてのファイル(*.*)|*.*";
constexpr std::string_view kScriptFilter = "JavaScriptファイル(*.js)|*.JS|すべてのファイル(*.*)|*.*";
// The image readers know WebP and SVG besides the three classic formats.
constexpr std::string_view kImageFilter =
    "画像ファイル (*.jpg;*.jpeg;*.gif;*.png;*.webp;*.svg)|*.JPEG;*.JPG;*.GIF;*.PNG;*.WEBP;*.SVG|"
    "JPEG - JFIF準拠 (*.jpg;*.jpeg)|*.JPEG;*JPG|Graphics Interchange Format (*.gif)|*.GIF|"
    "Portable Network Graphics (*.png)|*.PNG|WebP (*.webp)|*.WEBP|Scalable Vector Graphics (*.svg)|*.SVG|"
    "すべてのファイル (*.*)|*.*";
constexpr std::string_view kLinkFilter =
    "HTML,CSS,TXTファイル(*.htm;*.html;*.css;*.txt)|*.HTM;*.HTML;*.CSS;*.TXT|HTMLファイル(*.htm;*html)|*.HTM;*.HTML|"
    "CSSファイル(*.css)|*.CSS|TXTファイル(*.txt)|*.TXT|すべてのファイル (*.*)|*.*";
constexpr std::string_view kCsvFilter = "CSVファイル(*.csv)|*.CSV";

// A command that wraps the selection in a start and an end tag. `caretAt`
// set: the caret goes that many bytes into the start tag (where the user
// types attributes), with or without a selection.
struct TWrapItem {
    std::string_view name;
    std::string_view caption;
    std::string_view start;
    std::string_view end;
    // Negative: the item goes through WrapSelection instead of placing the caret inside the start
    // tag.
    int caretAt = -1;
    // Passed to Add as the item's fourth argument; empty for most rows.
    std::string_view hint = {};
};

// Compared by value in addWrapItems and in the HTML5 element loop to emit a separator instead of
// an item.
constexpr std::string_view kSeparator = "-";

// "テキスト(&T)", in menu order; a name "-" is a separator, an empty start
// tag an item with a handler of its own.
constexpr std::array<TWrapItem, 25> kTextItems{{
    {"mnuParagraph1", "<p>段落(&P)", "<p>", "</p>"},
    {"mnuDiv1", "<div>タグ(&V)", "<div >", "</div>", 5},
    {"mnuAddress1", "<address>連絡先(&A)", "<address>", "</address>"},
    {"mnuBlockquote1", "<blockquote>長文引用(&B)", "<blockquote>", "</blockquote>"},
    {"mnuPre1", "<pre>整形済みテキスト(&E)", "<pre>\r\n", "\r\n</pre>"},
    {kSeparator, "", "", ""},
    {"mnuBr1", "<br>改行(&R)", "", ""},
    {"mnuSpan1", "<span>タグ(&N)", "<span >", "</span>", 6},
    {"mnuEm1", "<em>強調(&K)", "<em>", "</em>"},
    {"mnuStrong1", "<strong>より強い強調(&S)", "<strong>", "</strong>"},
    {"mnuQ1", "<q>短文引用(&Q)", "<q>", "</q>"},
    {"mnuCite1", "<cite>参照先(&W)", "<cite>", "</cite>"},
    {"mnuAbbr1", "<abbr>略語(&X)", "<abbr title=\"\">", "</abbr>"},
    {"mnuAcronym1", "<acronym>頭字語(&H)", "<acronym title=\"\">", "</acronym>"},
    {"mnuSup1", "<sup>上付き文字(&U)", "<sup>", "</sup>"},
    {"mnuSub1", "<sub>下付き文字(&G)", "<sub>", "</sub>"},
    {"mnuDfn1", "<dfn>定義語(&F)", "<dfn>", "</dfn>"},
    {"mnuCode1", "<code>コード(&C)", "<code>", "</code>"},
    {"mnuVar1", "<var>変数(&Z)", "<var>", "</var>"},
    {"mnuKbd1", "<kbd>キー入力(&Y)", "<kbd>", "</kbd>"},
    {"mnuSamp1", "<samp>出力結果(&T)", "<samp>", "</samp>"},
    {"mnuBdo1", "<bdo>表記方向(&Q)", "<bdo dir=\"rtl\">", "</bdo>"},
    {kSeparator, "", "", ""},
    {"mnuDel1", "<del>削除部分(&D)", "", "</del>"},
    {"mnuIns1", "<ins>追加部分(&I)", "", "</ins>"},
}};

// "スタイル・レイアウト(&Y)".
constexpr std::array<TWrapItem, 7> kLayoutItems{{
    {"mnuHr1", "<hr>横罫線(&H)", "", ""},
    {kSeparator, "", "", ""},
    {"mnuI1", "<i>イタリック(&I)", "<i>", "</i>"},
    {"mnuB1", "<b>太字(&B)", "<b>", "</b>"},
    {"mnuBig1", "<big>大きな文字(&G)", "<big>", "</big>"},
    {"mnuSmall1", "<small>小さな文字(&S)", "<small>", "</small>"},
    {"mnuTt1", "<tt>等幅フォント(&T)", "<tt>", "</tt>"},
}};

// "その他のタグ(&O)" (the inline frame is bound on its own).
constexpr std::array<TWrapItem, 2> kOtherItems{{
    {"mnuComment1", "<!--コメント-->(&C)", "<!--", "-->"},
    {"mnuNoscript1", "<noscript>(&S)", "<noscript>", "</noscript>", -1, "JavaScript非対応ブラウザ対策"},
}};

// A special-character item inserts its fixed text as is, leaving the caret after it.
struct TCharItem {
    std::string_view name;
    std::string_view caption;
    std::string_view text;
};
constexpr std::array<TCharItem, 6> kSpecialChars{{
    {"mnuTagStart1", "<", "&lt;"},
    {"mnuTagEnd1", ">", "&gt;"},
    {"mnuDBQuot1", "\"", "&quot;"},
    {"mnuSpace1", "スペース(&S)", "&nbsp;"},
    {"mnuAmpersand1", "&&(&A)", "&amp;"},
    {"mnuCopyright1", "&Copyright", "&copy;"},
}};

// Each DOCTYPE item carries the kind that mnuDoctypeClick turns into a declaration.
struct TDoctypeItem {
    std::string_view name;
    std::string_view caption;
    TDoctype kind;
};
constexpr std::array<TDoctypeItem, 3> kDoctypes{{
    {"mnu401Strict1", "Strict(&S)", TDoctype::Strict},
    {"mnu401Transitional1", "Transitional(&T)", TDoctype::Transitional},
    {"mnu401Frameset1", "Frameset(&F)", TDoctype::Frameset},
}};

std::string S(std::string_view v) { return std::string(v); }

// A submenu whose commands come with another menu: shown in its place,
// disabled until they are there.
TMenuItem& Placeholder(TMenuItem& parent, std::string_view name, std::string_view caption, std::string_view hint) {
    // Added disabled, so the submenu cannot be used until its items are filled in.
    TMenuItem& item = parent.Add(S(name), S(caption), "", S(hint));
    item.Enabled = false;
    return item;
}

}  // namespace

// baseTag_ starts as the built-in base tag, so the base-tag command has text even before
// FormCreate reads Tag.ini.
THtmlCommands::THtmlCommands(TTazelMain& main) : main_(main), baseTag_(BuiltInBaseTag()) {}

std::string THtmlCommands::TagIniFileName() const { return main_.ProgramFolder() + std::string(kTagIniName); }

std::string THtmlCommands::XhtmlEnd() const { return main_.Settings().XhtmlEnd(); }

std::string THtmlCommands::SelText() { return main_.Editor1().Control().SelText(); }

// ---------------------------------------------------------------- menu

void THtmlCommands::BuildMenu(TMenuItem& htmlTag1) {
    // Makes a handler that inserts a constant text with CaretBack 0. The text is moved into the
    // closure, so each item owns its copy.
    auto insertFixed = [this](std::string text) {
        return [this, text = std::move(text)](TMenuItem&) { Insert({text, 0}); };
    };
    // Generic over table size through auto. It turns a TWrapItem table into submenu items,
    // separators included.
    auto addWrapItems = [this](TMenuItem& menu, const auto& items) {
        for (const TWrapItem& w : items) {
            if (w.name == kSeparator) {
                menu.AddSeparator();
                continue;
            }
            TMenuItem& item = menu.Add(S(w.name), S(w.caption), "", S(w.hint));
            // Items with an empty start get no OnClick here. BuildMenu binds mnuBr1, mnuDel1,
            // mnuIns1 and mnuHr1 through Find afterwards, and any other such row would stay inert.
            if (w.start.empty()) continue;  // a handler of its own, bound below
            const std::string start(w.start), end(w.end);
            // Example: "<div >" with caretAt 5 puts the caret after the space, just before ">",
            // and "<span >" with 6 does the same.
            if (w.caretAt >= 0) {
                const auto at = static_cast<std::size_t>(w.caretAt);
                item.OnClick = [this, start, end, at](TMenuItem&) {
                    Insert(WrapWithCaretInStartTag(SelText(), start, at, end));
                };
            } else {
                item.OnClick = [this, start, end](TMenuItem&) { WrapSelection(start, end); };
            }
        }
    };

    htmlTag1.Add("mnuBaseTag1", "基本タグ(&B)", "", "ヘッダ・ボディを含めた基本タグを挿入する").OnClick =
        [this](TMenuItem&) { mnuBaseTag1Click(); };
    htmlTag1.Add("mnuHtml5BaseTag1", "HTML5基本タグ(&5)", "", "文字コード指定を含めたHTML5の基本タグを挿入する").OnClick =
        [this](TMenuItem&) { mnuHtml5BaseTag1Click(); };
    htmlTag1.AddSeparator();

    TMenuItem& doctype = htmlTag1.Add("mnuDoctype1", "DOCTYPE宣言(&D)", "", "HTMLのバージョン宣言");
    for (const TDoctypeItem& d : kDoctypes)
        doctype.Add(S(d.name), S(d.caption)).OnClick = [this, kind = d.kind](TMenuItem&) { mnuDoctypeClick(kind); };
    doctype.AddSeparator();
    // The HTML5 declaration is built once here at menu construction and then copied into the
    // handler.
    doctype.Add("mnuHtml5Doctype1", "HTML5(&5)", "", "HTML5の文書型宣言を挿入する").OnClick = insertFixed(Html5Doctype());

    TMenuItem& header = htmlTag1.Add("mnuHeader1", "ヘッダ(&H)", "", "ヘッダに記述するタグ");
    header.Add("mnuCSS3", "外部スタイルシート(&A)...", "", "外部スタイルシートへのリンクを挿入する").OnClick =
        [this](TMenuItem&) { mnuCSS3Click(); };
    header.Add("mnuScript3", "外部スクリプト(&P)...", "", "外部スクリプトへのリンクを挿入する").OnClick =
        [this](TMenuItem&) { mnuScript3Click(); };
    header.AddSeparator();
    for (const THeadElement& h : HeadElements()) {
        // Make is called at click time with the current selection and XhtmlEnd, so a later change
        // of the XHTML setting is honoured.
        header.Add(S(h.Name), S(h.Caption), "", S(h.Hint)).OnClick = [this, make = h.Make](TMenuItem&) {
            Insert(make(SelText(), XhtmlEnd()));
        };
    }
    htmlTag1.AddSeparator();

    // The heading items get their handler and tags at start-up.
    TMenuItem& headings = htmlTag1.Add("mnuHeaderText0", "見出し(&M)", "", "見出しを意味するタグ");
    // These six items get no handler here; FormCreate sets their Tag and OnClick, so it has to run
    // after BuildMenu.
    for (int n = 1; n <= 6; ++n)
        headings.Add("mnuHeaderText" + std::to_string(n), "<h" + std::to_string(n) + ">見出し&" + std::to_string(n));

    TMenuItem& html5 = htmlTag1.Add("mnuHtml5Element1", "HTML5要素(&E)", "", "HTML5で加わった要素のタグ");
    for (const THtml5Element& h : Html5Elements()) {
        if (h.Name == kSeparator) {
            html5.AddSeparator();
            continue;
        }
        // h is captured by reference, so the entries Html5Elements returns must stay alive as long
        // as the menu.
        html5.Add(S(h.Name), S(h.Caption), "", S(h.Hint)).OnClick = [this, &h](TMenuItem&) {
            Insert(Html5ElementInsertion(h, SelText(), XhtmlEnd()));
        };
    }

    TMenuItem& text = htmlTag1.Add("mnuText1", "テキスト(&T)", "", "テキスト関連のタグ");
    addWrapItems(text, kTextItems);
    // These Find calls depend on the names in kTextItems; they bind the rows whose start tag is
    // empty.
    text.Find("mnuBr1")->OnClick = [this](TMenuItem&) { Insert({EmptyElement("br", XhtmlEnd()), 0}); };
    text.Find("mnuDel1")->OnClick = [this](TMenuItem&) { mnuDatedClick("del"); };
    text.Find("mnuIns1")->OnClick = [this](TMenuItem&) { mnuDatedClick("ins"); };

    TMenuItem& layout =
        htmlTag1.Add("mnuLayout1", "スタイル・レイアウト(&Y)", "", "テキストのスタイル・レイアウトに関連するタグ");
    addWrapItems(layout, kLayoutItems);
    layout.Find("mnuHr1")->OnClick = [this](TMenuItem&) { Insert({EmptyElement("hr", XhtmlEnd()), 0}); };

    // Both adapters take template functions by pointer: insertMade passes the selection and
    // XhtmlEnd, and insertWrapped passes only the selection.
    auto insertMade = [this](TTagInsertion (*make)(std::string_view, std::string_view)) {
        return [this, make](TMenuItem&) { Insert(make(SelText(), XhtmlEnd())); };
    };
    auto insertWrapped = [this](TTagInsertion (*make)(std::string_view)) {
        return [this, make](TMenuItem&) { Insert(make(SelText())); };
    };

    TMenuItem& image = htmlTag1.Add("mnuImage1", "イメージ・オブジェクト(&I)", "", "画像・その他のオブジェクトの挿入に関連するタグ");
    image.Add("mnuImg1", "<img>画像選択(&S)...", "", "画像ファイルを選択してタグを挿入する").OnClick =
        [this](TMenuItem&) { mnuImg1Click(); };
    image.AddSeparator();
    image.Add("mnuImg2", "<img>イメージ(&G)", "", "画像を埋め込むタグ").OnClick = [this](TMenuItem&) {
        Insert(ImageTemplate(XhtmlEnd()));
    };
    image.Add("mnuObject1", "<object>オブジェクト(&O)", "", "各種オブジェクトを埋め込むタグ").OnClick =
        insertWrapped(&ObjectTemplate);
    image.Add("mnuApplet1", "<applet>アプレット(&A)", "", "JAVAアプレットを埋め込むタグ").OnClick =
        insertMade(&AppletTemplate);
    image.Add("mnuEmbed1", "<embed>プラグイン(&P)", "", "プラグインを利用したオブジェクトを埋め込むタグ").OnClick =
        insertMade(&EmbedTemplate);

    TMenuItem& list = htmlTag1.Add("mnuList1", "リスト(&L)", "", "リスト関連のタグ");
    list.Add("mnuUl1", "<ul>非順序リスト(&U)", "", "項目を順序分けしないリスト").OnClick = [this](TMenuItem&) {
        mnuListClick(TListKind::Ul);
    };
    list.Add("mnuOl1", "<ol>番号リスト(&O)", "", "番号付きリスト").OnClick = [this](TMenuItem&) {
        mnuListClick(TListKind::Ol);
    };
    list.Add("mnuDl1", "<dl>定義型リスト(&D)", "", "用語の定義のリスト").OnClick = [this](TMenuItem&) {
        mnuListClick(TListKind::Dl);
    };

    TMenuItem& link = htmlTag1.Add("mnuLink1", "リンク(&A)", "", "リンク関連のタグ");
    link.Add("mnuAhref1", "<a href>相対パス取得(&P)...", "", "相対パスを取得してリンクタグを挿入する").OnClick =
        [this](TMenuItem&) { mnuAhref1Click(); };
    link.Add("mnuMailto1", "<mailto>メールアドレス(&M)...", "", "メールアドレス入力ダイアログを開く").OnClick =
        [this](TMenuItem&) { mnuMailto1Click(); };
    link.AddSeparator();
    link.Add("mnuAhref2", "<a href>リンク(&L)").OnClick = insertWrapped(&AnchorHrefTemplate);
    link.Add("mnuBrank1", "<_blank>ターゲット(&T)").OnClick = [this](TMenuItem&) { Insert(TargetBlank()); };
    link.Add("mnuAname1", "<a name>場所指定(&N)").OnClick = [this](TMenuItem&) {
        // This template takes the XHTML flag itself rather than the void-element ending.
        Insert(AnchorNameTemplate(SelText(), main_.Settings().XhtmlOn));
    };

    TMenuItem& style = htmlTag1.Add("mnuStylesheet1", "スタイルシート(&S)", "", "スタイルシートの記述");
    style.Add("mnuTextStyle1", "テキストスタイル(&T)...", "", "テキストスタイルの設定ダイアログを開く").OnClick =
        [this](TMenuItem&) { mnuTextStyle1Click(); };
    style.Add("mnuGijiclass1", "擬似クラス(&A)", "", "擬似クラスのテンプレートを挿入する").OnClick =
        insertFixed(PseudoClassTemplate());

    TMenuItem& table = htmlTag1.Add("mnuTable1", "テーブル(&G)", "", "テーブル関連のタグ");
    table.Add("mnuCSVtoTable1", "CSVtoテーブル(&C)...", "", "CSVファイルを選択してテーブルタグを生成する").OnClick =
        [this](TMenuItem&) { mnuCSVtoTable1Click(); };
    table.AddSeparator();
    table.Add("mnuTable2", "テーブル基本(&T)", "", "田の字型のテーブルタグを挿入する").OnClick = [this](TMenuItem&) {
        // IndentUnit is read at click time, so the table follows the editor's current tab
        // settings.
        Insert(BasicTable(IndentUnit()));
    };

    TMenuItem& other = htmlTag1.Add("mnuOtherTag1", "その他のタグ(&O)", "", "その他のタグ");
    addWrapItems(other, kOtherItems);
    other.Add("mnuIframe1", "<iframe>インラインフレーム(&I)", "", "ウィンドウ内に挿入するフレーム").OnClick =
        insertWrapped(&IframeTemplate);
    htmlTag1.AddSeparator();

    TMenuItem& chars = htmlTag1.Add("mnuEspChr1", "特殊キャラクタ(&U)", "", "特殊な文字の表示");
    for (const TCharItem& c : kSpecialChars) chars.Add(S(c.name), S(c.caption)).OnClick = insertFixed(S(c.text));
    htmlTag1.AddSeparator();

    // The registered tags fill this submenu from "Tag.ini"; it is enabled
    // when there is at least one.
    Placeholder(htmlTag1, "mnuRsvTag0", "登録タグ(&R)", "");
    htmlTag1.AddSeparator();

    htmlTag1.Add("mnuColorCode1", "色設定(&C)...", "", "16進数による色指定をする").OnClick =
        [this](TMenuItem&) { mnuColorCode1Click(); };
    htmlTag1.AddSeparator();
    htmlTag1.Add("mnuValidate1", "HTMLの検証(&V)", "", "文書をHTML5として検証し、警告とエラーを一覧にする").OnClick =
        [this](TMenuItem&) { mnuValidate1Click(); };
    htmlTag1.AddSeparator();
    // "Ctrl+E" is Add's third argument, the item's shortcut.
    htmlTag1.Add("mnuExpandAbbreviation1", "略記の展開(&X)", "Ctrl+E", "キャレットの前の略記 (ul>li*3 など) をタグに展開する")
        .OnClick = [this](TMenuItem&) { mnuExpandAbbreviation1Click(); };
}

void THtmlCommands::FormCreate() {
    TIniFile ini(TagIniFileName());
    // Clamped so a bad TagLg cannot leave 0..kMaxBaseTagLines: 999 becomes kMaxBaseTagLines and -3
    // becomes 0.
    baseTagCountRead_ = std::clamp(ini.ReadInteger("BaseTag", "TagLg", 0), 0, kMaxBaseTagLines);
    baseTag_ = ReadBaseTag(ini);

    for (int n = 0; n < 6; ++n) {
        TMenuItem& item = main_.MenuItem("mnuHeaderText" + std::to_string(n + 1));
        // Tag holds the zero-based heading index, which mnuHeaderTextClick raises by one: Tag 2
        // gives <h3>.
        item.Tag = n;
        item.OnClick = [this](TMenuItem& sender) { mnuHeaderTextClick(sender); };
    }
}

// ---------------------------------------------------------------- commands

void THtmlCommands::Insert(const TTagInsertion& insertion) {
    TEditorEx& e = main_.Editor1().Control();
    // The insertion replaces the selection. CaretBack then counts bytes back from where the caret
    // stands afterwards: "<p></p>" with 4 lands between the tags, and zero leaves it at the end.
    e.SetSelTextBuf(insertion.Text);
    if (insertion.CaretBack > 0) e.SetSelStart(e.SelStart() - insertion.CaretBack);
}

void THtmlCommands::WrapSelection(std::string_view start, std::string_view end) {
    // The qualified name calls the free function, not this member, which would call itself.
    Insert(tazel::WrapSelection(SelText(), start, end));
}

void THtmlCommands::mnuHeaderTextClick(TMenuItem& sender) {
    const std::string n = std::to_string(sender.Tag + 1);
    WrapSelection("<h" + n + ">", "</h" + n + ">");
}

void THtmlCommands::mnuDatedClick(std::string_view name) {
    // The date comes from main_.Now() at click time.
    WrapSelection(DatedStartTag(name, main_.Now()), "</" + std::string(name) + ">");
}

void THtmlCommands::mnuColorCode1Click() {
    // lastColor_ seeds the dialog, so it reopens on the colour picked last.
    const std::optional<std::uint32_t> chosen = main_.Host().ExecuteColorDialog(lastColor_);
    if (!chosen) return;
    // The dialog answers in 0x00BBGGRR; anything above is not a colour.
    lastColor_ = *chosen & 0xFFFFFFu;
    Insert({ColorCode(lastColor_), 0});
}

void THtmlCommands::mnuBaseTag1Click() { Insert(BasicTags(baseTag_, SelText())); }

void THtmlCommands::mnuHtml5BaseTag1Click() {
    // The page declares the code its document is saved in (the status bar's
    // label: a new document's setting, an opened file's recognised code).
    Insert(Html5BasicTags(CharsetNameOfCodeLabel(main_.Panel(5)), SelText(), XhtmlEnd()));
}

void THtmlCommands::mnuExpandAbbreviation1Click() {
    TEditorEx& e = main_.Editor1().Control();
    // A read-only editor returns silently, whereas a text that cannot be expanded beeps.
    if (e.ReadOnly()) return;
    // A selection is cleared first, so SelStart below is the caret and the replaced range covers
    // only the abbreviation.
    if (e.Selected()) e.CleanSelection();
    // The caret's line up to the caret, read in UTF-8: a double-byte
    // character's second byte may look like "[", "{" or "\".
    const std::string text = e.Lines().Text();
    // The caret is clamped to the text's size, so the substrings below stay in range.
    const std::size_t caret = static_cast<std::size_t>(std::min<std::int64_t>(e.SelStart(), text.size()));
    // The line starts one past the last CR or LF before the caret, or at 0 on the first line.
    const std::size_t lineStart = [&] {
        const std::size_t b = std::string_view(text).substr(0, caret).find_last_of("\r\n");
        return b == std::string::npos ? 0 : b + 1;
    }();
    // Only the abbreviation code sees UTF-8; editor offsets stay in code page 932 bytes and are
    // recomputed below.
    const std::string line = Cp932ToUtf8(std::string_view(text).substr(lineStart, caret - lineStart));
    const std::size_t start = AbbreviationStart(line, line.size());
    TAbbreviationOptions options;
    options.Indent = IndentUnit();
    options.LineBreak = "\r\n";
    // The line's leading blanks, so expanded lines keep the caret line's indent. The prefix is cut
    // back to start when the abbreviation begins inside those blanks.
    options.LinePrefix = line.substr(0, line.find_first_not_of(" \t"));
    if (options.LinePrefix.size() > start) options.LinePrefix.resize(start);
    options.Xhtml = main_.Settings().XhtmlOn;
    options.Charset = CharsetNameOfCodeLabel(main_.Panel(5));
    const TAbbreviationResult r = ExpandAbbreviation(std::string_view(line).substr(start), options);
    // On failure the text is left untouched.
    if (!r.Ok) {
        main_.Host().Beep(TBeepKind::Plain);
        return;
    }
    // The result is split at Caret before conversion because Caret is a UTF-8 offset;
    // before.size() then gives the caret's code page 932 offset.
    const std::string before = Utf8ToCp932(std::string_view(r.Text).substr(0, r.Caret));
    const std::string after = Utf8ToCp932(std::string_view(r.Text).substr(r.Caret));
    // The abbreviation's length in code page 932 bytes, from which its start in the editor
    // follows. "ul>li" is 5 bytes in both codes, but a Japanese character is 3 bytes in UTF-8 and
    // 2 in code page 932.
    const std::size_t abbreviationBytes = Utf8ToCp932(std::string_view(line).substr(start)).size();
    const std::int64_t from = static_cast<std::int64_t>(caret - abbreviationBytes);
    // The abbreviation is selected and replaced by the whole expansion, and the caret then lands
    // on the first place to fill.
    e.SetSelStart(from);
    e.SetSelLength(static_cast<std::int64_t>(abbreviationBytes));
    e.SetSelTextBuf(before + after);
    e.SetSelStart(from + static_cast<std::int64_t>(before.size()));
}

void THtmlCommands::mnuDoctypeClick(TDoctype kind) {
    Insert({DoctypeDeclaration(kind, main_.Settings().XhtmlOn), 0});
}

bool THtmlCommands::ChooseLink(std::string_view filter, std::string& link) {
    const std::optional<std::string> file = main_.Host().ExecuteOpenDialog({S(filter), main_.DialogFolder()});
    // Returns false on cancel or an empty path; otherwise link holds the path relative to the
    // current document.
    if (!file || file->empty()) return false;
    // The path is the file system's (UTF-8); the document is code page 932.
    link = Utf8ToCp932(RelativeLink(main_.CurrentPath(), *file));
    return true;
}

void THtmlCommands::mnuCSS3Click() {
    std::string link;
    if (ChooseLink(kCssFilter, link)) Insert(StyleSheetLink(link, XhtmlEnd()));
}

void THtmlCommands::mnuScript3Click() {
    std::string link;
    if (!ChooseLink(kScriptFilter, link)) return;
    // The script link is built around the current selection as well.
    Insert(ScriptLink(link, SelText()));
}

std::string THtmlCommands::IndentUnit() const {
    // The unit follows the caret's soft-tab setting and tab width.
    const TEditorCaret& caret = main_.Editor1().Control().Caret();
    return tazel::IndentUnit(caret.SoftTab(), caret.TabSpaceCount());
}

void THtmlCommands::mnuImg1Click() {
    const std::optional<std::string> file = main_.Host().ExecuteOpenDialog({S(kImageFilter), main_.DialogFolder()});
    if (!file || file->empty()) return;
    // Only the known image types get a tag.
    const std::optional<TImageSize> size = ReadImageSizeByExtension(*file);
    if (!size) return;
    // An untitled document has no folder to be relative to, so only the file name is used.
    const std::string link =
        main_.CurrentPath() == UntitledName ? ExtractFileName(*file) : RelativeLink(main_.CurrentPath(), *file);
    Insert(ImageFileTag(Utf8ToCp932(link), *size, XhtmlEnd()));
}

void THtmlCommands::mnuAhref1Click() {
    std::string link;
    if (!ChooseLink(kLinkFilter, link)) return;
    // The selection becomes the anchor's content.
    WrapSelection("<a href=\"" + link + "\">", "</a>");
}

void THtmlCommands::mnuListClick(TListKind kind) {
    TEditorEx& e = main_.Editor1().Control();
    // With nothing selected, a skeleton list is inserted; otherwise the selected text is turned
    // into the list.
    if (e.SelLength() < 1)
        Insert(ListSkeleton(kind, IndentUnit()));
    else
        Insert(ListFromLines(kind, SelText(), IndentUnit()));
}

void THtmlCommands::mnuCSVtoTable1Click() {
    const std::optional<std::string> file = main_.Host().ExecuteOpenDialog({S(kCsvFilter), main_.DialogFolder()});
    if (!file || file->empty()) return;
    // The file's code is recognised as on opening a document: spreadsheets
    // write UTF-8 as often as Shift_JIS.
    TDecodedText decoded = DecodeFileText(ReadFileBytes(*file), 0);
    // A decoding failure raises EReadError with the decoder's message, and nothing is inserted.
    if (!decoded.Error.empty()) throw EReadError(decoded.Error);
    // A zero byte would end the text for the editor.
    std::replace(decoded.Text.begin(), decoded.Text.end(), '\0', ' ');
    // The CSVOn setting is passed straight through to CsvTable.
    Insert({CsvTable(decoded.Text, main_.Settings().CSVOn), 0});
}

void THtmlCommands::mnuTextStyle1Click() {
    // The form gets the settings and their file so its checkbox can save CSSRet itself, and the
    // indent unit for its line-per-property output.
    TCssForm1 form(main_.Host(), main_.Settings(), main_.MainSettingsFileName(), IndentUnit(),
                   main_.Host().WindowBounds());
    // Any result but OK inserts nothing.
    if (main_.Host().ShowModalForm(form) != TModalResult::mrOk) return;
    // CaretBack 0 leaves the caret after the rule.
    Insert({form.Result, 0});
}

void THtmlCommands::mnuMailto1Click() {
    TMailForm1 form(main_.Host().WindowBounds());
    if (main_.Host().ShowModalForm(form) != TModalResult::mrOk) return;
    // The mail form's Result is inserted as is.
    Insert(form.Result);
}

void THtmlCommands::mnuValidate1Click() {
    // The whole document is validated. The list is shown even when empty, and an empty list also
    // gets an information box.
    const std::vector<TValidationMessage> messages = ValidateHtml(main_.Editor1().GetText());
    main_.Host().ShowValidationMessages(messages);
    if (messages.empty())
        main_.Host().MessageBox({TMsgDlgType::mtInformation, "HTMLの検証で警告やエラーは見つかりませんでした。", mbOK});
}

void THtmlCommands::ShowValidationHit(int line, int column) {
    main_.RunCommand([&] {
        TEditorExMain& editor = main_.Editor1();
        TEditorEx& e = editor.Control();
        const TRowOffsets offsets = e.Offsets();
        // The first row of each line: rows map to lines in order.
        auto firstRowOf = [&](int lineIndex) {
            int lo = 0, hi = editor.RowCount();
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (editor.RowToLine(mid) < lineIndex) lo = mid + 1;
                else hi = mid;
            }
            return lo;
        };
        const int rows = editor.RowCount();
        // line and column are one-based, and values below 1 count as 1.
        int row = firstRowOf(std::max(line, 1) - 1);
        // A row at or past RowCount means the line lies beyond the text, so the last line's first
        // row is used instead.
        if (row >= rows) row = firstRowOf(rows > 0 ? editor.RowToLine(rows - 1) : 0);  // past the end: the last line
        const std::int64_t start = offsets.RowStart(row);
        // The first row of the following line, so start to end spans every wrapped row of the
        // target line.
        const int next = firstRowOf(editor.RowToLine(std::min(row, std::max(rows - 1, 0))) + 1);
        // A line's break counts two bytes (CR LF) in the offsets.
        const std::int64_t end = next < rows ? offsets.RowStart(next) - 2 : offsets.TextLength();
        // std::clamp needs an upper bound not below the lower, hence max(start, end). Column 9 on
        // a line spanning offsets 100 to 103 lands at 103.
        editor.SetSelStart(std::clamp<std::int64_t>(start + std::max(column, 1) - 1, start, std::max(start, end)));
        // Focus returns to the editor so the selection shows.
        main_.Host().FocusEditor();
    });
}

}  // namespace tazel
