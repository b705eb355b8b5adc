// TAboutForm1: the version dialog's texts and its one action, without a
// toolkit.
#pragma once

#include <string>
#include <string_view>

#include "app/main_host.h"
#include "app/modal_form.h"

namespace tazel {

// The version of this build ("0.1.0").
std::string_view TazelVersion();

class TAboutForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TAboutForm1";
    static constexpr std::string_view kCaption = "バージョン情報";

    // The dialog stands 200 pixels right of and 150 below the main window's
    // top-left corner.
    TAboutForm1(MainHost& host, const TWindowBounds& mainBounds);
    std::string_view FormName() const override { return kName; }

    int Left = 0, Top = 0;
    // The texts shown (UTF-8).
    std::string ProductName;
    std::string Version;      // "バージョン 0.1.0"
    std::string Description;
    std::string Copyright;
    std::string Licence;
    // The project's web address; empty while it has none (nothing is shown).
    std::string Address;

    // A click on the address opens it in the browser.
    void URILabel1Click();

private:
    MainHost& host_;
};

}  // namespace tazel
