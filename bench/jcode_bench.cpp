// Opening a ~100 MB UTF-8 Japanese file as Shift_JIS (recognition plus
// decoding) and saving a ~100 MB Shift_JIS text as UTF-8, timed against
// iconv and nkf doing the same conversion of the same file; and both
// conversions in memory on the same text without and with 1 % of characters
// that have no Shift_JIS form of their own (utf8_ext.txt). Each side reads
// the file and writes its output to /dev/null; the peers and tazel-cli run as
// processes, the library also in process.
//
//   bench_jcode                    generates the files in a temporary folder
//   TAZEL_BENCH_DIR=DIR bench_jcode   uses DIR/utf8.txt and DIR/sjis.txt
//   bench_jcode --generate DIR      only writes the files
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "jcode/file_convert.h"
#include "jcode/file_text.h"
#include "platform/cp932.h"
#include "platform/file_util.h"

namespace {

namespace fs = std::filesystem;

fs::path g_dir;
// The line end tazel-cli writes: CRLF for the generated text (whose lines
// end so), LF for a corpus of Unix text, so that the bytes match the peers'.
std::string g_eol = "CRLF";
std::size_t g_utf8Size = 0, g_sjisSize = 0;

// Sentences about writing HTML by hand, the raw material of the text.
const char* const kSentences[] = {
    "あらかじめ見出しの構造を決めてから本文を書き始めると、あとで章を入れ替えるのが楽になります",
    "表を作るときは、まず行と列の数を数えて、見出しのセルに<th>を使うかどうかを考えましょう",
    "画像には必ず代替テキストを付けてください。読み上げソフトを使う人にも内容が伝わります",
    "文字コードをShift_JISからUTF-8に変えたら、metaタグのcharsetも忘れずに書き換えること",
    "リンク先のアドレスは相対パスで書いておくと、サーバーを移転したときに手直しが少なくて済む",
    "段落の途中で改行したいだけなら<br>で足りますが、意味の切れ目には<p>を使うのが筋です",
    "カタカナ語の表記ゆれ（インターフェース、インタフェイスなど）は一覧表にまとめて統一した",
    "東京都千代田区、大阪府北区、福岡県博多区の三つの事務所から同時に更新作業を進める予定",
    "漢字の読みが難しい固有名詞には、ルビを振るか括弧で読み仮名を添えると親切でしょう",
    "締め切りは来週の水曜日午後五時です。遅れる場合は前日までに担当者へ連絡してください",
    "検索と置換を正規表現で行えば、数百ページ分のタグを一度に書き換えることもできます",
    "色の指定は十六進数の#RRGGBB形式で書き、背景色と文字色の明度差を十分に取ること",
    "箇条書きは<ul>と<li>で組み立て、番号付きの手順には<ol>を使うと読み手に親切です",
    "保存する前にプレビューでレイアウトの崩れがないかを確かめ、誤字脱字も見直しておく",
    "春は桜、夏は花火、秋は紅葉、冬は雪景色と、季節ごとに表紙の写真を差し替えている",
    "ご意見・ご感想は問い合わせフォームからお寄せください。三営業日以内にお返事します",
};

std::string GenerateUtf8(std::size_t target) {
    std::string text;
    text.reserve(target + 4096);
    // Hiragana first, so that recognition decides at once, as for a real file.
    text += "はじめに\r\n<html><head><title>手書きHTML入門</title></head><body>\r\n";
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    constexpr std::size_t count = sizeof kSentences / sizeof kSentences[0];
    int line = 0;
    while (text.size() < target) {
        ++line;
        text += "<p id=\"p" + std::to_string(line) + "\">";
        for (unsigned k = 0, words = 1 + next() % 3; k < words; ++k) {
            text += kSentences[next() % count];
            text += "。";
        }
        text += "</p>\r\n";
    }
    return text;
}

// The same text with one character in a hundred replaced by a character
// that has no Shift_JIS form of its own (an extension character inside the
// program): emoji, characters beyond the BMP, the one-way dashes and tildes,
// Latin letters, the no-break space.
std::string WithExtensionChars(const std::string& utf8) {
    static const char* const kExtension[] = {"😀", "𠮷", "—", "〜", "\u00A0", "é", "−", "‖", "ü", "🍣", "–", "¢"};
    constexpr std::size_t kinds = sizeof kExtension / sizeof kExtension[0];
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 50);
    std::size_t chars = 0, pick = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (++chars % 100 == 0 && c != '\r' && c != '\n') out += kExtension[pick++ % kinds];
        else out.append(utf8, i, length);
        i += length;
    }
    return out;
}

