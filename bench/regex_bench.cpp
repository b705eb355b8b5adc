// Benchmarks of the regular-expression engine on a generated Shift_JIS
// Japanese text (TAZEL_BENCH_MB megabytes, default 100), compared in the
// same run with `LC_ALL=C grep -c` and `rg -E shift_jis -c` on the same file
// for the same searches: a literal word, [0-9]+\.[0-9]+ and a fuzzy
// five-character katakana word (an equivalent alternation for the peers).
// Every engine counts matching lines. Also: compile time of a fuzzy pattern
// of twenty characters, and time and memory of a pattern whose complete DFA
// would have millions of states.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "search/awk_str.h"

namespace {

namespace fs = std::filesystem;

// Converts UTF-8 to code page 932 with iconv, throwing std::runtime_error if the input cannot be
// converted.
std::string Sjis(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    // The output room is twice the input plus four bytes. No character takes more bytes in code
    // page 932 than in UTF-8, so the output cannot outgrow it.
    std::string in(utf8), out(utf8.size() * 2 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv");
    iconv_close(cd);
    // ol is the room left unused. For 東京都, 9 bytes come in, the buffer is 22 bytes, and 16 stay
    // unused, leaving 6 bytes.
    out.resize(out.size() - ol);
    return out;
}

// Builds the test texts once, writes them under a folder named after the process id, and removes
// that folder when destroyed.
struct Corpus {
    std::string text;       // Shift_JIS, zero-terminated by std::string
    fs::path dir, file;     // the same text on disk for the peers
    std::string abText;     // a/b lines for the pathological pattern
    fs::path abFile;

    Corpus() {
        std::size_t mb = 100;
        // TAZEL_BENCH_MB is read with strtoul, and the size is counted in units of 1 << 20 bytes.
        if (const char* e = std::getenv("TAZEL_BENCH_MB")) mb = std::strtoul(e, nullptr, 10);
        const std::vector<const char*> common = {
            "の", "は", "が", "を", "に", "で", "と", "です", "ます", "した", "して", "から", "まで", "という",
            "ている", "日本", "東京", "大阪", "会社", "情報", "技術", "開発", "研究", "時間", "問題", "社会",
            "経済", "文書", "検索", "表示", "設定", "新聞", "記事", "今日", "コンピュータ", "データ", "システム",
            "ソフトウェア", "ネットワーク", "サーバー", "ファイル", "インターネット", "メール", "テキスト",
            "エディタ", "プロジェクト", "グループ", "ﾃﾞｰﾀ", "HTML", "version", "the", "2024", "12", "、", "。",
            "「", "」", " ", "漢字", "かな", "カタカナ", "ひらがな", "文字", "変換", "入力"};
        const std::vector<const char*> rare = {"東京都", "3.14", "1.5", "プログラム", "ぷろぐらむ", "ﾌﾟﾛｸﾞﾗﾑ",
                                               "ﾌﾟﾛグラム"};
        std::vector<std::string> c, r;
        for (auto* w : common) c.push_back(Sjis(w));
        for (auto* w : rare) r.push_back(Sjis(w));
        // Fixed seeds give the same text on every run, so line counts and rates can be compared
        // between runs.
        std::mt19937 rng(2024);
        text.reserve(mb << 20);
        while (text.size() < (mb << 20)) {
            int words = 15 + static_cast<int>(rng() % 30);
            for (int i = 0; i < words; ++i) {
                // About one word in 400 comes from the rare list, which holds the words the
                // searches look for. Each line holds 15 to 44 words.
                if (rng() % 400 == 0) text += r[rng() % r.size()];
                else text += c[rng() % c.size()];
            }
            text += "\r\n";
        }
        dir = fs::temp_directory_path() / ("tazel_regex_bench_" + std::to_string(getpid()));
        fs::create_directories(dir);
        file = dir / "ja.txt";
        std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));

        std::mt19937 rng2(99);
        // 40 000 lines of 100 random a or b characters make 4 040 000 bytes with the newlines.
        for (int line = 0; line < 40000; ++line) {
            for (int i = 0; i < 100; ++i) abText += (rng2() & 1) ? 'a' : 'b';
            abText += '\n';
        }
        abFile = dir / "ab.txt";
        std::ofstream(abFile, std::ios::binary).write(abText.data(), static_cast<std::streamsize>(abText.size()));
    }
    ~Corpus() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Corpus& Data() {
    static Corpus c;
    return c;
}

// Matching lines, the way grep -c counts them.
long CountLines(tazel::TAWKStr& a, const std::string& text) {
    long count = 0;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        const char* s;
        const char* e;
        a.Match(p, s, e);
        if (!s) break;
        ++count;
        // The search resumes after the newline that ends the hit's line, so a line with several
        // hits counts once. Both texts end every line with \n (after \r in the Shift_JIS text), so
        // this works for either. A hit with no newline after it is the last one counted.
        const char* nl = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
        if (!nl) break;
        p = nl + 1;
    }
    return count;
}

// Runs the command through the shell and reads the first number it prints, the peer's count. It
// returns -1 when the command cannot be started or prints nothing.
long RunPeer(const std::string& command) {
    FILE* f = popen(command.c_str(), "r");
    if (!f) return -1;
    char buf[64] = {0};
    long n = -1;
    if (std::fgets(buf, sizeof buf, f)) n = std::strtol(buf, nullptr, 10);
    pclose(f);
    return n;
}

