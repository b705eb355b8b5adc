// Whole-file conversions a block at a time, with the results of opening and
// saving. Why the cuts are safe: a block of a Shift_JIS or UTF-8 file ends
// just after a line feed, which ends every character of both codes (a
// Shift_JIS lead byte before it takes it as its trail byte, and the pair
// ends there too); the editor text of such a block ends with a line end,
// after which neither the walk over double-byte characters nor JIS's
// two-byte mode carries anything over. JIS files (whose two-byte mode runs
// across lines), EUC-JP files (whose broken pairs can end a block on a lead
// byte) and UTF-16 files are rare and converted whole.
#include "jcode/file_convert.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "jcode/file_text.h"
#include "jcode/kanji_code.h"
#include "jcode/utf8_check.h"
#include "platform/byte_masks.h"
#include "platform/cp932.h"
#include "platform/extension_chars.h"

namespace tazel {

namespace {

std::string_view EolBytes(int returnChoice) {
    switch (returnChoice) {
    case srCr: return "\r";
    case srLf: return "\n";
    default: return "\r\n";
    }
}

}  // namespace

TFileEncoder::TFileEncoder(int codeChoice, int returnChoice, bool references, TFileConversion& counts,
                       const TByteSink& write)
    : code_(codeChoice < scSjis || codeChoice > scUtf8 ? scSjis : codeChoice),
      returnChoice_(returnChoice),
      references_(references),
      counts_(counts),
      write_(write) {
    // JIS and EUC-JP are given the editor's CR LF, and their line ends
    // changed after the conversion, as a save does; the other codes hold
    // a line end as the same bytes, so the editor text goes straight to
    // the chosen line end.
    japaneseAfter_ = code_ == scJis || code_ == scEuc;
    eol_ = japaneseAfter_ ? std::string_view("\r\n") : EolBytes(returnChoice);
    if (code_ == scUtf8) write_("\xEF\xBB\xBF");
    if (code_ == scUnicode) write_("\xFF\xFE");
}

void TFileEncoder::Add(std::string_view text, bool userDefined, bool adopt) {
    if (text.empty()) return;
    userDefined_ = userDefined;
    if (adopt && code_ != scUtf8N && code_ != scUtf8 && HasUserDefinedChars(text)) {
        adopted_.assign(text);
        counts_.Replaced += AdoptUserDefinedChars(adopted_);
        text = adopted_;
        adopt = false;
    }
    std::string_view lines = LineEnds(text);
    switch (code_) {
    case scUtf8N:
    case scUtf8:
        // The conversion adopts user-defined characters on its way.
        converted_.clear();
        AppendCp932AsUtf8(converted_, lines, counts_.Unencodable, adopt ? &counts_.Replaced : nullptr);
        write_(converted_);
        break;
    case scUnicode: {
        converted_.clear();
        std::size_t replaced = 0;
        AppendCp932AsUtf16Le(converted_, lines, &replaced);
        counts_.Unencodable += replaced;
        write_(converted_);
        break;
    }
    case scJis:
    case scEuc: {
        std::string text8 = code_ == scJis ? SjisToJis(Resolved(lines)) : SjisToEuc(Resolved(lines));
        write_(ReturnsAfter(std::move(text8)));
        break;
    }
    default: write_(Resolved(lines)); break;
    }
}

// Each line end (CR LF, CR or LF) of `text` as `eol_`; a CR that ended the
// last piece has its LF at the start of this one.
std::string_view TFileEncoder::LineEnds(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    bool same;
    if (eol_ == "\n") {
        same = !std::memchr(begin, '\r', text.size()) && !(afterCr_ && text.front() == '\n');
    } else if (eol_ == "\r") {
        same = !std::memchr(begin, '\n', text.size());
    } else {
        // Every LF just after a CR and every CR just before an LF, 64 bytes
        // at a time: the LF mask is the CR mask moved on by one.
        same = text.back() != '\r' && text.front() != '\n';
        const char* p = begin;
        std::uint64_t carry = 0;  // a CR in the last byte of the block before
        for (; same && end - p >= static_cast<std::ptrdiff_t>(kMaskBlock); p += kMaskBlock) {
            const std::uint64_t cr = MaskOf(p, '\r'), lf = MaskOf(p, '\n');
            same = lf == ((cr << 1) | carry);
            carry = cr >> 63;
        }
        if (same && carry) same = p < end && *p == '\n';
        for (; same && p < end; ++p) {
            if (*p == '\n') same = p == begin ? false : p[-1] == '\r';
            else if (*p == '\r') same = p + 1 < end && p[1] == '\n';
        }
    }
    if (same) {
        afterCr_ = text.back() == '\r';
        return text;
    }
    lines_.clear();
    lines_.reserve(text.size() + text.size() / 8 + 2);
    // The text between line ends goes over in one piece: the line ends are
    // found 64 bytes at a time.
    auto nextBreak = [end](const char* p) {
        for (; end - p >= static_cast<std::ptrdiff_t>(kMaskBlock); p += kMaskBlock)
            if (const std::uint64_t m = MaskOfEither(p, '\r', '\n')) return p + __builtin_ctzll(m);
        while (p < end && *p != '\r' && *p != '\n') ++p;
        return p;
    };
    for (const char* p = begin; p < end;) {
        const char* q = nextBreak(p);
        if (q > p) {
            lines_.append(p, static_cast<std::size_t>(q - p));
            afterCr_ = false;
        }
        if (q == end) break;
        if (*q == '\r') {
            lines_.append(eol_);
            afterCr_ = true;
        } else {
            if (!afterCr_) lines_.append(eol_);
            afterCr_ = false;
        }
        p = q + 1;
    }
    return lines_;
}

// The extension characters resolved for a file in a Japanese code.
std::string_view TFileEncoder::Resolved(std::string_view text) {
    if (!userDefined_ || !HasUserDefinedChars(text)) return text;
    std::size_t unwritable = 0;
    resolved_ = ResolveExtensionChars(text, references_, &unwritable);
    counts_.Unwritable += unwritable;
    return resolved_;
}

// The line ends of JIS or EUC-JP text changed as a save changes them: the
// kind of the first line end in the whole output is the one replaced (broken
// pairs can give bytes that look like line ends).
std::string TFileEncoder::ReturnsAfter(std::string text) {
    if (returnChoice_ != srCr && returnChoice_ != srLf) return text;
    if (found_ == rcNone) found_ = DetectReturnCode(text);
    if (found_ == rcNone) return text;
    const std::string_view from = found_ == rcCrLf ? "\r\n" : found_ == rcCr ? "\r" : "\n";
    const std::string_view to = returnChoice_ == srCr ? "\r" : "\n";
    if (from == to) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out.append(to);
    }
    out.append(text, pos, std::string::npos);
    return out;
}

