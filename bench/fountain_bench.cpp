// Benchmarks of the colouring parser with the HTML set-up on a generated
// Shift_JIS HTML text of about 100 MB (TAZEL_BENCH_MB changes the size):
//   BM_StateScan    - ParseRow over every row, as the document's state scan does;
//   BM_Tokenize     - every row from its stored state: ScanToken and TokenColor
//                     for each token, as the painter does;
//   BM_ByteClassFloor - the peer: one table look-up per byte and a count of
//                     class changes over the same rows, the least any
//                     table-driven tokenizer must do.
// Each repetition walks the whole text once; bytes_per_second is the rate.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "fountain/editor_fountain.h"

namespace {

using tazel::TEditorFountain;
using tazel::TRowAttributeData;

struct Corpus {
    std::vector<std::string> rows;
    std::vector<TRowAttributeData> states;
    std::size_t bytes = 0;
};

// Registers six left/right bracket pairs and 21 reserved words on the fountain. The parsers every
// benchmark creates come from this fountain, so it has to be set up before the first CreateParser
// call.
void SetUpHtml(TEditorFountain& f) {
    const char* pairs[][2] = {{">", "<"}, {"!--", "--"}, {"=\"", "\""},
                              {"='", "'"}, {"\"", "\""}, {"'", "'"}};
    for (auto& p : pairs) {
        tazel::TFountainBracketItem& item = f.Brackets().Add();
        item.SetLeftBracket(p[0]);
        item.SetRightBracket(p[1]);
    }
    for (const char* w : {"a", "body", "br", "class", "div", "h1", "head", "href", "html", "img",
                          "li", "meta", "p", "span", "src", "style", "table", "td", "title", "tr", "ul"}) {
        f.ReserveWordList().Add(w);
    }
}

// The fountain is set up on the first call and then shared by Text() and all three benchmarks.
// Each timed pass takes a fresh parser from it, so no pass starts with another pass's parser
// state.
TEditorFountain& Fountain() {
    static TEditorFountain f;
    static bool ready = false;
    if (!ready) {
        SetUpHtml(f);
        ready = true;
    }
    return f;
}

const Corpus& Text() {
    static const Corpus corpus = [] {
        std::size_t mb = 100;
        if (const char* env = std::getenv("TAZEL_BENCH_MB")) mb = std::strtoul(env, nullptr, 10);
        // Megabytes to bytes: the default of 100 gives a target of 104,857,600 bytes.
        const std::size_t target = mb << 20;
        static const char* const pieces[] = {
            "<p class=\"note\">", "</p>", "<a href=\"http://example.jp/index.html\">", "</a>",
            "\x82\xb1\x82\xea\x82\xcd" /* これは */, "\x93\xfa\x96\x7b\x8c\xea" /* 日本語 */,
            "\x83\x65\x83\x4c\x83\x58\x83\x67" /* テキスト */, "\x81\x42" /* 。 */, " text ",
            "<br>", "<!-- note -->", "<img src='a.png' width=120 height=80>", "mail@example.jp",
            "\t", "12.5", "<td>", "</td>", "<div style=\"color: red\">", "</div>"};
        constexpr std::size_t n = sizeof(pieces) / sizeof(pieces[0]);
        // A fixed seed, so every run and every benchmark walks the same rows.
        std::mt19937 rng(5);
        Corpus c;
        while (c.bytes < target) {
            std::string row;
            // A row aims at 20 to 119 bytes. Pieces are appended whole, so a row can pass its
            // length by up to one piece.
            const std::size_t len = 20 + rng() % 100;
            while (row.size() < len) row += pieces[rng() % n];
            // Rows hold no line end, but two bytes are counted for the CRLF. The byte rate is
            // therefore the rate over the text as a file would hold it.
            c.bytes += row.size() + 2;
            c.rows.push_back(std::move(row));
        }
        auto parser = Fountain().CreateParser();
        TRowAttributeData st = TRowAttributeData::Initial();
        c.states.reserve(c.rows.size());
        for (const std::string& row : c.rows) {
            // The state is stored before ParseRow carries st on to the next row. So states[i] is
            // the state at the start of row i, which is what StartRow in BM_Tokenize is given.
            c.states.push_back(st);
            parser->ParseRow(row, std::nullopt, false, st);
        }
        return c;
    }();
    return corpus;
}

void BM_StateScan(benchmark::State& state) {
    // Text() runs before the timed loop, so building and pre-scanning the corpus is not part of
    // any pass's time.
    const Corpus& c = Text();
    for (auto _ : state) {
        auto parser = Fountain().CreateParser();
        TRowAttributeData st = TRowAttributeData::Initial();
        for (const std::string& row : c.rows) parser->ParseRow(row, std::nullopt, false, st);
        // Keeping the final state alive stops the compiler from dropping the scan, because each
        // row's result only feeds the next row.
        benchmark::DoNotOptimize(st.BracketIndex);
    }
    // With Iterations(1) this is one pass's worth of bytes, including the counted line ends.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}

void BM_Tokenize(benchmark::State& state) {
    const Corpus& c = Text();
    std::size_t tokens = 0;
    for (auto _ : state) {
        auto parser = Fountain().CreateParser();
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            parser->StartRow(c.rows[i], c.states[i]);
            while (parser->ScanToken() != tazel::tkEof) {
                benchmark::DoNotOptimize(parser->TokenColor());
                ++tokens;
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
    // Tokens per pass: the total from all iterations divided by the iteration count.
    state.counters["tokens"] = static_cast<double>(tokens / state.iterations());
}

void BM_ByteClassFloor(benchmark::State& state) {
    const Corpus& c = Text();
    // Classes: 0 for control bytes and space (up to 0x20), 1 for digits, 2 for ASCII letters, 3
    // for bytes of 0x80 and up, 4 for the rest. Or-ing in 32 folds upper case onto lower: 'A'
    // (0x41) becomes 0x61, 'a'. A high byte such as 0xC1 becomes 0xE1, which falls outside
    // 'a'..'z'.
    std::array<std::uint8_t, 256> cls{};
    for (int b = 0; b < 256; ++b) {
        cls[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(
            b <= 0x20 ? 0 : (b >= '0' && b <= '9') ? 1 : ((b | 32) >= 'a' && (b | 32) <= 'z') ? 2 : b >= 0x80 ? 3 : 4);
    }
    for (auto _ : state) {
        std::size_t changes = 0;
        for (const std::string& row : c.rows) {
            // prev restarts at class 0 on each row. A row that opens with a non-blank byte
            // therefore counts one change at its first byte.
            std::uint8_t prev = 0;
            for (unsigned char ch : row) {
                const std::uint8_t k = cls[ch];
                changes += k != prev;
                prev = k;
            }
        }
        benchmark::DoNotOptimize(changes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}

}  // namespace

// Each repetition is exactly one walk of the whole corpus, and five repetitions give the spread.
BENCHMARK(BM_StateScan)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ByteClassFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

BENCHMARK_MAIN();