// Wraps s in single quotes for the shell, and each quote inside becomes '\''. For example, it's
// turns into 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Each search comes in three spellings. grep runs under LC_ALL=C and so matches bytes, hence
// Shift_JIS. rg -E shift_jis decodes the file to UTF-8 before matching, hence UTF-8.
struct Search {
    const char* name;
    std::string pattern;     // ours, Shift_JIS
    bool fuzzy;
    std::string grepPattern; // Shift_JIS bytes for grep -E
    std::string rgPattern;   // UTF-8 for rg
};

std::vector<Search> Searches() {
    // The peers are given the fuzzy search spelled out as an alternation of the hiragana,
    // katakana, half-width and sound-mark forms of each character.
    const std::string fuzzyUtf8 = "(ぷ|プ|ﾌﾟ|ふ゜|フ゜)(ろ|ロ|ﾛ)(ぐ|グ|ｸﾞ|く゛|ク゛)(ら|ラ|ﾗ)(む|ム|ﾑ)";
    return {
        {"literal", Sjis("東京都"), false, Sjis("東京都"), "東京都"},
        {"number", "[0-9]+\\.[0-9]+", false, "[0-9]+\\.[0-9]+", "[0-9]+\\.[0-9]+"},
        {"fuzzy", Sjis("プログラム"), true, Sjis(fuzzyUtf8), fuzzyUtf8},
    };
}

// The pattern is compiled once, before the timed loop, so the time is matching alone. The fuzzy
// switch is set ahead of SetRegExp.
void BM_Tazel(benchmark::State& state, Search s) {
    Corpus& d = Data();
    tazel::TAWKStr a;
    a.SetUseFuzzyCharDic(s.fuzzy);
    a.SetRegExp(s.pattern);
    long n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = CountLines(a, d.text));
    state.counters["lines"] = static_cast<double>(n);
    // Each iteration counts the whole text as processed, so the reported rate compares with the
    // peers', which read the same bytes from the file.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.text.size()));
}

// The time includes starting the shell and the peer, and the peer's reading of the file.
void BM_Peer(benchmark::State& state, std::string command, std::size_t bytes) {
    long n = 0;
    for (auto _ : state) n = RunPeer(command);
    state.counters["lines"] = static_cast<double>(n);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// A fresh TAWKStr is made in each iteration, so every pass compiles from nothing. Reading
// StateCount keeps the compiled result from being optimised away.
void BM_FuzzyCompile20(benchmark::State& state) {
    const std::string pattern = Sjis("コンピュータのプログラムをかいはつする。");
    for (auto _ : state) {
        tazel::TAWKStr a;
        a.SetUseFuzzyCharDic(true);
        a.SetRegExp(pattern);
        benchmark::DoNotOptimize(a.DFA().StateCount());
    }
}

// Each (a|b) after the lone a doubles the states a complete DFA needs to remember the most recent
// characters.
const std::string kPathological =
    "(a|b)*a(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)";

void BM_Pathological(benchmark::State& state) {
    Corpus& d = Data();
    long n = 0;
    std::size_t cache = 0;
    for (auto _ : state) {
        // Constructed inside the loop, so each iteration starts with an empty DFA cache. The cache
        // size reported is that of the last iteration.
        tazel::TAWKStr a;
        a.SetRegExp(kPathological);
        n = CountLines(a, d.abText);
        cache = a.DFA().CacheBytes();
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["lines"] = static_cast<double>(n);
    state.counters["dfa_cache_MB"] = static_cast<double>(cache) / (1 << 20);
    // ru_maxrss is in kilobytes on Linux. It is the peak of the whole process, so it includes the
    // Shift_JIS corpus already built by Data().
    state.counters["maxrss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.abText.size()));
}

void Register() {
    // Data() builds the corpus and writes its files before any command line below names them.
    Corpus& d = Data();
    // rg is registered only when the shell finds it on the path; grep gets no such check.
    const bool rg = std::system("command -v rg >/dev/null 2>&1") == 0;
    for (const Search& s : Searches()) {
        // Wall-clock time is used for every comparison, because the peers work in child processes
        // whose CPU time this process would not count.
        benchmark::RegisterBenchmark((std::string("tazel/") + s.name).c_str(), BM_Tazel, s)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark((std::string("grep/") + s.name).c_str(), BM_Peer,
                                     "LC_ALL=C grep -c -E " + Quote(s.grepPattern) + " " + d.file.string(),
                                     d.text.size())
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        if (rg)
            benchmark::RegisterBenchmark((std::string("rg/") + s.name).c_str(), BM_Peer,
                                         "rg -E shift_jis -c " + Quote(s.rgPattern) + " " + d.file.string(),
                                         d.text.size())
                ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    // The compile benchmark runs in this process alone and keeps the default CPU-time measure.
    benchmark::RegisterBenchmark("tazel/compile_fuzzy20", BM_FuzzyCompile20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("tazel/pathological", BM_Pathological)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("grep/pathological", BM_Peer,
                                 "LC_ALL=C grep -c -E " + Quote(kPathological) + " " + d.abFile.string(),
                                 d.abText.size())
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    // rg gets no -E here, because the a/b file is plain ASCII.
    if (rg)
        benchmark::RegisterBenchmark("rg/pathological", BM_Peer,
                                     "rg -c " + Quote(kPathological) + " " + d.abFile.string(), d.abText.size())
            ->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
