// Shared set-up for the editor control's tests: an editor holding a text,
// and the Shift_JIS bytes the cases use.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"

namespace tazel::test {

// Two double-byte characters and a full-width space, as code page 932 bytes.
inline const std::string kA = "\x82\xa0";    // あ
inline const std::string kI = "\x82\xa2";    // い
inline const std::string kWsp = "\x81\x40";  // full-width space

// A column map's kinds as digits, 1 a word character to 5 the second half of
// a double-byte character, so that a case reads as one short string.
inline std::string KindDigits(const TColumnMap& m) {
    std::string s;
    for (TColumnKind k : m.Kinds) s += static_cast<char>('0' + static_cast<int>(k));
    return s;
}

class EditorFixture : public ::testing::Test {
protected:
    void Set(std::string text) {
        ed.Lines().SetText(std::move(text));
        ed.SetModified(false);
        ed.CleanSelection();
        ed.SetRowCol(0, 0);
    }
    std::string Text() { return ed.Lines().Text(); }
    // Marks rows as wrapped (the wrap itself is not under test here).
    void Wrap(std::initializer_list<int> rows) {
        for (int r : rows) ed.Document().SetRowAttribute(r, rowWrapped);
    }
    TEditor ed;
};

}  // namespace tazel::test