void Generate(const fs::path& dir) {
    fs::create_directories(dir);
    std::string utf8 = GenerateUtf8(100u << 20);
    tazel::WriteFileAtomic(dir / "utf8.txt", utf8);
    tazel::WriteFileAtomic(dir / "utf8_ext.txt", WithExtensionChars(utf8));
    // The Shift_JIS text: the same material, grown until it too is ~100 MB.
    std::string sjis = tazel::Utf8ToCp932(utf8);
    utf8.clear();
    utf8.shrink_to_fit();
    const std::size_t base = sjis.size();
    const std::size_t target = 100u << 20;
    while (sjis.size() + base <= target) sjis.append(sjis, 0, base);
    // The last piece ends at a line end, never inside a character.
    const std::size_t cut = sjis.rfind("\r\n", target - sjis.size());
    if (cut != std::string::npos) sjis.append(sjis, 0, cut + 2);
    tazel::WriteFileAtomic(dir / "sjis.txt", sjis);
}

void WriteDevNull(const std::string& bytes) {
    static FILE* devnull = std::fopen("/dev/null", "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), devnull);
}

double ChildrenCpuMs() {
    struct rusage r {};
    ::getrusage(RUSAGE_CHILDREN, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// Runs a peer (or tazel-cli) through the shell; besides the wall time, the
// CPU time of the process is kept, which a busy machine disturbs less.
void RunCommand(benchmark::State& state, const std::string& command) {
    double cpu = 0;
    for (auto _ : state) {
        double before = ChildrenCpuMs();
        if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
        cpu += ChildrenCpuMs() - before;
    }
    state.counters["child_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// --- UTF-8 file opened as Shift_JIS ---------------------------------------

void BM_Utf8ToSjis_Tazel(benchmark::State& state) {
    for (auto _ : state) {
        tazel::TDecodedText d = tazel::DecodeFileText(tazel::ReadFileBytes(g_dir / "utf8.txt"), tazel::ocAuto);
        if (d.CodeLabel != "UTF-8N") state.SkipWithError("not recognised as UTF-8N");
        WriteDevNull(d.Text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_utf8Size));
}

void BM_Utf8ToSjis_TazelCli(benchmark::State& state) {
    RunCommand(state, std::string(TAZEL_CLI_PATH) + " convert --eol " + g_eol + " " + (g_dir / "utf8.txt").string() +
                          " > /dev/null");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_utf8Size));
}

void BM_Utf8ToSjis_Iconv(benchmark::State& state) {
    RunCommand(state, "iconv -f UTF-8 -t CP932 " + (g_dir / "utf8.txt").string() + " > /dev/null");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_utf8Size));
}

// --- Shift_JIS text saved as UTF-8 ----------------------------------------

void BM_SjisToUtf8_Tazel(benchmark::State& state) {
    for (auto _ : state) {
        tazel::TEncodedText e =
            tazel::EncodeFileText(tazel::ReadFileBytes(g_dir / "sjis.txt"), tazel::scUtf8N, tazel::srCrLf);
        WriteDevNull(e.Bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_sjisSize));
}

void BM_SjisToUtf8_TazelCli(benchmark::State& state) {
    RunCommand(state, std::string(TAZEL_CLI_PATH) + " convert --from SJIS --to UTF-8N --eol " + g_eol + " " +
                          (g_dir / "sjis.txt").string() + " > /dev/null");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_sjisSize));
}

void BM_SjisToUtf8_Iconv(benchmark::State& state) {
    RunCommand(state, "iconv -f CP932 -t UTF-8 " + (g_dir / "sjis.txt").string() + " > /dev/null");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_sjisSize));
}

void BM_SjisToUtf8_Nkf(benchmark::State& state) {
    RunCommand(state, "nkf -w " + (g_dir / "sjis.txt").string() + " > /dev/null");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_sjisSize));
}

// --- In process, a block at a time as tazel-cli converts -------------------

void Stream(benchmark::State& state, const char* name, int from, int to) {
    const int eol = g_eol == "LF" ? tazel::srLf : tazel::srCrLf;
    for (auto _ : state) {
        tazel::TMappedFile file(g_dir / name);
        tazel::ConvertFileText(file.Bytes(), from, to, eol, false, [](std::string_view piece) {
            static FILE* devnull = std::fopen("/dev/null", "wb");
            std::fwrite(piece.data(), 1, piece.size(), devnull);
        });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(g_dir / name)));
}

