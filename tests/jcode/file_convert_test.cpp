// Converting a file a block at a time gives exactly the bytes and counts of
// opening it and saving it, whatever the blocks' size: the whole-file
// functions are the reference.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "jcode/file_convert.h"
#include "jcode/file_text.h"
#include "jcode/kanji_code.h"
#include "platform/extension_chars.h"

namespace {

using namespace std::string_literals;
using namespace tazel;

struct Result {
    std::string bytes;
    TFileConversion counts;
    std::size_t pieces = 0;
};

// The table of extension characters as a long run leaves it: empty, or with
// all but two codes given out, so that a third new character becomes "?".
void PrepareTable(bool nearlyFull) {
    ClearExtensionCharsForTesting();
    if (nearlyFull)
        for (char32_t c = 0; c < kUserDefinedCodeCount - 2; ++c) ExtensionIndexFor(0x30000 + c);
}

Result OpenAndSave(const std::string& bytes, int open, int code, int eol, bool references, bool nearlyFull) {
    PrepareTable(nearlyFull);
    TDecodedText d = DecodeFileText(bytes, open);
    TEncodedText e = EncodeFileText(EditorLineBreaks(d.Text), code, eol, references);
    Result r;
    r.bytes = e.Bytes;
    r.counts.CodeLabel = d.CodeLabel;
    r.counts.ReturnLabel = d.ReturnLabel;
    r.counts.Replaced = d.Replaced;
    r.counts.Malformed = d.Malformed;
    r.counts.MalformedLine = d.MalformedLine;
    r.counts.Unwritable = e.Unwritable;
    r.counts.Unencodable = e.Replaced;
    return r;
}

Result Streamed(const std::string& bytes, int open, int code, int eol, bool references, bool nearlyFull,
                std::size_t block) {
    PrepareTable(nearlyFull);
    Result r;
    r.counts = ConvertFileText(bytes, open, code, eol, references, [&](std::string_view piece) {
        r.bytes.append(piece);
        ++r.pieces;
    }, block);
    return r;
}

const std::string kUtf8Text = "はじめに\n<p>漢字とかな、ｶﾀｶﾅ。</p>\r\n二行目\r三行目\n"s;

TEST(ConvertFileText, GivesWhatOpeningAndSavingGive) {
    struct Case {
        const char* what;
        std::string bytes;
        bool fillTable = false;  // also with a table that fills up
    } cases[] = {
        {"Shift_JIS lines", "\x8A\xBF\x8E\x9A\r\n\x82\xA9\x82\xC8\n\xB6\xDE\xB6\n\xDE"s},
        {"lead bytes before line ends", "\x82\n\x82\xA0\r\n\x81\r\nA\x81"s},
        {"lone CRs, also at the ends of blocks", "a\rb\r\r\nc\n\rd\r"s},
        {"pairs that JIS turns into line ends", "\x81\x29\r\n\x81\x2C\nx\x81\x29y\n"s},
        {"user-defined characters", "\xF0\x40\n\xF9\xFC\r\n\xF0\x40\xF0\x41\n"s, true},
        {"UTF-8 with characters of no Shift_JIS form", "あ\n😀 — 〜\u00A0𠮷\né\n"s + kUtf8Text, true},
        {"UTF-8 broken at the end", "😀"s + kUtf8Text + "\xE9\n"s, true},
        {"UTF-8 cut short", kUtf8Text + "\xE3\x81"s},
        {"UTF-8 with a mark", "\xEF\xBB\xBF"s + kUtf8Text},
        {"ASCII only", "abc\ndef\r\nghi"s},
        {"EUC-JP", "\xA4\xA2\xB0\xF0\n\xA4\xA2\r\n\x8E\xB6\n"s},
        {"EUC-JP declared", "<meta charset=\"euc-jp\">\n\xA4\xA2\n"s},
        {"JIS", "\x1b$B$\"\n$\"\x1b(B\nab\n"s},
        {"UTF-16", "\xFF\xFE\x42\x30\n\0\r\0\x3D\xD8\x00\xDE\n\0"s},
        {"no line end", std::string(40, 'x') + "\x82\xA0"s},
    };
    for (const Case& c : cases) {
        for (int open = ocAuto; open <= ocUnicode; ++open) {
            for (int code : {0, 1, 2, 3, 4, 5, 9}) {
                for (int eol : {srCrLf, srCr, srLf}) {
                    for (bool nearlyFull : {false, true}) {
                        if (nearlyFull && !c.fillTable) continue;
                        const bool references = (code + eol) % 2 == 0;
                        const Result want = OpenAndSave(c.bytes, open, code, eol, references, nearlyFull);
                        for (std::size_t block : {1, 3, 1 << 20}) {
                            const Result got = Streamed(c.bytes, open, code, eol, references, nearlyFull, block);
                            SCOPED_TRACE(std::string(c.what) + " open " + std::to_string(open) + " code " +
                                         std::to_string(code) + " eol " + std::to_string(eol) + " block " +
                                         std::to_string(block) + (nearlyFull ? " full table" : ""));
                            ASSERT_EQ(got.bytes, want.bytes);
                            EXPECT_EQ(got.counts.CodeLabel, want.counts.CodeLabel);
                            EXPECT_EQ(got.counts.ReturnLabel, want.counts.ReturnLabel);
                            EXPECT_EQ(got.counts.Replaced, want.counts.Replaced);
                            EXPECT_EQ(got.counts.Malformed, want.counts.Malformed);
                            EXPECT_EQ(got.counts.MalformedLine, want.counts.MalformedLine);
                            EXPECT_EQ(got.counts.Unwritable, want.counts.Unwritable);
                            EXPECT_EQ(got.counts.Unencodable, want.counts.Unencodable);
                        }
                    }
                }
            }
        }
    }
}

// The output goes out a block at a time, for a Shift_JIS file and for a
// UTF-8 file under the automatic choice (its whole text is checked first).
TEST(ConvertFileText, WritesInBlocks) {
    std::string sjis;
    for (int k = 0; k < 100; ++k) sjis += "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8\r\n"s;
    EXPECT_GT(Streamed(sjis, ocSjis, scUtf8N, srLf, false, false, 64).pieces, 10u);

    std::string utf8;
    for (int k = 0; k < 100; ++k) utf8 += kUtf8Text;
    const Result whole = Streamed(utf8, ocAuto, scSjis, srCrLf, false, false, 64);
    EXPECT_EQ(whole.counts.CodeLabel, "UTF-8N");
    EXPECT_GT(whole.pieces, 10u);
    EXPECT_EQ(whole.bytes, OpenAndSave(utf8, ocAuto, scSjis, srCrLf, false, false).bytes);
    const Result broken = Streamed(utf8 + "\xE9"s, ocAuto, scSjis, srCrLf, false, false, 64);
    EXPECT_EQ(broken.counts.CodeLabel, "UTF-8N");
    EXPECT_EQ(broken.counts.Malformed, 1u);
    EXPECT_EQ(broken.counts.MalformedLine, 401u);
}

// A save encodes the editor's text a piece at a time, each piece ending after
// a line's CR LF: the file must be the one EncodeFileText makes of the whole.
TEST(FileEncoder, PiecesGiveWhatTheWholeTextGives) {
    const std::string kEmoji = Utf8ToSjisKeepingBadBytes("\xF0\x9F\x98\x80 \xE3\x80\x9C\xC3\xA9\xED\xA0\x80").Text;
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"Shift_JIS lines", "\x8A\xBF\x8E\x9A\r\n\x82\xA9\x82\xC8\r\n\xB6\xDE\xB6\r\nlast"s},
        {"pairs that JIS turns into line ends", "\x81\x29\r\n\x81\x2C\r\nx\x81\x29y\r\n"s},
        {"extension characters", "a"s + kEmoji + "\r\n\r\n" + kEmoji + "\r\n\x82\xA0"},
        {"empty lines only", "\r\n\r\n\r\n"s},
        {"no line end", "\x82\xA0\x82\xA2"s},
    };
    for (const Case& c : cases) {
        // Every cut after a CR LF, and the text whole.
        std::vector<std::size_t> cuts;
        for (std::size_t p = c.text.find("\r\n"); p != std::string::npos; p = c.text.find("\r\n", p + 2))
            cuts.push_back(p + 2);
        for (int code : {0, 1, 2, 3, 4, 5, 9}) {
            for (int eol : {srCrLf, srCr, srLf}) {
                for (bool references : {false, true}) {
                    const TEncodedText want = EncodeFileText(c.text, code, eol, references);
                    for (bool whole : {false, true}) {
                        SCOPED_TRACE(std::string(c.what) + " code " + std::to_string(code) + " eol " +
                                     std::to_string(eol) + (references ? " references" : "") + (whole ? " whole" : ""));
                        std::string got;
                        TFileConversion counts;
                        const TByteSink sink = [&](std::string_view b) { got.append(b); };
                        {
                            TFileEncoder encoder(code, eol, references, counts, sink);
                            std::size_t from = 0;
                            if (!whole) {
                                for (std::size_t cut : cuts) {
                                    encoder.Add(std::string_view(c.text).substr(from, cut - from));
                                    from = cut;
                                }
                            }
                            encoder.Add(std::string_view(c.text).substr(from));
                        }
                        ASSERT_EQ(got, want.Bytes);
                        EXPECT_EQ(counts.Unwritable, want.Unwritable);
                        EXPECT_EQ(counts.Unencodable, want.Replaced);
                        EXPECT_EQ(SavedCodeLabel(code), want.CodeLabel);
                        EXPECT_EQ(SavedReturnLabel(eol), want.ReturnLabel);
                    }
                }
            }
        }
    }
}

