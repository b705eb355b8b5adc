// Fuzz target for grep. The input is: one byte of options (block size,
// fuzzy dictionary), a pattern up to the first zero byte, then the file's
// bytes. The block scanner must report exactly the rows of the
// character-stream search, and neither may crash or read out of bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "search/grep.h"

namespace {

std::string TempFile() {
    return "/tmp/tazel-fuzz-grep-" + std::to_string(getpid());
}

using Rows = std::vector<std::pair<int, std::string>>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t options = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t zero = rest.find('\0');
    if (zero == std::string::npos || zero > 64) return 0;
    const std::string pattern = rest.substr(0, zero);
    const std::string text = rest.substr(zero + 1);
    static const std::string path = TempFile();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    } else {
        return 0;
    }
    static tazel::TGrep grep;
    try {
        grep.SetUseFuzzyCharDic((options & 0x80) != 0);
        grep.SetRegExp(pattern);
    } catch (const tazel::ERegExpParser&) {
        return 0;
    }
    grep.BlockSize = 1 + (options & 0x0F);
    Rows fast, slow;
    grep.OnMatch = [&fast](tazel::TGrep&, tazel::RE_LineInfo_t& i) { fast.emplace_back(i.LineNo, i.Line); };
    grep.Grep(path);
    grep.OnMatch = [&slow](tazel::TGrep&, tazel::RE_LineInfo_t& i) { slow.emplace_back(i.LineNo, i.Line); };
    if (grep.UsesString())
        grep.GrepByStringSlow(path);
    else
        grep.GrepByDFASlow(path);
    if (fast != slow) {
        std::fprintf(stderr, "grep: block scanner and character stream differ (%zu vs %zu rows)\n", fast.size(),
                     slow.size());
        std::abort();
    }
    return 0;
}
