// TGrep: the grep component. It compiles a pattern with LF as both anchor
// codes and reports every line of a file where a match starts, each line at
// most once. Also the folder-level helpers shared by the grep window and
// tazel-cli: the extension filter, the run over a file list that goes on past
// unreadable files, and the window's message texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/regular_expression.h"
#include "search/txt_file.h"

namespace tazel {

class TGrep;
using TGrepOnMatch = std::function<void(TGrep& sender, RE_LineInfo_t& lineInfo)>;

class TGrep : public TRegularExpression {
public:
    TGrep();

    std::uint16_t LineHeadCode() const override { return 10; }
    std::uint16_t LineTailCode() const override { return 10; }

    // Compiles, then picks GrepByString for a plain string, else GrepByDFA.
    void SetRegExp(std::string_view pattern) override;

    TGrepOnMatch OnMatch;
    // Set to stop the search; read after every block and reported line.
    bool Cancel = false;
    // Runs at those same points, before Cancel is read (the window lets
    // pending events through here).
    std::function<void()> ProcessMessages;
    std::size_t BlockSize = TTxtFile::kBlockSize;
    // Whether each file's code is recognised (as opening a document does)
    // and its text converted before the search; otherwise files are taken as
    // Shift_JIS.
    bool RecogniseCodes = true;
    // Whether a plain string, or the ASCII bytes every match of a pattern
    // holds, is looked for in a UTF-8 file's own bytes, so that only the
    // lines holding it are decoded (off only to check that both ways find
    // the same).
    bool SparseUtf8 = true;
    // Whether reported lines also carry the file's own bytes (FileBytes).
    bool WantFileBytes = false;
    // The code label of the file being searched.
    const std::string& FileCodeLabel() const { return codeLabel_; }

    // Searches one file with the chosen operation. Nothing happens without
    // OnMatch; an empty file is skipped. Raises EFileNotFound and EGrepCancel.
    void Grep(const std::string& fileName);
    bool UsesString() const { return useString_; }
    void GrepByDFA(const std::string& fileName);
    void GrepByString(const std::string& fileName);

    // The same searches done one character at a time through the reader's
    // cursors. Slow; they define what the scanners above must report.
    void GrepByDFASlow(const std::string& fileName);
    void GrepByStringSlow(const std::string& fileName);

private:
    enum class Run { Match, NoMatch, More };
    template <bool kString>
    void Scan(const std::string& fileName);
    template <bool kString>
    std::size_t FindStart(const unsigned char* b, std::size_t from, std::size_t len) const;
    void ScanLines(TTxtFile& f);
    Run MatchAt(const unsigned char* b, std::size_t q, std::size_t len, bool atEnd);
    Run StringAt(const unsigned char* b, std::size_t q, std::size_t len, bool atEnd) const;
    std::unique_ptr<TTxtFile> Open(const std::string& fileName);
    void Report(TTxtFile& f, std::size_t start, std::size_t end, std::int32_t lineNo);

    bool useString_ = true;
    std::string needle_;                   // the plain string, or the literal prefix
    std::vector<std::uint16_t> codes_;     // the plain string as characters
    TRequiredLiteral utf8Needle_;          // the plain string in UTF-8, when it has a sure form
    RE_LineInfo_t info_;
    std::string codeLabel_;
};

// The files to search: with an empty `extText` every listed file; otherwise,
// for each ";"-separated item in order, the files whose extension is "."
// plus the item, ignoring ASCII case, in listing order. A file whose
// extension is named twice appears twice.
std::vector<std::string> SelectGrepFiles(const std::vector<std::string>& files, std::string_view extText);

// Searches each file in turn. A file that cannot be opened or read is added
// to `unreadable` and the search goes on; EGrepCancel passes on.
// `beforeFile` runs with each file's index before it is searched.
void GrepFiles(TGrep& grep, const std::vector<std::string>& files, std::vector<std::string>& unreadable,
               const std::function<void(std::size_t)>& beforeFile = {});

// Texts of the grep window (UTF-8).
namespace grep_msg {
inline constexpr const char* NoFolder = "ディレクトリを指定してください。";
inline constexpr const char* Canceled = "検索を中断しました。";
inline constexpr const char* HitCount = "Hit数 : ";
// `ディレクトリ "folder" が見つかりません。`
std::string FolderNotFound(const std::string& folder);
// One warning for the files that could not be read: at most ten names, then
// how many more there were.
std::string Unreadable(const std::vector<std::string>& names);
}  // namespace grep_msg

}  // namespace tazel
