// Measuring the installed font families: see font_families.h.
#include "ui/font_families.h"

#include <QFontDatabase>
#include <QRawFont>

namespace tazel {

// Measures the face at 64 pixels with font merging off, so a character the family lacks is
// reported as missing instead of being drawn by another family. When the raw font is invalid, the
// facts go back with only Family and Symbol set.
TFontFamilyFacts MeasureFontFamily(const QString& family) {
    TFontFamilyFacts facts;
    facts.Family = family.toStdString();
    facts.Symbol = QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
    QFont font(family);
    font.setPixelSize(64);
    font.setStyleStrategy(QFont::NoFontMerging);
    // The face the family stands for itself, not one fontconfig puts in its
    // place for characters it lacks.
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return facts;
    // A face counts as having colour glyphs when any one of these four tables is present and not
    // empty.
    for (const char* table : {"COLR", "CBDT", "sbix", "SVG "})
        facts.ColorGlyphs = facts.ColorGlyphs || !raw.fontTable(table).isEmpty();
    // LatinAdvances gets one entry per letter of kLatinLetters, in that order; 0 marks a letter
    // the face does not support or maps to glyph index 0.
    for (const char* c = kLatinLetters; *c; ++c) {
        const QChar ch = QLatin1Char(*c);
        double advance = 0;
        if (raw.supportsCharacter(ch)) {
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString(ch));
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
            if (!glyphs.isEmpty() && glyphs.front() != 0 && !advances.isEmpty()) advance = advances.front().x();
        }
        facts.LatinAdvances.push_back(advance);
    }
    return facts;
}

std::vector<std::string> EditorFontFamilies() {
    std::vector<std::string> out;
    for (const QString& family : QFontDatabase::families())
        if (IsEditorFont(MeasureFontFamily(family))) out.push_back(family.toStdString());
    return out;
}

}  // namespace tazel
