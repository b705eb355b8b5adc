// Saving a big document: the real-text corpus (bench/real_corpus.sh, a
// Shift_JIS file with LF line ends) opened in the program's logic and saved
// in its own code and line ends, as Ctrl+S does, from the call until the new
// file stands on disk; and, in the same run, `dd bs=4M conv=fsync` writing
// the same bytes to the same folder. The saved file is compared with the
// original once first.
// The two alternate, round after round, so that a change in the machine's
// load falls on both; bench/save.sh takes the medians.
//   bench_save FILE [--out-dir DIR] [--rounds N] [benchmark options]
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/file/file_commands.h"
#include "app/scripted_host.h"
#include "app/tazel_main.h"
#include "jcode/file_text.h"
#include "platform/file_util.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path g_source, g_dir, g_home;
std::unique_ptr<tazel::TScriptedHost> g_host;
std::unique_ptr<tazel::TTazelMain> g_main;

void RunDd(const fs::path& out) {
    const std::string in = "if=" + g_source.string(), of = "of=" + out.string();
    std::vector<std::string> argv = {"dd", in, of, "bs=4M", "conv=fsync", "status=none"};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "dd", nullptr, nullptr, args.data(), environ) != 0) throw std::runtime_error("spawn dd");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("dd failed");
}

void Save(const fs::path& out) {
    bool saved = false;
    g_main->RunCommand([&] { saved = g_main->FileCommands().SaveDocument(out.string(), tazel::srLf, tazel::scSjis); });
    if (!saved) throw std::runtime_error("save refused");
}

void BM_Save(benchmark::State& state) {
    const fs::path out = g_dir / "saved.txt";
    for (auto _ : state) Save(out);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(g_source)));
}

void BM_Dd(benchmark::State& state) {
    const fs::path out = g_dir / "dd.txt";
    for (auto _ : state) RunDd(out);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(g_source)));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    int rounds = 5;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out-dir") == 0 && i + 1 < argc) g_dir = argv[++i];
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::atoi(argv[++i]);
        else if (i > 0 && argv[i][0] != '-' && g_source.empty()) g_source = argv[i];
        else args.push_back(argv[i]);
    }
    if (g_source.empty()) {
        std::cerr << "usage: bench_save FILE [--out-dir DIR] [--rounds N] [benchmark options]\n";
        return 2;
    }
    if (g_dir.empty()) g_dir = g_source.parent_path();
    g_home = fs::temp_directory_path() / ("tazel-save-bench-" + std::to_string(getpid()));
    fs::create_directories(g_home);
    int status = 0;
    try {
        g_host = std::make_unique<tazel::TScriptedHost>();
        g_main = std::make_unique<tazel::TTazelMain>(*g_host, g_home.string() + "/");
        g_main->FormCreate();
        g_main->FormShow({});
        g_main->RunCommand([&] { g_main->FileCommands().LoadDocument(g_source.string(), 0); });
        Save(g_dir / "saved.txt");
        const bool same = tazel::ReadFileBytes(g_dir / "saved.txt") == tazel::ReadFileBytes(g_source);
        std::cout << "saved file " << (same ? "is the same as the original" : "DIFFERS from the original") << '\n';
        if (!same) status = 1;
        for (int r = 0; r < rounds; ++r) {
            benchmark::RegisterBenchmark("tazel/save", BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
            benchmark::RegisterBenchmark("dd/save", BM_Dd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        }
        int n = static_cast<int>(args.size());
        benchmark::Initialize(&n, args.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::cerr << "bench_save: " << e.what() << '\n';
        status = 1;
    }
    g_main.reset();
    std::error_code ec;
    fs::remove(g_dir / "saved.txt", ec);
    fs::remove(g_dir / "dd.txt", ec);
    fs::remove_all(g_home, ec);
    return status;
}
