// Fuzzes opening arbitrary bytes under every open choice and saving the text
// under every save choice, plus the plain conversions on the same bytes.
// The first byte chooses: open choice (low 3 bits), save code and line end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "jcode/file_text.h"
#include "jcode/kanji_code.h"

using namespace tazel;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned choice = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    TDecodedText decoded = DecodeFileText(bytes, static_cast<int>(choice % 8));
    Check(decoded.Error.empty() || decoded.Text.empty());
    Check(!decoded.CodeLabel.empty() && !decoded.ReturnLabel.empty());
    TEncodedText encoded = EncodeFileText(decoded.Text, static_cast<int>((choice >> 3) % 6), static_cast<int>(choice >> 6));
    Check(encoded.CodeLabel == "Unicode" ? encoded.Bytes.size() >= 2 : true);
    // Shift_JIS with CR LF is the text itself.
    Check(EncodeFileText(decoded.Text, scSjis, srCrLf).Bytes == decoded.Text);

    // Every conversion on raw bytes, treated as each code in turn.
    (void)DetectKanjiCode(bytes);
    // The one-pass recognition and decoding agrees with the two passes.
    auto both = IsUtf8Text(bytes) ? Utf8ToSjis(bytes) : std::nullopt;
    Check(Utf8TextToSjis(bytes) == both);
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
    return 0;
}
