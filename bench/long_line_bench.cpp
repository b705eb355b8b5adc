// Search on one long line. The text is minified HTML (no line break, no
// letter c, no id="main", ending in "<!--end-->"), 1, 4 or 16 MB, held by a
// TEditorEx as its only line and saved to a file. Timed: the hits of the
// line for the literal "SPAN" without match case (a hit every 60 bytes or
// so), for the regular expressions `.*c` and `<div.*id="main"` (no hit),
// for patterns whose only match is at the far end while a part of them
// starts everywhere and runs to the end (`<div.*id="b"|<!--end`,
// `span.*c|end-->`, and the anchored `hello.*c|end-->$`), for one whose
// partial matches overlap at every letter (`(<[a-z]+>|[a-z ]+)+c|end-->`),
// and TGrep over
// the file for a literal that is not there. GNU grep (LC_ALL=C, output to /dev/null)
// runs the same searches on the same file as peers. Every search must grow
// linearly with the line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/editor_ex.h"
#include "platform/cp932.h"
#include "search/grep.h"

namespace {

namespace fs = std::filesystem;

fs::path g_dir;
std::map<int, std::string> g_text;  // by size in MB

std::string Path(int mb) { return (g_dir / ("line" + std::to_string(mb) + ".html")).string(); }

void Generate() {
    g_dir = fs::temp_directory_path() / ("tazel-long-line-bench-" + std::to_string(getpid()));
    fs::create_directories(g_dir);
    const std::string pieces[] = {"<div id=\"a1\">", "<span>", "</span>", "</div>", tazel::Utf8ToCp932("日本語の"),
                                  tazel::Utf8ToCp932("テキスト"), "hello ", "world ", "<p>", "</p>", "<b>", "</b>"};
    std::mt19937 rng(18);
    for (int mb : {1, 4, 16}) {
        std::string t;
        t.reserve((std::size_t(mb) << 20) + 64);
        while (t.size() < (std::size_t(mb) << 20)) t += pieces[rng() % std::size(pieces)];
        t += "<!--end-->";
        std::ofstream(Path(mb), std::ios::binary) << t;
        g_text[mb] = std::move(t);
    }
}

void RunQuiet(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::string lc = "LC_ALL=C";
    char* envp[] = {lc.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp) != 0) throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
}

struct Search {
    const char* name;
    std::string pattern;
    tazel::TExSearchOptions options;
    std::vector<std::string> grepArgs;  // before the file name
    bool expectHits;
};
const std::vector<Search> kSearches = {
    {"literal_nocase", "SPAN", 0, {"grep", "-c", "-i", "-F", "SPAN"}, true},
    {"regex_dot_star_c", ".*c", tazel::soRegexp, {"grep", "-c", "-i", ".*c"}, false},
    {"regex_div_id_main", "<div.*id=\"main\"", tazel::soRegexp, {"grep", "-c", "-i", "<div.*id=\"main\""}, false},
    {"regex_far_div_id", "<div.*id=\"b\"|<!--end", tazel::soRegexp, {"grep", "-c", "-i", "-E", "<div.*id=\"b\"|<!--end"}, true},
    {"regex_far_span_c", "span.*c|end-->", tazel::soRegexp, {"grep", "-c", "-i", "-E", "span.*c|end-->"}, true},
    {"regex_far_anchored", "hello.*c|end-->$", tazel::soRegexp, {"grep", "-c", "-i", "-E", "hello.*c|end-->$"}, true},
    // A partial match starts at every letter and tag and runs on through
    // the next ones; the only match is at the far end.
    {"regex_overlapping", "(<[a-z]+>|[a-z ]+)+c|end-->", tazel::soRegexp,
     {"grep", "-c", "-i", "-E", "(<[a-z]+>|[a-z ]+)+c|end-->"}, true},
};

void BM_Editor(benchmark::State& state, const Search* s) {
    const int mb = static_cast<int>(state.range(0));
    tazel::TEditorEx ed;
    ed.Lines().SetText(g_text[mb]);
    ed.SetExSearchOptions(s->options);
    ed.SetFindString(s->pattern);
    int hits = 0;
    for (auto _ : state) hits = ed.GetLineHits(0);
    if ((hits > 0) != s->expectHits) state.SkipWithError("unexpected hits");
    state.counters["hits"] = hits;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g_text[mb].size()));
}

void BM_Grep(benchmark::State& state) {
    const int mb = static_cast<int>(state.range(0));
    tazel::TGrep g;
    g.SetRegExp("notpresent");
    int hits = 0;
    g.OnMatch = [&hits](tazel::TGrep&, tazel::RE_LineInfo_t&) { ++hits; };
    for (auto _ : state) g.Grep(Path(mb));
    if (hits) state.SkipWithError("unexpected hits");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g_text[mb].size()));
}

void BM_Peer(benchmark::State& state, std::vector<std::string> args) {
    args.push_back(Path(static_cast<int>(state.range(0))));
    for (auto _ : state) RunQuiet(args);
}

void Register() {
    auto sizes = [](benchmark::internal::Benchmark* b) {
        b->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    };
    for (const Search& s : kSearches) {
        sizes(benchmark::RegisterBenchmark((std::string("tazel/") + s.name).c_str(), BM_Editor, &s));
        sizes(benchmark::RegisterBenchmark((std::string("grep/") + s.name).c_str(), BM_Peer, s.grepArgs));
    }
    sizes(benchmark::RegisterBenchmark("tazel/grep_literal_none", BM_Grep));
    sizes(benchmark::RegisterBenchmark("grep/grep_literal_none", BM_Peer,
                                       std::vector<std::string>{"grep", "-c", "-F", "notpresent"}));
}

}  // namespace

int main(int argc, char** argv) {
    Generate();
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(g_dir, ec);
    return 0;
}
