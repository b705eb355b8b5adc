// The search of the editor control: see editor_ex.h.
#include "editor/editor_ex.h"

namespace tazel {

TEditorEx::TEditorEx() : awk_(std::make_unique<TAWKStrEx>()) {}
TEditorEx::~TEditorEx() = default;

void TEditorEx::SetFindString(std::string_view value) {
    if (value == findString_) return;
    findString_.assign(value);
    RepaintFindMarks();
}
void TEditorEx::SetExSearchOptions(TExSearchOptions value) { searchOptions_ = value; }
int TEditorEx::GetLineHits(int) { hits_.clear(); return 0; }
bool TEditorEx::FindNext() { return false; }
bool TEditorEx::FindPrev() { return false; }
bool TEditorEx::ReplaceSelection(std::string_view, bool) { return false; }
int TEditorEx::ReplaceAll(std::string_view, bool) { return 0; }
std::string TEditorEx::UnescapeReplacement(std::string_view text) { return TAWKStr::UnescapeText(text); }
void TEditorEx::SelectHit(int n) { hitLength_ = n; }
void TEditorEx::HitToSelection() {}

}  // namespace tazel
