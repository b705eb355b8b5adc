// The version dialog's texts.
#include "app/help/about_form.h"

#ifndef TAZEL_VERSION
#define TAZEL_VERSION "0"
#endif

namespace tazel {

std::string_view TazelVersion() { return TAZEL_VERSION; }

TAboutForm1::TAboutForm1(MainHost& host, const TWindowBounds& mainBounds)
    : Left(mainBounds.left + 200),
      Top(mainBounds.top + 150),
      ProductName("Tazel"),
      Version("バージョン " + std::string(TazelVersion())),
      Description("手書きでHTMLを書くためのテキストエディタです。"
                  "Shift_JIS・JIS・EUC-JP・UTF-8・UTF-16の読み書き、HTMLの色分け、"
                  "正規表現とあいまい検索、Grep、マクロを備えています。"),
      Copyright("Copyright (C) 2026 The Tazel developers"),
      // What the package's copyright file says: no licence has been chosen.
      Licence("ライセンス: 再配布のライセンスはまだ決まっていません。"
              "決まるまでは、すべての権利を留保します。"),
      host_(host) {}

void TAboutForm1::URILabel1Click() {
    if (!Address.empty()) host_.OpenAddress(Address);
}

}  // namespace tazel
