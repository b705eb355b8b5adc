// ValidateHtml: the document through the checker, its places mapped back to
// the document and its messages in Japanese.
#include "app/html/html_validation.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "platform/cp932.h"
#include "platform/extension_chars.h"

namespace tazel {

namespace {

// The checker's messages in Japanese, by its message key. {1}, {2}, {3}
// stand for its arguments in its own order (an element is given with its
// brackets, e.g. "<div>"; a plain name without).
const std::unordered_map<std::string_view, std::string_view>& JapaneseMessages() {
    // The table is built on the first call and kept. Its keys and texts are views of literals that
    // live as long as the program.
    static const std::unordered_map<std::string_view, std::string_view> table = {
        {"ADDED_MISSING_CHARSET", "{1} に <meta charset=...> がありません"},
        {"ANCHOR_NOT_UNIQUE", "{1} のアンカー \"{2}\" はすでに定義されています"},
        {"APOS_UNDEFINED", "文字参照 &apos; は XML/XHTML でしか定義されていません"},
        {"ATTR_VALUE_NOT_LCASE", "{1} の属性値 \"{2}\" は XHTML では小文字で書かなければなりません"},
        {"ATTRIBUTE_IS_NOT_ALLOWED", "{1} の属性 \"is\" は自律カスタム要素には使えません"},
        {"ATTRIBUTE_VALUE_REPLACED", "{1} の属性 \"{2}\" の値 \"{3}\" は正しくありません"},
        {"BACKSLASH_IN_URI", "{1} の URI にバックスラッシュがあります。書き誤りではありませんか？"},
        {"BAD_ATTRIBUTE_VALUE_REPLACED", "{1} の属性 \"{2}\" の値 \"{3}\" は正しくありません"},
        {"BAD_ATTRIBUTE_VALUE", "{1} の属性 \"{2}\" の値 \"{3}\" は正しくありません"},
        {"BAD_CDATA_CONTENT", "ここには '<' + '/' + 英字 を書けません"},
        {"BAD_SUMMARY_HTML5", "{1} 要素の summary 属性は HTML5 では廃止されています"},
        {"BAD_SURROGATE_LEAD", "下位サロゲート U+{1} の前に上位サロゲートがありません"},
        {"BAD_SURROGATE_PAIR", "サロゲートペア U+{1}:U+{2} は範囲外です"},
        {"BAD_SURROGATE_TAIL", "上位サロゲート U+{1} の後に下位サロゲートがありません"},
        {"CANT_BE_NESTED", "{1} は入れ子にできません"},
        {"COERCE_TO_ENDTAG", "<{1}> は </{2}> の誤りと思われます"},
        {"CONTENT_AFTER_BODY", "body の終わりの後に内容があります"},
        {"CUSTOM_TAG_DETECTED", "自律カスタム要素 {1} があります。{2} として扱います"},
        {"DISCARDING_UNEXPECTED", "ここにあるはずのない {1} があります"},
        {"DOCTYPE_AFTER_TAGS", "<!DOCTYPE> は要素の後には書けません"},
        {"DUPLICATE_FRAMESET", "FRAMESET 要素が繰り返されています"},
        {"ELEMENT_NOT_EMPTY", "{1} 要素が空でないか、閉じられていません"},
        {"ELEMENT_VERS_MISMATCH_ERROR", "{1} 要素は {2} では使えません"},
        {"ELEMENT_VERS_MISMATCH_WARN", "{1} 要素は {2} では使えません"},
        {"ENCODING_MISMATCH", "指定された文字コード ({1}) が実際の文字コード ({2}) と違います"},
        {"ESCAPED_ILLEGAL_URI", "{1} の URI が正しくありません"},
        {"FIXED_BACKSLASH", "{1} の URI のバックスラッシュはスラッシュにすべきです"},
        {"FOUND_STYLE_IN_BODY", "<body> の中に <style> タグがあります"},
        {"ID_NAME_MISMATCH", "{1} の id 属性と name 属性の値が違います"},
        {"ILLEGAL_NESTING", "{1} は入れ子にすべきではありません"},
        {"ILLEGAL_URI_CODEPOINT", "{1} の URI に使えない文字があります"},
        {"ILLEGAL_URI_REFERENCE", "{1} の URI が正しくエスケープされていません"},
        {"INSERTING_AUTO_ATTRIBUTE", "{1} に属性 \"{2}\" (値 \"{3}\") がありません"},
        {"INSERTING_TAG", "<{1}> が省略されています"},
        {"INVALID_ATTRIBUTE", "{1} の属性名 \"{2}\" (値=\"{3}\") は正しくありません"},
        {"INVALID_NCR", "{1} の数値文字参照 {2} は正しくありません"},
        {"INVALID_SGML_CHARS", "{1} に使えない文字コード {2} があります"},
        {"INVALID_UTF8", "{1} に UTF-8 として正しくないバイトがあります (文字コード {2})"},
        {"INVALID_UTF16", "{1} に正しくない UTF-16 サロゲートペアがあります (文字コード {2})"},
        {"INVALID_XML_ID", "{1} の name 属性を id にできません"},
        {"JOINING_ATTRIBUTE", "{1} の属性 \"{2}\" が繰り返されています"},
        {"MALFORMED_COMMENT", "コメントの中でハイフンが続いています"},
        {"MALFORMED_COMMENT_DROPPING", "ハイフンが足りないため、コメントになっていません"},
        {"MALFORMED_COMMENT_EOS", "コメントが終わる前に文書が終わっています"},
        {"MALFORMED_COMMENT_WARN", "コメントの中でハイフンが続いています"},
        {"MALFORMED_DOCTYPE", "<!DOCTYPE> の書き方が正しくありません"},
        {"MISMATCHED_ATTRIBUTE_ERROR", "{1} の属性 \"{2}\" は {3} では使えません"},
        {"MISMATCHED_ATTRIBUTE_WARN", "{1} の属性 \"{2}\" は {3} では使えません"},
        {"MISSING_ATTR_VALUE", "{1} の属性 \"{2}\" に値がありません"},
        {"MISSING_ATTRIBUTE", "{1} に \"{2}\" 属性がありません"},
        {"MISSING_DOCTYPE", "<!DOCTYPE> 宣言がありません"},
        {"MISSING_ENDTAG_BEFORE", "{2} の前に </{1}> がありません"},
        {"MISSING_ENDTAG_FOR", "</{1}> がありません"},
        {"MISSING_ENDTAG_OPTIONAL", "省略できる終了タグ </{1}> がありません"},
        {"MISSING_IMAGEMAP", "{1} にはクライアント側イメージマップを使ってください"},
        {"MISSING_QUOTEMARK", "{1} の属性値を閉じる引用符がありません"},
        {"MISSING_QUOTEMARK_OPEN", "属性 \"{1}\" の値に引用符がありません"},
        {"MISSING_SEMICOLON_NCR", "数値文字参照 \"{1}\" が ';' で終わっていません"},
        {"MISSING_SEMICOLON", "文字参照 \"{1}\" が ';' で終わっていません"},
        {"MISSING_STARTTAG", "<{1}> がありません"},
        {"MISSING_TITLE_ELEMENT", "title 要素がありません"},
        {"MOVED_STYLE_TO_HEAD", "<style> タグは <head> に書いてください"},
        {"NESTED_EMPHASIS", "強調 {1} が入れ子になっています"},
        {"NESTED_QUOTATION", "q 要素が入れ子になっています。書き誤りではありませんか？"},
        {"NEWLINE_IN_URI", "{1} の URI に改行があります"},
        {"NOFRAMES_CONTENT", "{1} が noframes 要素の中にありません"},
        {"NON_MATCHING_ENDTAG", "ここにあるはずのない {1} があります (</{2}> ではありませんか？)"},
        {"OBSOLETE_ELEMENT", "{1} は廃止された要素です ({2} を使ってください)"},
        {"PREVIOUS_LOCATION", "<{1}> は前にも出てきています"},
        {"PROPRIETARY_ATTR_VALUE", "{1} の属性値 \"{2}\" は規格にない独自の値です"},
        {"PROPRIETARY_ATTRIBUTE", "{1} の属性 \"{2}\" は規格にない独自の属性です"},
        {"PROPRIETARY_ELEMENT", "{1} は W3C の規格にない要素です"},
        {"REMOVED_HTML5", "{1} 要素は HTML5 で廃止されました"},
        {"REPEATED_ATTRIBUTE", "{1} の属性 \"{3}\" が繰り返されています (値 \"{2}\" は使われません)"},
        {"REPLACING_ELEMENT", "{1} は {2} にすべきです"},
        {"REPLACING_UNEX_ELEMENT", "ここにあるはずのない {1} があります ({2} ではありませんか？)"},
        {"SPACE_PRECEDING_XMLDECL", "XML 宣言の前に空白があります"},
        {"SUSPECTED_MISSING_QUOTE", "属性値の引用符が欠けているようです"},
        {"TAG_NOT_ALLOWED_IN", "{1} は <{2}> 要素の中に書けません"},
        {"TOO_MANY_ELEMENTS_IN", "<{2}> の中の {1} 要素が多すぎます"},
        {"TOO_MANY_ELEMENTS", "{1} 要素が多すぎます"},
        {"TRIM_EMPTY_ELEMENT", "空の {1} があります"},
        {"UNESCAPED_AMPERSAND", "& は &amp; と書いてください"},
        {"UNEXPECTED_END_OF_FILE_ATTR", "{1} の属性の途中で文書が終わっています"},
        {"UNEXPECTED_END_OF_FILE", "{1} の途中で文書が終わっています"},
        {"UNEXPECTED_ENDTAG_ERR", "ここにあるはずのない </{1}> があります"},
        {"UNEXPECTED_ENDTAG_IN", "<{2}> の中にあるはずのない </{1}> があります"},
        {"UNEXPECTED_ENDTAG", "ここにあるはずのない </{1}> があります"},
        {"UNEXPECTED_EQUALSIGN", "{1} に思いがけない '=' があります (属性名が要ります)"},
        {"UNEXPECTED_GT", "{1} のタグを閉じる '>' がありません"},
        {"UNEXPECTED_QUOTEMARK", "{1} に余計な引用符があります"},
        {"UNKNOWN_ELEMENT_LOOKS_CUSTOM", "{1} は知られていない要素です"},
        {"UNKNOWN_ELEMENT", "{1} は知られていない要素です"},
        {"UNKNOWN_ENTITY", "& がエスケープされていないか、\"{1}\" は知られていない文字参照です"},
        {"USING_BR_INPLACE_OF", "{1} の代わりに <br> を使ってください"},
        {"VENDOR_SPECIFIC_CHARS", "{1} に使えない文字コード {2} があります"},
        {"WHITE_IN_URI", "{1} の URI に空白があります"},
        {"XML_DECLARATION_DETECTED", "XML 宣言があります"},
        {"XML_ID_SYNTAX", "{1} の ID \"{2}\" は XML の ID の書き方です"},
    };
    return table;
}

// Standard UTF-8 encoding in 1 to 4 bytes by range. For example U+3042 becomes E3 81 82. Callers
// pass no surrogates and nothing above U+10FFFF, because ToCheckedText maps those to U+FFFD first.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The document as the checker reads it: one code point for each character
// of the code page 932 text, and where each line starts in that text.
struct TCheckedText {
    // Each code page 932 character becomes exactly one code point here, so the checker's lines and
    // characters match the document's.
    std::string Utf8;
    // LineStarts has one entry per line and starts with 0. A line end at the very end of the text
    // adds a start equal to the text's size.
    std::vector<std::size_t> LineStarts;  // byte offsets in the code page 932 text
};

TCheckedText ToCheckedText(std::string_view sjis) {
    TCheckedText t;
    // This is only a capacity guess of 1.5 times the input, because multibyte characters grow when
    // converted.
    t.Utf8.reserve(sjis.size() + sjis.size() / 2);
    t.LineStarts.push_back(0);
    std::size_t i = 0;
    while (i < sjis.size()) {
        const char ch = sjis[i];
        if (ch == '\r' || ch == '\n') {
            // Every line end reaches the checker as LF: it miscounts lines
            // that end in a lone CR after another one.
            t.Utf8.push_back('\n');
            ++i;
            // CR LF counts as one line end, and a lone CR or a lone LF each counts as one.
            if (ch == '\r' && i < sjis.size() && sjis[i] == '\n') ++i;
            // The next line starts at the byte after the line end, measured in the code page 932
            // text.
            t.LineStarts.push_back(i);
            continue;
        }
        std::size_t length = 1;
        char32_t c = Cp932CharAt(sjis, i, &length);
        // A stray byte or a lone surrogate has no UTF-8 form; as U+FFFD it
        // is still one character where it stands.
        if (IsRawByteChar(c) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        AppendUtf8(t.Utf8, c);
        // Taking at least 1 keeps the loop moving even if a length of 0 comes back.
        i += std::max<std::size_t>(length, 1);
    }
    return t;
}

// The byte, within its line, of the `column`th character (1-based) of line
// `line` (1-based, clamped to the document).
std::size_t ByteInLine(std::string_view sjis, const std::vector<std::size_t>& starts, int& line, int column) {
    // `line` is clamped in place, so the caller keeps the clamped line number for the message.
    line = std::clamp(line, 1, static_cast<int>(starts.size()));
    const std::size_t start = starts[static_cast<std::size_t>(line - 1)];
    std::size_t i = start;
    // The loop walks past `column` - 1 characters and stops early at the line end or the document
    // end. A column beyond the line therefore gives the byte of the line end.
    for (int k = 1; k < column && i < sjis.size() && sjis[i] != '\r' && sjis[i] != '\n'; ++k) {
        std::size_t length = 1;
        Cp932CharAt(sjis, i, &length);
        i += std::max<std::size_t>(length, 1);
    }
    // For the line "あa<" (あ is two bytes), column 3 walks あ and a and returns 3.
    return i - start;
}

}  // namespace

// Each {n} (n a single digit from 1 to 9) in the Japanese form is replaced by the report's
// argument n - 1. An unknown key keeps the library's own text.
std::string ValidationMessageText(const TTidyReport& report) {
    const auto& table = JapaneseMessages();
    const auto found = table.find(report.Key);
    if (found == table.end()) return report.Text;
    const std::string_view form = found->second;
    std::string out;
    for (std::size_t i = 0; i < form.size(); ++i) {
        // `i + 2 < size` makes sure the closing brace exists before it is read. A "{" without that
        // shape is copied as it is.
        if (form[i] == '{' && i + 2 < form.size() && form[i + 2] == '}' && form[i + 1] >= '1' && form[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(form[i + 1] - '1');
            // The library's own text is better than a message with a hole.
            if (n >= report.Args.size()) return report.Text;
            out += report.Args[n];
            // Together with the loop's own ++i, this skips the rest of the three-character
            // placeholder.
            i += 2;
        } else {
            out.push_back(form[i]);
        }
    }
    return out;
}

// true gives the error label and false gives the warning label.
std::string ValidationLevelText(bool error) { return error ? "エラー" : "警告"; }

std::vector<TValidationMessage> ValidateHtml(std::string_view cp932) {
    // The checker reads the converted UTF-8 text, but every place reported back is measured in the
    // code page 932 text.
    const TCheckedText checked = ToCheckedText(cp932);
    std::vector<TValidationMessage> out;
    for (const TTidyReport& r : TidyCheck(checked.Utf8)) {
        TValidationMessage m;
        m.Error = r.Error;
        m.Text = ValidationMessageText(r);
        // A report with no line (0 or less) keeps the message's default Line and Column.
        if (r.Line > 0) {
            m.Line = r.Line;
            // The mapping treats the checker's column as a 1-based count of characters and turns
            // it into a 1-based byte column. In "あa<", column 3 maps to byte 3, which gives Column
            // 4. A column below 1 is taken as 1.
            m.Column = static_cast<int>(ByteInLine(cp932, checked.LineStarts, m.Line, std::max(r.Column, 1))) + 1;
        }
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace tazel