void BM_Utf8ToSjis_TazelStream(benchmark::State& state) { Stream(state, "utf8.txt", tazel::ocAuto, tazel::scSjis); }
void BM_SjisToUtf8_TazelStream(benchmark::State& state) { Stream(state, "sjis.txt", tazel::ocSjis, tazel::scUtf8N); }

// --- In memory, the same text without and with 1 % extension characters ---

const std::string& FileText(const char* name) {
    static std::map<std::string, std::string> files;
    std::string& text = files[name];
    if (text.empty()) text = tazel::ReadFileBytes(g_dir / name);
    return text;
}

// The editor's text of a UTF-8 file, decoded once.
const std::string& EditorText(const char* name) {
    static std::map<std::string, std::string> texts;
    std::string& text = texts[name];
    if (text.empty()) text = tazel::DecodeFileText(FileText(name), tazel::ocAuto).Text;
    return text;
}

void Utf8ToSjisInMemory(benchmark::State& state, const char* name) {
    const std::string& utf8 = FileText(name);
    for (auto _ : state) {
        tazel::TDecodedText d = tazel::DecodeFileText(std::string_view(utf8), tazel::ocAuto);
        if (d.CodeLabel != "UTF-8N") state.SkipWithError("not recognised as UTF-8N");
        benchmark::DoNotOptimize(d.Text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf8.size()));
}

void SjisToUtf8InMemory(benchmark::State& state, const char* name) {
    const std::string& sjis = EditorText(name);
    for (auto _ : state) {
        tazel::TEncodedText e = tazel::EncodeFileText(sjis, tazel::scUtf8N, tazel::srCrLf);
        benchmark::DoNotOptimize(e.Bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sjis.size()));
}

void BM_Utf8ToSjis_Memory(benchmark::State& state) { Utf8ToSjisInMemory(state, "utf8.txt"); }
void BM_Utf8ToSjis_Memory_Ext1(benchmark::State& state) {
    if (!fs::exists(g_dir / "utf8_ext.txt")) return state.SkipWithError("no utf8_ext.txt");
    Utf8ToSjisInMemory(state, "utf8_ext.txt");
}
void BM_SjisToUtf8_Memory(benchmark::State& state) { SjisToUtf8InMemory(state, "utf8.txt"); }
void BM_SjisToUtf8_Memory_Ext1(benchmark::State& state) {
    if (!fs::exists(g_dir / "utf8_ext.txt")) return state.SkipWithError("no utf8_ext.txt");
    SjisToUtf8InMemory(state, "utf8_ext.txt");
}

void Options(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Utf8ToSjis_Tazel)->Apply(Options);
BENCHMARK(BM_Utf8ToSjis_TazelCli)->Apply(Options);
BENCHMARK(BM_Utf8ToSjis_TazelStream)->Apply(Options);
BENCHMARK(BM_Utf8ToSjis_Iconv)->Apply(Options);
BENCHMARK(BM_SjisToUtf8_Tazel)->Apply(Options);
BENCHMARK(BM_SjisToUtf8_TazelCli)->Apply(Options);
BENCHMARK(BM_SjisToUtf8_TazelStream)->Apply(Options);
BENCHMARK(BM_SjisToUtf8_Iconv)->Apply(Options);
BENCHMARK(BM_SjisToUtf8_Nkf)->Apply(Options);
BENCHMARK(BM_Utf8ToSjis_Memory)->Apply(Options);
BENCHMARK(BM_Utf8ToSjis_Memory_Ext1)->Apply(Options);
BENCHMARK(BM_SjisToUtf8_Memory)->Apply(Options);
BENCHMARK(BM_SjisToUtf8_Memory_Ext1)->Apply(Options);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        Generate(argv[2]);
        return 0;
    }
    if (const char* eol = std::getenv("TAZEL_BENCH_EOL")) g_eol = eol;
    bool ownDir = false;
    if (const char* dir = std::getenv("TAZEL_BENCH_DIR")) {
        g_dir = dir;
    } else {
        g_dir = fs::temp_directory_path() / ("tazel-bench-jcode-" + std::to_string(::getpid()));
        Generate(g_dir);
        ownDir = true;
    }
    g_utf8Size = fs::file_size(g_dir / "utf8.txt");
    g_sjisSize = fs::file_size(g_dir / "sjis.txt");
    std::cerr << "utf8.txt " << g_utf8Size << " bytes, sjis.txt " << g_sjisSize << " bytes in " << g_dir << '\n';
    // Tables are built once per process; the in-process runs measure the conversion.
    (void)tazel::Cp932Tables();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ownDir) fs::remove_all(g_dir);
    return 0;
}
