// The mail dialog: the link and the random character references.
#include "app/html/mail_form.h"

#include <chrono>
#include <memory>
#include <random>

#include "platform/cp932.h"
#include "platform/sjis.h"

namespace tazel {

namespace {

// The Unicode code point of the UTF-8 text of one character (0 when none).
char32_t FirstCodePoint(std::string_view u) {
    if (u.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(u[0]);
    if (b0 < 0x80) return b0;
    // n is the number of continuation bytes the lead byte announces, and 0x3F >> n keeps its
    // payload bits: for a lead byte E3, n is 2 and the mask is 0x0F.
    const int n = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
    if (u.size() < static_cast<std::size_t>(n) + 1) return 0;
    char32_t c = b0 & (0x3F >> n);
    for (int i = 1; i <= n; ++i) c = c << 6 | (static_cast<unsigned char>(u[static_cast<std::size_t>(i)]) & 0x3F);
    return c;
}

std::function<bool()> ClockCoin() {
    // The generator lives in a shared_ptr, so every copy of the returned function draws from one
    // shared state.
    auto engine = std::make_shared<std::mt19937>(
        static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                               std::chrono::system_clock::now().time_since_epoch().count()));
    // The lowest bit of each draw is the coin.
    return [engine] { return ((*engine)() & 1u) != 0; };
}

}  // namespace

std::string RandomCharRefs(std::string_view text, const std::function<bool()>& coin) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = CharLengthAt(text, i);
        const std::string_view ch = text.substr(i, len);
        i += len;
        // The coin is drawn once per character, even for bytes that are later kept as they are, so
        // a test's sequence of coin values maps onto the characters in order.
        if (!coin()) {
            out += ch;
            continue;
        }
        const char32_t code = FirstCodePoint(Cp932ToUtf8(ch));
        if (code == 0 || code == 0xFFFD) {
            out += ch;  // a byte that is no character stays as it is
            continue;
        }
        // For example, "@" becomes code 64 and so "&#64;".
        out += "&#" + std::to_string(static_cast<unsigned long>(code)) + ";";
    }
    return out;
}

TTagInsertion MailLink(std::string_view address, bool references, const std::function<bool()>& coin) {
    std::string mailto = "mailto:";
    std::string shown(address);
    if (references) {
        // "mailto:" draws its coins before the address does.
        mailto = RandomCharRefs(mailto, coin);
        shown = RandomCharRefs(address, coin);
    }
    TTagInsertion link{"<a href=\"" + mailto + shown + "\">" + shown + "</a>", 0};
    // With an empty address the tag ends in `"></a>`, which is six bytes, so the caret lands just
    // after "mailto:".
    if (address.empty()) link.CaretBack = 6;
    return link;
}

TMailForm1::TMailForm1(const TWindowBounds& mainBounds)
    : Left(mainBounds.left + 180), Top(mainBounds.top + 155), Coin(ClockCoin()) {}

TModalResult TMailForm1::OkBtn1Click() {
    Result = MailLink(MailText, MailChk, Coin);
    return TModalResult::mrOk;
}

}  // namespace tazel
