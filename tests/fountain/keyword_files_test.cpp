// The keyword files shipped beside the program: one plain word per line,
// no repeats (the lists ignore case), and the words each file type needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fountain/reserve_word_list.h"

namespace tazel {
namespace {

std::string ReadKeywordFile(const std::string& name) {
    // The files live in data/ at the top of the source tree. __FILE__ may be
    // relative (a compiler cache rewrites paths), the test data path is not.
    const auto top = std::filesystem::path(TAZEL_TEST_DATA).parent_path().parent_path();
    std::ifstream in(top / "data" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(KeywordFiles, PlainWordsPerLineWithTheNeededWords) {
    struct Case {
        const char* file;
        std::vector<const char*> words;
    };
    const std::vector<Case> cases = {
        {"HTML.KWD", {"html", "BODY", "href", "table", "colspan", "section", "video", "xmlns"}},
        {"PASCAL.KWD", {"begin", "END", "procedure", "resourcestring", "overload", "stdcall"}},
        {"RUBY.KWD", {"def", "elsif", "unless", "yield", "__FILE__", "defined?"}},
        {"CSS.KWD", {"color", "margin-left", "z-index", "border-radius", "flex", "transition"}},
        {"JS.KWD", {"function", "typeof", "instanceof", "Promise", "undefined", "document"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = ReadKeywordFile(c.file);
        ASSERT_FALSE(text.empty());
        std::set<std::string> lower;
        std::size_t p = 0;
        int words = 0;
        while (p < text.size()) {
            const std::size_t e = text.find("\r\n", p);
            ASSERT_NE(e, std::string::npos) << "every word ends with CR LF";
            const std::string w = text.substr(p, e - p);
            ASSERT_FALSE(w.empty());
            for (unsigned char ch : w) ASSERT_TRUE(ch > 0x20 && ch < 0x7F) << w;
            std::string k;
            for (char ch : w) k += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_TRUE(lower.insert(k).second) << "repeated: " << w;
            ++words;
            p = e + 2;
        }
        TReserveWordList list;
        list.SetText(text);
        EXPECT_EQ(list.Count(), words);
        for (const char* w : c.words) EXPECT_TRUE(list.Contains(w)) << w;
    }
}

}  // namespace
}  // namespace tazel