// Line ends are checked and rewritten 64 bytes at a time: CRs, LFs and CR
// LF pairs on every side of a block's edge, in pieces cut after LFs, give
// what turning each line end (CR LF, CR or LF) into the chosen one byte by
// byte gives.
TEST(FileEncoder, LineEndsAcrossBlockEdges) {
    const std::string kinds[] = {"\r\n", "\r", "\n", "\x82\xA0"};
    auto byteByByte = [](std::string_view text, std::string_view eol) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') out += eol;
            else if (text[i] != '\n') out += text[i];
            else if (i == 0 || text[i - 1] != '\r') out += eol;
        }
        return out;
    };
    std::mt19937 rng(4242);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const std::size_t n = 20 + rng() % 160;
        // Mostly CR LF, as the editor gives it, so that whole blocks pass unchanged.
        for (std::size_t i = 0; i < n; ++i) text += rng() % 4 ? (rng() % 3 ? "a" : "\r\n") : kinds[rng() % std::size(kinds)];
        for (int eol : {srCrLf, srCr, srLf}) {
            const std::string_view eolBytes = eol == srCr ? "\r" : eol == srLf ? "\n" : "\r\n";
            std::string got;
            TFileConversion counts;
            const TByteSink sink = [&](std::string_view b) { got.append(b); };
            {
                TFileEncoder encoder(scSjis, eol, false, counts, sink);
                std::size_t from = 0;
                for (std::size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1)) {
                    if (rng() % 3) continue;
                    encoder.Add(std::string_view(text).substr(from, lf + 1 - from));
                    from = lf + 1;
                }
                encoder.Add(std::string_view(text).substr(from));
            }
            ASSERT_EQ(got, byteByByte(text, eolBytes)) << "eol " << eol << " text " << ::testing::PrintToString(text);
        }
    }
}

}  // namespace
