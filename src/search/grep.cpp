// TGrep: the file scanners and the folder-level helpers.
//
// The scanners work on the reader's block of stream text rather than one
// character at a time: a line is reported when a match starts at the LF
// before it or at one of its characters, which is exactly what stepping the
// automaton from every character of the stream reports, since each attempt
// only looks forward. Start positions are found with memmem on the literal
// text every match starts with, or with a table of possible first bytes;
// only those positions run the automaton.
#include "search/grep.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "jcode/file_text.h"
#include "jcode/kanji_code.h"
#include "platform/byte_masks.h"
#include "platform/sjis.h"
#include "search/re_preprocessor.h"

namespace tazel {

namespace {

using Byte = unsigned char;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

constexpr std::array<Byte, 256> MakeLeadTable() {
    std::array<Byte, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = IsDBCSLeadByte(static_cast<Byte>(b)) ? 1 : 0;
    return t;
}
constexpr std::array<Byte, 256> kLead = MakeLeadTable();

// LFs in [from, to): 64 bytes at a time as a mask of the LF bytes.
std::int32_t CountLines(const Byte* from, const Byte* to) {
    std::size_t n = 0;
    for (; to - from >= static_cast<std::ptrdiff_t>(kMaskBlock); from += kMaskBlock)
        n += static_cast<std::size_t>(__builtin_popcountll(MaskOf(reinterpret_cast<const char*>(from), '\n')));
    for (; from < to; ++from) n += *from == '\n';
    return static_cast<std::int32_t>(n);
}

// Position of the last LF in [from, to); `from` must hold an LF.
std::size_t LastLineFeed(const Byte* b, std::size_t from, std::size_t to) {
    const void* f = memrchr(b + from, '\n', to - from);
    return f ? static_cast<std::size_t>(static_cast<const Byte*>(f) - b) : from;
}

// Whether q starts a character, given that `known` <= q does: the lead-byte
// values just before q pair up from the last byte that cannot be a lead.
bool Boundary(const Byte* b, std::size_t known, std::size_t q) {
    std::size_t r = q;
    while (r > known && kLead[b[r - 1]]) --r;
    return ((q - r) & 1) == 0 || b[q] == '\n';
}

}  // namespace

TGrep::TGrep() {
    FuzzyCharDicList().push_back(&FuzzyCharDic());
}

void TGrep::SetRegExp(std::string_view pattern) {
    auto choose = [this] {
        needle_.clear();
        codes_.clear();
        useString_ = IsSimpleString();
        if (useString_) {
            needle_ = SimpleString();
            try {
                std::size_t pos = 1;
                for (int c; (c = RE_GetChar(needle_, pos)) != RE_EndOfText;) codes_.push_back(static_cast<std::uint16_t>(c));
            } catch (const ERegExpParser&) {
                useString_ = false;
                codes_.clear();
            }
        }
        if (!useString_) needle_ = DFA().LiteralPrefix();
        // A string with a character that has no Unicode form, a "?" (what a
        // character becomes when the extension table is full) or a line
        // break is only looked for in the decoded text.
        utf8Needle_ = TRequiredLiteral();
        if (useString_ && !needle_.empty() && needle_.find_first_of("?\n\r") == std::string::npos) {
            std::size_t replaced = 0;
            std::string utf8 = SjisToUtf8(needle_, &replaced);
            if (replaced == 0) utf8Needle_ = TRequiredLiteral(std::move(utf8));
        }
    };
    try {
        TRegularExpression::SetRegExp(pattern);
    } catch (...) {
        choose();
        throw;
    }
    choose();
}

void TGrep::Grep(const std::string& fileName) {
    if (useString_)
        GrepByString(fileName);
    else
        GrepByDFA(fileName);
}

void TGrep::GrepByDFA(const std::string& fileName) { Scan<false>(fileName); }
void TGrep::GrepByString(const std::string& fileName) { Scan<true>(fileName); }

template <bool kString>
std::size_t TGrep::FindStart(const Byte* b, std::size_t from, std::size_t len) const {
    if (!needle_.empty()) {
        const std::size_t m = needle_.size();
        for (std::size_t s = from;;) {
            if (s >= len || len - s < m) return kNone;
            const void* f = memmem(b + s, len - s, needle_.data(), m);
            if (!f) return kNone;
            auto q = static_cast<std::size_t>(static_cast<const Byte*>(f) - b);
            if (Boundary(b, s, q)) return q;
            s = q + 1;  // q is a trail byte
        }
    }
    if constexpr (kString) {
        return kNone;
    } else {
        const TRE_DFA& d = DFA();
        const auto& stop = d.StopBytes();
        std::size_t s = from;
        if (!d.FirstBytesHaveLead()) {
            // No match starts with a double-byte character: skip bytes without
            // pairing them, then make sure the byte found starts a character.
            for (std::size_t known = from;;) {
                // The zero after the data stops it; the buffer has room
                // past it for the bytes read ahead here.
                while (!stop[b[s]]) {
                    if (stop[b[s + 1]]) {
                        s += 1;
                        break;
                    }
                    if (stop[b[s + 2]]) {
                        s += 2;
                        break;
                    }
                    if (stop[b[s + 3]]) {
                        s += 3;
                        break;
                    }
                    s += 4;
                }
                if (s >= len) return kNone;
                if (Boundary(b, known, s)) return s;
                known = ++s;
            }
        }
        for (;;) {
            if (s >= len) return kNone;
            Byte c = b[s];
            if (kLead[c]) {
                if (s + 1 >= len) return s;  // the trail byte is in the next block
                if (b[s + 1] != '\n') {
                    if (d.IsFirstCode(static_cast<std::uint16_t>(c << 8 | b[s + 1]))) return s;
                    s += 2;
                    continue;
                }
                if (d.IsFirstCode(c)) return s;
            } else if (stop[c]) {
                return s;
            }
            ++s;
        }
    }
}

TGrep::Run TGrep::MatchAt(const Byte* b, std::size_t q, std::size_t len, bool atEnd) {
    TRE_DFA& d = DFA();
    TRE_DFA::State s = TRE_DFA::InitialState();
    for (std::size_t p = q;;) {
        if (p >= len) return atEnd ? Run::NoMatch : Run::More;
        Byte c = b[p];
        std::uint32_t cls;
        if (kLead[c] && p + 1 >= len && !atEnd) return Run::More;
        if (kLead[c] && p + 1 < len && b[p + 1] != '\n') {
            cls = d.ClassOfPair(c, b[p + 1]);
            p += 2;
        } else {
            cls = d.ClassOfByte(c);
            ++p;
        }
        s = d.StepClass(s, cls);
        if (s < 0) return Run::NoMatch;
        if (d.Accepting(s)) return Run::Match;
    }
}

TGrep::Run TGrep::StringAt(const Byte* b, std::size_t q, std::size_t len, bool atEnd) const {
    std::size_t p = q;
    for (std::uint16_t want : codes_) {
        if (p >= len) return atEnd ? Run::NoMatch : Run::More;
        Byte c = b[p];
        std::uint16_t code = c;
        if (kLead[c] && p + 1 >= len && !atEnd) return Run::More;
        if (kLead[c] && p + 1 < len && b[p + 1] != '\n') {
            code = static_cast<std::uint16_t>(c << 8 | b[p + 1]);
            p += 2;
        } else {
            ++p;
        }
        if (code != want) return Run::NoMatch;
    }
    return Run::Match;
}

std::unique_ptr<TTxtFile> TGrep::Open(const std::string& fileName) {
    codeLabel_.clear();
    std::unique_ptr<TTxtFile> f;
    try {
        const TRequiredLiteral* lines = useString_ ? &utf8Needle_ : &Required().Ascii();
        f = std::make_unique<TTxtFile>(fileName, Cancel, ProcessMessages, BlockSize, RecogniseCodes,
                                       SparseUtf8 ? lines : nullptr);
    } catch (const EEndOfFile&) {
        return nullptr;  // an empty file
    }
    codeLabel_ = f->CodeLabel();
    return f;
}

void TGrep::Report(TTxtFile& f, std::size_t start, std::size_t end, std::int32_t lineNo) {
    f.CheckCancel();
    info_.Line.assign(reinterpret_cast<const char*>(f.Data()) + start, end - start);
    info_.LineNo = lineNo;
    if (WantFileBytes) {
        if (f.CodeLabel() == kLabelSjis) info_.FileBytes = info_.Line;
        else info_.FileBytes = f.FileLine(lineNo);
    }
    OnMatch(*this, info_);
}

// The whole text stays in memory and the window over it only grows
// (Advance(0)), so positions stay valid while more of the text comes into
// view, and nothing is scanned twice: plain strings go from one memmem to
// the next, and patterns run the search automaton once over the text. Where
// it reaches a match end, the line of the match start is reported: the line
// after the last one reported when no line break lies between, otherwise
// the start is looked for candidate by candidate (only patterns that span
// line breaks get there).
template <bool kString>
void TGrep::Scan(const std::string& fileName) {
    if (!OnMatch) return;
    std::unique_ptr<TTxtFile> f = Open(fileName);
    if (!f) return;
    if (kString && codes_.empty()) return;

    if (!kString && Required().Usable()) {
        ScanLines(*f);
        return;
    }

    const Byte* b = f->Data();
    std::size_t len = f->Length();
    bool atEnd = f->AtEnd();
    auto more = [&]() {
        if (atEnd) return false;
        f->Advance(0);
        b = f->Data();
        len = f->Length();
        atEnd = f->AtEnd();
        return true;
    };

    // Invariants: b[counted] is the LF before the first line not yet
    // reported and lineNo counts the LFs before it; cur (a character
    // boundary at or after counted) is where the search goes on.
    std::size_t cur = 0, counted = 0;
    std::int32_t lineNo = 0;
    TRE_DFA* sd = kString ? nullptr : &SearchDFA();
    TRE_DFA::State st = TRE_DFA::InitialState();
    for (;;) {
        std::size_t q = kNone;  // where the match to report starts
        if constexpr (kString) {
            q = FindStart<true>(b, cur, len);
            if (q == kNone) {
                // A needle may still begin in the last m - 1 bytes: go on
                // from the character boundary at or before that place (a
                // byte that cannot be a lead byte always ends a character).
                const std::size_t m = needle_.size();
                std::size_t safe = len + 1 > m ? len + 1 - m : 0;
                while (safe > cur && kLead[b[safe - 1]]) --safe;
                cur = std::max(cur, safe);
                if (!more()) return;
                continue;
            }
            Run r;
            while ((r = StringAt(b, q, len, atEnd)) == Run::More) more();
            if (r == Run::NoMatch) {
                cur = q + ((kLead[b[q]] && q + 1 < len && b[q + 1] != '\n') ? 2 : 1);
                continue;
            }
        } else {
            // One scan to the earliest end of a match.
            std::size_t p = cur;
            bool found = false;
            for (;;) {
                while (p < len) {
                    const Byte c = b[p];
                    std::uint32_t cls;
                    if (kLead[c] && p + 1 >= len && !atEnd) break;  // the trail byte is still to come
                    if (kLead[c] && p + 1 < len && b[p + 1] != '\n') {
                        cls = sd->ClassOfPair(c, b[p + 1]);
                        p += 2;
                    } else {
                        cls = sd->ClassOfByte(c);
                        ++p;
                    }
                    st = sd->StepClass(st, cls);
                    if (sd->Accepting(st)) {
                        found = true;
                        break;
                    }
                }
                if (found || !more()) break;
            }
            if (!found) return;
            st = TRE_DFA::InitialState();
            const std::size_t last = p - 1;  // the match's last byte
            if (last <= cur || !std::memchr(b + cur + 1, '\n', last - cur)) {
                q = cur;
            } else {
                for (std::size_t from = cur;;) {
                    q = FindStart<false>(b, from, len);
                    if (q == kNone) {
                        if (!more()) return;
                        continue;
                    }
                    Run r;
                    while ((r = MatchAt(b, q, len, atEnd)) == Run::More) more();
                    if (r == Run::Match) break;
                    from = q + ((kLead[b[q]] && q + 1 < len && b[q + 1] != '\n') ? 2 : 1);
                }
            }
        }
        // A match starting at q: report q's line, the one after q when q is LF.
        const std::size_t start = b[q] == '\n' ? q + 1 : LastLineFeed(b, counted, q) + 1;
        std::size_t e = start;
        for (;;) {
            if (const void* lf = std::memchr(b + e, '\n', len - e)) {
                e = static_cast<std::size_t>(static_cast<const Byte*>(lf) - b);
                break;
            }
            e = len;
            if (!more()) return;  // a match at the last LF: there is no line after it
        }
        lineNo += CountLines(b + counted, b + start);
        Report(*f, start, e, lineNo);
        counted = cur = e;
    }
}

// A pattern whose every match holds a literal and no line break inside:
// only the lines that hold the literal (with the bytes around it in their
// sets) can have a match, so the literal is looked for with a vector scan
// and the search automaton runs over those lines alone, from the LF before
// each (where a match of ^ starts) to the LF after it (which $ takes).
void TGrep::ScanLines(TTxtFile& f) {
    const TRequiredLiteral& req = Required();
    const std::size_t reach = req.Literal().size() + req.After().size();
    TRE_DFA& sd = SearchDFA();
    const Byte* b = f.Data();
    std::size_t len = f.Length();
    bool atEnd = f.AtEnd();
    auto more = [&]() {
        if (atEnd) return false;
        f.Advance(0);
        b = f.Data();
        len = f.Length();
        atEnd = f.AtEnd();
        return true;
    };
    // b[counted] is the LF before the first line not yet reported, and
    // lineNo counts the LFs before it; b[0] is the stream's first LF.
    std::size_t cur = 0, counted = 0;
    std::int32_t lineNo = 0;
    for (;;) {
        // A literal whose sets reach past the window waits for more text.
        const std::size_t limit = atEnd ? len : (len > reach ? len - reach : 0);
        const std::size_t q = req.Find(b, counted, cur, limit, len);
        if (q == TRequiredLiteral::kNone) {
            cur = std::max(cur, limit);
            if (!more()) return;
            continue;
        }
        const std::size_t lf0 = LastLineFeed(b, counted, q);
        if (req.AtCharStart() && !Boundary(b, lf0 + 1, q)) {
            cur = q + 1;  // a trail byte of a double-byte character
            continue;
        }
        // The automaton from the LF before the line through the LF after it.
        TRE_DFA::State st = TRE_DFA::InitialState();
        bool found = false;
        std::size_t p = lf0;
        std::size_t e = kNone;  // the LF that ends the line
        for (;;) {
            while (p < len) {
                const Byte c = b[p];
                std::uint32_t cls;
                if (kLead[c] && p + 1 >= len && !atEnd) break;  // the trail byte is still to come
                if (c == '\n' && p > lf0) e = p;
                if (kLead[c] && p + 1 < len && b[p + 1] != '\n') {
                    cls = sd.ClassOfPair(c, b[p + 1]);
                    p += 2;
                } else {
                    cls = sd.ClassOfByte(c);
                    ++p;
                }
                st = sd.StepClass(st, cls);
                if (sd.Accepting(st)) {
                    found = true;
                    break;
                }
                if (e != kNone) break;
            }
            if (found || e != kNone || !more()) break;
        }
        if (e == kNone) {
            if (const void* lf = std::memchr(b + p, '\n', len - p)) e = static_cast<std::size_t>(static_cast<const Byte*>(lf) - b);
            while (e == kNone) {
                // Only a match that ended before the line's end gets here.
                const std::size_t from = len;
                if (!more()) return;
                if (const void* lf = std::memchr(b + from, '\n', len - from))
                    e = static_cast<std::size_t>(static_cast<const Byte*>(lf) - b);
            }
        }
        if (found) {
            lineNo += CountLines(b + counted, b + lf0 + 1);
            Report(f, lf0 + 1, e, lineNo);
            counted = e;
        }
        cur = e;
    }
}

void TGrep::GrepByDFASlow(const std::string& fileName) {
    if (!OnMatch) return;
    std::unique_ptr<TTxtFile> f = Open(fileName);
    if (!f) return;
    try {
        for (;;) {
            TRE_DFA::State s = Step(TRE_DFA::InitialState(), f->ReadChar());
            while (s >= 0) {
                if (DFA().Accepting(s)) {
                    f->GetThisLine(info_);
                    OnMatch(*this, info_);
                    break;
                }
                s = Step(s, f->PeekChar());
            }
        }
    } catch (const EEndOfFile&) {
    }
}

void TGrep::GrepByStringSlow(const std::string& fileName) {
    if (!OnMatch) return;
    std::unique_ptr<TTxtFile> f = Open(fileName);
    if (!f) return;
    if (codes_.empty()) return;
    try {
        for (;;) {
            if (f->ReadChar() != codes_[0]) continue;
            bool all = true;
            for (std::size_t i = 1; i < codes_.size() && all; ++i) all = f->PeekChar() == codes_[i];
            if (!all) continue;
            f->GetThisLine(info_);
            OnMatch(*this, info_);
        }
    } catch (const EEndOfFile&) {
    }
}

std::vector<std::string> SelectGrepFiles(const std::vector<std::string>& files, std::string_view extText) {
    if (extText.empty()) return files;
    auto lower = [](std::string_view s) {
        std::string t(s);
        for (char& c : t)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return t;
    };
    // Extensions from the last "." of the name part, lower-cased once.
    std::vector<std::string> exts;
    exts.reserve(files.size());
    for (const std::string& f : files) {
        std::size_t slash = f.rfind('/');
        std::size_t dot = f.rfind('.');
        exts.push_back(dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                               : lower(f.substr(dot)));
    }
    std::string text(extText);
    if (text.back() != ';') text += ';';
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t semi = text.find(';', pos);
        std::string want = "." + lower(std::string_view(text).substr(pos, semi - pos));
        for (std::size_t i = 0; i < files.size(); ++i)
            if (exts[i] == want) out.push_back(files[i]);
        pos = semi + 1;
    }
    return out;
}

void GrepFiles(TGrep& grep, const std::vector<std::string>& files, std::vector<std::string>& unreadable,
               const std::function<void(std::size_t)>& beforeFile) {
    grep.Cancel = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (beforeFile) beforeFile(i);
        try {
            grep.Grep(files[i]);
        } catch (const EFileNotFound&) {
            unreadable.push_back(files[i]);
        }
    }
}

namespace grep_msg {

std::string FolderNotFound(const std::string& folder) {
    return "ディレクトリ \"" + folder + "\" が見つかりません。";
}

std::string Unreadable(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 10;
    std::string s = "読み込めなかったファイルやフォルダが " + std::to_string(names.size()) + " 件あります。";
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) s += "\n" + names[i];
    if (names.size() > kShown) s += "\nほか " + std::to_string(names.size() - kShown) + " 件";
    return s;
}

}  // namespace grep_msg

}  // namespace tazel
