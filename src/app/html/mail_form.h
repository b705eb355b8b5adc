// TMailForm1: the mail dialog without a toolkit. OK writes a mailto link,
// with the address in clear or, with "文字参照表記に変換する" ticked, with
// characters chosen at random written as numeric character references (so
// that address harvesters reading the page source find no plain address).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/html/html_templates.h"
#include "app/main_host.h"
#include "app/modal_form.h"

namespace tazel {

// Each character of `text` (code page 932), independently when `coin` says
// so, as "&#" + its Unicode code point in decimal + ";". A double-byte
// character is replaced as a whole, never byte by byte, so the reference
// always stands for the character itself.
std::string RandomCharRefs(std::string_view text, const std::function<bool()>& coin);

// The link: <a href="mailto:ADDRESS">ADDRESS</a>, the caret 6 bytes back
// (inside the href value, after mailto:) when the address is empty.
// `references`: mailto: and the address are passed through RandomCharRefs,
// the same encoded address serving as value and as link text.
TTagInsertion MailLink(std::string_view address, bool references, const std::function<bool()>& coin);

class TMailForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TMailForm1";
    static constexpr std::string_view kCaption = "メールアドレスの入力";

    // The dialog stands 180 pixels right of and 155 below the main window's corner.
    explicit TMailForm1(const TWindowBounds& mainBounds);
    std::string_view FormName() const override { return kName; }

    int Left = 0, Top = 0;
    std::string MailText;  // MailEdit1, code page 932
    bool MailChk = true;   // MailChkBox1

    // The coin of the references: true replaces a character. By default a
    // generator seeded from the clock; tests set their own.
    std::function<bool()> Coin;

    // OK: the link kept in Result for the command; the dialog closes.
    TModalResult OkBtn1Click();
    TTagInsertion Result;
};

}  // namespace tazel
