// The editor's clipboard on the desktop clipboard: plain text, and a box
// selection marked by an extra MIME type carrying "TEditor Box Type".
#pragma once

#include "editor/editor_clipboard.h"

namespace tazel {

inline constexpr const char* kBoxMimeType = "application/x-teditor-box-type";

class QtClipboard final : public TEditorClipboard {
public:
    void SetText(const std::string& text, bool box) override;
    std::optional<std::string> GetText() const override;
    bool HasFormat(std::string_view format) const override;
};

}  // namespace tazel
