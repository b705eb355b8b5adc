// The clipboard as the editor control sees it: plain text, and the
// registered format that marks a copied box (rectangular) selection. Text is
// code page 932 bytes here; the widget converts at its border.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tazel {

// The name under which a box selection is put on the clipboard.
inline constexpr std::string_view kBoxClipboardFormat = "TEditor Box Type";

// Text leaving the editor for other programs (the clipboard, a drag) ends
// its lines with LF, as programs on this desktop expect; the editor's own
// rows end in CR LF. Taking text in, any of CR LF, CR and LF is a break.
inline std::string WithLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

class TEditorClipboard {
public:
    virtual ~TEditorClipboard() = default;
    // Replaces the clipboard's content by `text` as plain text, also under
    // the box format when `box` is set.
    virtual void SetText(const std::string& text, bool box) = 0;
    // The plain text on the clipboard, if there is any.
    virtual std::optional<std::string> GetText() const = 0;
    virtual bool HasFormat(std::string_view format) const = 0;
};

// A clipboard held in memory: for tests and for running without a desktop.
class TMemoryClipboard final : public TEditorClipboard {
public:
    void SetText(const std::string& text, bool box) override {
        text_ = text;
        box_ = box;
    }
    std::optional<std::string> GetText() const override { return text_; }
    bool HasFormat(std::string_view format) const override {
        if (format == "text/plain") return text_.has_value();
        return format == kBoxClipboardFormat && box_ && text_.has_value();
    }
    void Clear() {
        text_.reset();
        box_ = false;
    }

private:
    std::optional<std::string> text_;
    bool box_ = false;
};

}  // namespace tazel
