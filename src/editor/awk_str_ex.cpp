// The editor's search component and line-search helpers: see awk_str_ex.h.
#include "editor/awk_str_ex.h"

namespace tazel {

void TAWKStrEx::SetRegExp(std::string_view pattern) {
    TAWKStr::SetRegExp(pattern);
    matcher_ = Matcher();
}
int TAWKStrEx::FindAll(std::string_view, std::string_view, TSearchInfoList&) { return 0; }
int SearchCharClass(std::string_view, int) { return 0; }
bool IsWholeWordAt(std::string_view, std::size_t, std::size_t) { return false; }
void SearchLowerCase(std::string_view text, std::string& out) { out.assign(text); }
std::string SearchLowerCase(std::string_view text) { return std::string(text); }
std::string SearchLowerCasePattern(std::string_view pattern) { return std::string(pattern); }

}  // namespace tazel