namespace {

// Calls `piece(bytes, offset)` for the pieces of PieceEnd, in order, until
// it answers false.
template <typename Piece>
void ForEachPiece(std::string_view bytes, std::size_t blockSize, Piece piece) {
    for (std::size_t pos = 0, end; pos < bytes.size(); pos = end) {
        end = PieceEnd(bytes, pos, blockSize);
        if (!piece(bytes.substr(pos, end - pos), pos)) return;
    }
}

class TConversion {
public:
    TConversion(std::string_view bytes, int codeChoice, int returnChoice, bool references, std::size_t blockSize)
        : bytes_(bytes), code_(codeChoice), eol_(returnChoice), references_(references), blockSize_(blockSize ? blockSize : 1) {}

    // Shift_JIS as it is, but for user-defined characters whose codes the
    // table gave out to other characters.
    void Sjis(const TByteSink& write, std::string_view label = kLabelSjis) {
        counts_.CodeLabel = label;
        TFileEncoder encoder(code_, eol_, references_, counts_, write);
        ForEachPiece(bytes_, blockSize_, [&](std::string_view piece, std::size_t) {
            encoder.Add(piece, true, true);
            return true;
        });
    }

    // UTF-8 after `skip` bytes; without `keepBadBytes`, false at the first
    // malformed byte or when there is no multi-byte character (the test of
    // the automatic choice).
    bool Utf8(const TByteSink& write, std::size_t skip, std::string_view label, bool keepBadBytes) {
        counts_.CodeLabel = label;
        TFileEncoder encoder(code_, eol_, references_, counts_, write);
        TUtf8Decoded decoded;
        std::string text;
        bool ok = true;
        ForEachPiece(bytes_.substr(std::min(skip, bytes_.size())), blockSize_, [&](std::string_view piece, std::size_t at) {
            text.clear();
            const std::size_t extension = decoded.Extension;
            ok = AppendUtf8PieceAsSjis(text, piece, keepBadBytes, decoded, skip + at);
            if (ok) encoder.Add(text, decoded.Extension != extension);
            return ok;
        });
        if (!ok || (!keepBadBytes && decoded.MultiByte == 0)) return false;
        counts_.Replaced = decoded.Replaced;
        counts_.Malformed = decoded.Malformed;
        if (decoded.Malformed > 0) counts_.MalformedLine = LineNumberAt(bytes_, decoded.FirstMalformed);
        return true;
    }

