// Small helpers the Qt dialogs of the modal forms share: texts across the
// border (UTF-8 and code page 932), a handler run without letting an
// exception cross the event loop, the help button, running a
// dialog as a form's modal result.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <exception>
#include <string>
#include <string_view>

#include "app/main_host.h"
#include "platform/cp932.h"

namespace tazel::dialog_util {

inline QString U(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline QString FromSjis(const std::string& s) { return QString::fromStdString(Cp932ToUtf8(s)); }
inline std::string ToSjis(const QString& s) { return Utf8ToCp932(s.toStdString()); }
// A text with its CR LF as the text widget's line breaks.
inline QString MemoText(const std::string& s) {
    return FromSjis(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A handler's failure (a settings file that cannot be written) is shown and
// the dialog stays open; an exception must not cross the event loop.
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

// "ヘルプ(&H)", running `open` (the form's help handler) when pressed.
template <class F>
QPushButton* HelpButton(QWidget* parent, F&& open) {
    auto* b = new QPushButton(U("ヘルプ(&H)"), parent);
    b->setObjectName(QStringLiteral("HelpBtn1"));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, parent, [parent, open = std::forward<F>(open)] { Guarded(parent, open); });
    return b;
}

inline TModalResult Run(QDialog& d) {
    return d.exec() == QDialog::Accepted ? TModalResult::mrOk : TModalResult::mrCancel;
}

}  // namespace tazel::dialog_util
