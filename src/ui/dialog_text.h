// Helpers the Qt dialogs share: texts between UTF-8, code page 932 and Qt,
// and running a form's handler so that its failure is shown, not thrown
// across the event loop.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <exception>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace tazel {

inline QString U(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline QString FromSjis(const std::string& s) { return QString::fromStdString(Cp932ToUtf8(s)); }
inline std::string ToSjis(const QString& s) { return Utf8ToCp932(s.toStdString()); }
// A text with its CR LF as the text widget's line breaks.
inline QString MemoText(const std::string& s) {
    return FromSjis(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A handler's failure (a settings file that cannot be written) is shown and
// the dialog stays open; returns whether the handler finished.
template <class F>
bool Guarded(QWidget* parent, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        QMessageBox::critical(parent, U("エラー"), QString::fromUtf8(e.what()));
    } catch (...) {
        QMessageBox::critical(parent, U("エラー"), U("予期しないエラーが発生しました。"));
    }
    return false;
}

}  // namespace tazel