    // Codes converted whole: the text as DecodeFileText gives it.
    void Whole(const TByteSink& write, int openChoice) {
        TDecodedText decoded = DecodeFileText(bytes_, openChoice);
        counts_.CodeLabel = decoded.CodeLabel;
        counts_.Replaced = decoded.Replaced;
        counts_.Malformed = decoded.Malformed;
        counts_.MalformedLine = decoded.MalformedLine;
        TFileEncoder encoder(code_, eol_, references_, counts_, write);
        encoder.Add(decoded.Text);
    }

    void ByCode(const TByteSink& write, TDeclaredCode code) {
        switch (code) {
        case dcJis: Whole(write, ocJis); break;
        case dcEuc: Whole(write, ocEuc); break;
        case dcUtf8: Utf8(write, 0, kLabelUtf8N, true); break;
        default: Sjis(write); break;
        }
    }

    TFileConversion& Counts() { return counts_; }

private:
    std::string_view bytes_;
    int code_, eol_;
    bool references_;
    std::size_t blockSize_;
    TFileConversion counts_;
};

}  // namespace

TFileConversion ConvertFileText(std::string_view bytes, int openChoice, int codeChoice, int returnChoice,
                                bool references, const TByteSink& write, std::size_t blockSize) {
    TConversion c(bytes, codeChoice, returnChoice, references, blockSize);
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    const std::string_view kUtf8Mark = "\xEF\xBB\xBF", kUtf16Mark = "\xFF\xFE";
    switch (openChoice) {
    case ocSjis: c.Sjis(write); break;
    case ocJis: c.Whole(write, ocJis); break;
    case ocEuc: c.Whole(write, ocEuc); break;
    case ocUtf8:
        if (starts(kUtf8Mark)) c.Utf8(write, 3, kLabelUtf8, true);
        else c.Utf8(write, 0, kLabelUtf8N, true);
        break;
    case ocUtf8N: c.Utf8(write, 0, kLabelUtf8N, true); break;
    case ocUnicode: c.Whole(write, ocUnicode); break;
    default:
        if (bytes.size() < 2) {
            c.Sjis(write);
        } else if (starts("\xEF\xBB")) {
            if (starts(kUtf8Mark)) c.Utf8(write, 3, kLabelUtf8, true);
            else c.Sjis(write);
        } else if (starts(kUtf16Mark)) {
            c.Whole(write, ocUnicode);
        } else {
            // Well-formed UTF-8 with a multi-byte character: the fast check
            // of the whole text comes first, so that the output streams
            // instead of waiting for the last byte to be decoded.
            const TUtf8Facts facts = CheckUtf8(bytes);
            if (facts.wellFormed && facts.multiByte) {
                c.Utf8(write, 0, kLabelUtf8N, true);
                break;
            }
            if (TDeclaredCode declared = DeclaredCodeOf(bytes); declared != dcNone && DecodesWithoutError(bytes, declared)) {
                c.ByCode(write, declared);
            } else {
                const TKanjiCode kc = DetectKanjiCode(bytes);
                if (kc == kcJis) c.ByCode(write, dcJis);
                else if ((kc == kcSjis || kc == kcEuc || kc == kcEucOrSjis) && IsMostlyUtf8Text(bytes)) c.Utf8(write, 0, kLabelUtf8N, true);
                else if (kc == kcEuc) c.ByCode(write, dcEuc);
                else c.Sjis(write);
            }
        }
        break;
    }
    TFileConversion result = std::move(c.Counts());
    result.ReturnLabel = ReturnLabelOf(bytes);
    return result;
}

}  // namespace tazel
