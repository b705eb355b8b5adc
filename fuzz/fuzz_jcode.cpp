// Fuzzes opening arbitrary bytes under every open choice and saving the text
// under every save choice, plus the plain conversions on the same bytes.
// The first byte chooses: open choice (low 3 bits), save code and line end.
// The table of extension characters starts empty for each input, and is
// exercised with the input read as UTF-8, as UTF-16 and as a mix of
// characters picked from the kinds that become extension characters: every
// one must come back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "jcode/file_convert.h"
#include "jcode/file_text.h"
#include "jcode/kanji_code.h"
#include "jcode/utf8_check.h"
#include "platform/cp932.h"

using namespace tazel;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ClearExtensionCharsForTesting();
    const unsigned choice = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // A Shift_JIS text keeps the meaning of its user-defined characters when
    // loaded into an empty table, and again when loaded after other text
    // took codes it uses.
    const std::u16string meaning = Cp932ToUtf16(bytes);
    std::string first = bytes;
    if (AdoptUserDefinedChars(first) == 0) Check(Cp932ToUtf16(first) == meaning);

    TDecodedText decoded = DecodeFileText(bytes, static_cast<int>(choice % 8));
    Check(decoded.Error.empty() || decoded.Text.empty());
    Check(!decoded.CodeLabel.empty() && !decoded.ReturnLabel.empty());
    TEncodedText encoded = EncodeFileText(decoded.Text, static_cast<int>((choice >> 3) % 6), static_cast<int>(choice >> 6));
    Check(encoded.CodeLabel == "Unicode" ? encoded.Bytes.size() >= 2 : true);
    // Shift_JIS with CR LF is the text itself, but for extension characters.
    Check(HasExtensionChars(decoded.Text) || EncodeFileText(decoded.Text, scSjis, srCrLf).Bytes == decoded.Text);

    // Any bytes read as UTF-8 (malformed ones kept) or UTF-16 come back.
    TDecodedText asUtf8 = DecodeFileText(bytes, ocUtf8N);
    if (asUtf8.Replaced == 0) Check(EncodeFileText(asUtf8.Text, scUtf8N, srCrLf).Bytes == bytes);
    if (bytes.size() % 2 == 0) {
        TDecodedText asUtf16 = DecodeFileText("\xFF\xFE" + bytes, ocUnicode);
        if (asUtf16.Replaced == 0) Check(EncodeFileText(asUtf16.Text, scUnicode, srCrLf).Bytes == "\xFF\xFE" + bytes);
    }
    // A mix of characters: two bytes choose the kind and the character.
    std::u16string mix;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const unsigned v = data[i + 1];
        char32_t c;
        switch (data[i] % 8) {
        case 0: c = 0x1F600 + v; break;                   // emoji
        case 1: c = 0x20000 + v * 97; break;              // beyond the BMP
        case 2: c = 0xE000 + v * 7; break;                // user-defined
        case 3: {                                         // the one-way ones
            static const char16_t oneWay[] = {0x301C, 0x2014, 0x2016, 0x2212, 0xA2, 0xA3, 0xAC, 0xA5, 0x203E};
            c = oneWay[v % 9];
            break;
        }
        case 4: c = 0x80 + v; break;                      // Latin-1
        case 5: c = 0x3040 + v; break;                    // kana, mostly with forms
        case 6: c = 0xD800 + v * 8; break;                // lone surrogates
        default: c = 0xFF00 + v; break;                   // full- and half-width forms
        }
        if (c >= 0x10000) {
            mix += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            mix += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            mix += static_cast<char16_t>(c);
        }
    }
    std::size_t replaced = 0;
    const std::string sjis = Utf16ToCp932(mix, &replaced);
    if (replaced == 0) Check(Cp932ToUtf16(sjis) == mix);
    std::size_t unwritable = 0;
    (void)ResolveExtensionChars(sjis, (choice & 1) != 0, &unwritable);
    Check(unwritable <= CountUnwritableChars(sjis));
    std::string later = bytes;
    if (AdoptUserDefinedChars(later) == 0) Check(Cp932ToUtf16(later) == meaning);

    // Every conversion on raw bytes, treated as each code in turn.
    (void)DetectKanjiCode(bytes);
    // The one-pass recognition and decoding agrees with the two passes.
    auto both = IsUtf8Text(bytes) ? Utf8ToSjis(bytes) : std::nullopt;
    Check(Utf8TextToSjis(bytes) == both);
    // Every fast UTF-8 check this processor has agrees with the plain one.
    const TUtf8Facts plain = CheckUtf8Plain(bytes);
    for (TUtf8Kernel kernel : {TUtf8Kernel::Ssse3, TUtf8Kernel::Avx2}) {
        if (!Utf8KernelAvailable(kernel)) continue;
        const TUtf8Facts fast = CheckUtf8With(kernel, bytes);
        Check(fast.wellFormed == plain.wellFormed);
        if (plain.wellFormed)
            Check(fast.multiByte == plain.multiByte && fast.hasCr == plain.hasCr && fast.hasZero == plain.hasZero);
    }
    (void)DetectReturnCode(bytes);
    (void)ConvertReturnCode(bytes, static_cast<TReturnCode>(1 + choice % 3));
    (void)HanKanaToZen(bytes);
    (void)SjisToUtf8(bytes);
    (void)Utf8ToSjis(bytes);
    // Conversions take whatever follows a lead byte as its trail byte, so
    // malformed Shift_JIS may give 8-bit "JIS"; only safety is checked here.
    (void)JisToSjis(SjisToJis(bytes));
    (void)JisToSjis(bytes);
    (void)EucToSjis(SjisToEuc(bytes));
    (void)EucToSjis(bytes);

    // Converting a block at a time gives what opening and saving give, with
    // the same counts; the last byte chooses the block size and references.
    {
        const int open = static_cast<int>(choice % 8), code = static_cast<int>((choice >> 3) % 7);
        const int eol = static_cast<int>(choice >> 6);
        const std::size_t block = 1 + data[size - 1] % 13;
        const bool references = (data[size - 1] & 0x80) != 0;
        ClearExtensionCharsForTesting();
        const TDecodedText d = DecodeFileText(bytes, open);
        const TEncodedText e = EncodeFileText(EditorLineBreaks(d.Text), code, eol, references);
        ClearExtensionCharsForTesting();
        std::string streamed;
        const TFileConversion c = ConvertFileText(bytes, open, code, eol, references,
                                                  [&](std::string_view piece) { streamed.append(piece); }, block);
        Check(streamed == e.Bytes && c.CodeLabel == d.CodeLabel && c.ReturnLabel == d.ReturnLabel);
        Check(c.Replaced == d.Replaced && c.Malformed == d.Malformed && c.MalformedLine == d.MalformedLine);
        Check(c.Unwritable == e.Unwritable && c.Unencodable == e.Replaced);
    }
    return 0;
}
