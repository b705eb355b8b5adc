// QClipboard binding of the editor's clipboard: see qt_clipboard.h.
#include "ui/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/cp932.h"

namespace tazel {

// The code page 932 text goes to the clipboard as UTF-16. A box selection also gets a kBoxMimeType
// entry whose bytes are kBoxClipboardFormat. Ownership of the QMimeData passes to the clipboard
// through release.
void QtClipboard::SetText(const std::string& text, bool box) {
    auto data = std::make_unique<QMimeData>();
    const std::u16string u = Cp932ToUtf16(text);
    data->setText(QString::fromStdU16String(u));
    if (box) data->setData(kBoxMimeType, QByteArray(kBoxClipboardFormat.data(), static_cast<int>(kBoxClipboardFormat.size())));
    QGuiApplication::clipboard()->setMimeData(data.release());
}

// Returns nothing when the clipboard holds no data or no text; otherwise its text converted back
// from UTF-16 to code page 932.
std::optional<std::string> QtClipboard::GetText() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return Utf16ToCp932(data->text().toStdU16String());
}

bool QtClipboard::HasFormat(std::string_view format) const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return false;
    // The box format name is asked as kBoxMimeType and "text/plain" through hasText; any other
    // name is looked up as a MIME type as given.
    if (format == kBoxClipboardFormat) return data->hasFormat(kBoxMimeType);
    if (format == "text/plain") return data->hasText();
    return data->hasFormat(QString::fromUtf8(format.data(), static_cast<int>(format.size())));
}

}  // namespace tazel
