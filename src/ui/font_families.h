// The installed font families the editor can draw with, measured here and
// chosen by IsEditorFont (app/options/editor_fonts.h).
#pragma once

#include <QFont>
#include <string>
#include <vector>

#include "app/options/editor_fonts.h"

namespace tazel {

// The measures of one family's own face (no fallback to other families).
TFontFamilyFacts MeasureFontFamily(const QString& family);
// Every family IsEditorFont takes, in the font database's order (UTF-8).
std::vector<std::string> EditorFontFamilies();

}  // namespace tazel
