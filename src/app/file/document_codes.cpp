// Texts and choices around a document's character code.
#include "app/file/document_codes.h"

#include "app/path_util.h"
#include "jcode/kanji_code.h"
#include "platform/cp932.h"
#include "platform/extension_chars.h"

namespace tazel {

// Only ASCII A to Z are folded to lower case, so ".HTML" and ".Xhtml" match; every other byte is
// compared as it stands, and the leading dot is part of each compared extension.
bool IsHtmlDocumentPath(std::string_view path) {
    std::string ext = ExtractFileExt(path);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == ".htm" || ext == ".html" || ext == ".xhtml";
}

// The malformed-byte warning always comes before the replacement warning, both can appear
// together, and the result is empty when both counts are zero.
std::vector<std::string> OpenWarnings(const TDecodedText& decoded) {
    std::vector<std::string> warnings;
    if (decoded.Malformed > 0)
        warnings.push_back("UTF-8として正しくないバイトが " + std::to_string(decoded.Malformed) + " 個ありました（最初は " +
                           std::to_string(decoded.MalformedLine) +
                           " 行目）。\nそのバイトは元のまま保ち、UTF-8で保存すると同じバイトを書き戻します。");
    if (decoded.Replaced > 0)
        warnings.push_back("拡張文字の表が一杯のため、表せない文字 " + std::to_string(decoded.Replaced) +
                           " 個を「?」に置き換えて読み込みました。\nこのまま上書き保存すると元の文字は失われます。");
    return warnings;
}

namespace {

// Any choice other than JIS and EUC reads as Shift_JIS; Question calls this only after
// IsJapaneseCodeChoice has passed.
std::string_view CodeName(int codeChoice) {
    switch (codeChoice) {
    case scJis: return "JIS";
    case scEuc: return "EUC";
    default: return "Shift_JIS";
    }
}

}  // namespace

// Counts add up over calls and are never reset, so a document fed in several pieces gives the same
// totals as one whole piece. Only the count from ResolveExtensionChars is kept; the text it builds
// is dropped.
void TUnwritableCount::Add(std::string_view piece) {
    // Most texts hold no extension character, and only those need the walks.
    if (!HasUserDefinedChars(piece)) return;
    std::size_t questionMarks = 0;
    ResolveExtensionChars(piece, true, &questionMarks);
    questionMarks_ += questionMarks;
    total_ += CountUnwritableChars(piece);
}

// References are offered only for HTML paths, and only when at least one character can be written
// as one. With a total of 5 and 2 question marks, the Yes-default question notes that 2 become
// "?". With 3 of 3, nothing is gained, so the plain question keeps the struct's default of No.
std::optional<TUnwritableQuestion> TUnwritableCount::Question(int codeChoice, std::string_view path) const {
    if (!IsJapaneseCodeChoice(codeChoice) || total_ == 0) return std::nullopt;
    const std::string head = "この文書には" + std::string(CodeName(codeChoice)) + "で表せない文字が " +
                             std::to_string(total_) + " 個あります。\n";
    TUnwritableQuestion q;
    if (IsHtmlDocumentPath(path) && questionMarks_ < total_) {
        q.references = true;
        q.defaultButton = mbYes;
        q.text = head + "数値文字参照（&#x…;）にして保存しますか？";
        if (questionMarks_ > 0)
            q.text += "\n（うち " + std::to_string(questionMarks_) + " 個は文字でないため「?」になります。）";
        q.text += "\n「いいえ」を選ぶと保存しません。";
    } else {
        q.text = head + "保存すると「?」に置き換わり、元の文字は失われます。保存しますか？";
    }
    return q;
}

// Counts a single whole text; a non-Japanese choice returns before any counting walk.
std::optional<TUnwritableQuestion> UnwritableCharsQuestion(std::string_view text, int codeChoice, std::string_view path) {
    if (!IsJapaneseCodeChoice(codeChoice)) return std::nullopt;
    TUnwritableCount count;
    count.Add(text);
    return count.Question(codeChoice, path);
}

// A Shift_JIS choice, and any choice not listed, is compared against a Shift_JIS declaration; both
// UTF-8 choices map to the same declared code.
std::optional<TDeclarationQuestion> DeclarationQuestion(std::string_view text, int codeChoice, std::string_view path) {
    if (!IsHtmlDocumentPath(path)) return std::nullopt;
    TDeclaredCode saved = dcSjis;
    std::string_view name = "Shift_JIS";
    switch (codeChoice) {
    case scJis: saved = dcJis; name = "ISO-2022-JP"; break;
    case scEuc: saved = dcEuc; name = "EUC-JP"; break;
    case scUtf8:
    case scUtf8N: saved = dcUtf8; name = "UTF-8"; break;
    case scUnicode: return std::nullopt;
    default: break;
    }
    const TCodeDeclaration declared = FindCodeDeclaration(text);
    if (!declared.Found || declared.Code == saved) return std::nullopt;
    TDeclarationQuestion q;
    // Offset and length mark the declared value in `text`, so the caller can replace exactly that
    // span with `name`.
    q.offset = declared.Offset;
    q.length = declared.Length;
    q.name = std::string(name);
    // The declared value is made of ASCII name characters only.
    q.text = "文書内の文字コード指定 (" + std::string(text.substr(q.offset, q.length)) + ") を保存する文字コード (" +
             q.name + ") に合わせますか？";
    return q;
}

// The strings are moved in. An untitled document leaves fileName empty, so the dialog proposes no
// name.
TSaveDialogRequest SaveAsRequest(std::string filter, std::string initialDir, std::string_view path, bool untitled,
                                 std::string_view codeLabel, std::string_view returnLabel) {
    TSaveDialogRequest r;
    r.filter = std::move(filter);
    r.initialDir = std::move(initialDir);
    if (!untitled) r.fileName = std::string(path);
    // An untitled document's labels are the new document's (empty: Shift_JIS, CR+LF).
    r.CCindex = CodeChoiceFromLabel(codeLabel);
    r.RCindex = ReturnChoiceFromLabel(returnLabel);
    return r;
}

}  // namespace tazel
