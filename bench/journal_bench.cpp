// Typing with the edit journal: a document of 1 000 000 HTML rows opened
// from a file, 2 000 characters typed one at a time in its middle (each an
// edit of the control, as a key press makes), timed with and without the
// document's journal. With it, the journal is written as the window's timer
// does, once every 20 keys (a fast typist's half second), write and
// fdatasync included; the journal's start (the first change: its header,
// and the hash of the file it applies to) comes before the timed keys and
// is timed on its own in BM_FirstChange. journal:2 is the key path alone:
// the journal collects the changes but is not written in the timed part.
// The peer is the same typing without a journal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/file/edit_journal.h"
#include "editor/editor_ex.h"
#include "bench_helpers.h"
#include "paint_html.h"

namespace {

using namespace tazel;
using namespace tazel::bench;
namespace fs = std::filesystem;

void BM_Typing(benchmark::State& state) {
    const bool journalled = state.range(0) != 0;
    const bool writes = state.range(0) == 1;
    const fs::path folder = fs::temp_directory_path() / "tazel-bench-journal";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string text = HugeText(1000000);
    const std::string path = (folder / "huge.html").string();
    std::ofstream(path, std::ios::binary) << text;
    constexpr int kKeys = 2000, kKeysPerTick = 20;
    for (auto _ : state) {
        state.PauseTiming();
        TEditorEx ed;
        ed.Lines().SetText(text);
        std::unique_ptr<TDocumentJournal> journal;
        if (journalled) {
            journal = std::make_unique<TDocumentJournal>(ed.Lines().Document(), (folder / "recovery").string());
            TJournalHeader h;
            h.Path = path;
            h.Original = StatFingerprint(path);
            h.BaseLength = ed.Lines().Document().GetTextLen();
            journal->Reset(h);
        }
        ed.SetRowCol(500000, 3);
        ed.SetSelTextBuf("a");
        if (journal) journal->Tick(0);
        state.ResumeTiming();
        for (int k = 0; k < kKeys; ++k) {
            ed.SetSelTextBuf("a");
            if (writes && k % kKeysPerTick == kKeysPerTick - 1) journal->Tick(k);
        }
        state.PauseTiming();
        if (journal) journal->Discard();
        journal.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
    fs::remove_all(folder);
}
BENCHMARK(BM_Typing)->ArgName("journal")->Arg(0)->Arg(1)->Arg(2)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first change of the document of 1 000 000 rows and the write that
// follows it: the journal's header, the change, and the hash of the file's
// bytes (read again from the file); no copy of the text is written.
void BM_FirstChange(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "tazel-bench-journal-first";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string text = HugeText(1000000);
    const std::string path = (folder / "huge.html").string();
    std::ofstream(path, std::ios::binary) << text;
    TEditorEx ed;
    ed.Lines().SetText(text);
    TDocumentJournal journal(ed.Lines().Document(), (folder / "recovery").string());
    std::uint64_t written = 0;
    for (auto _ : state) {
        TJournalHeader h;
        h.Path = path;
        h.Original = StatFingerprint(path);
        h.BaseLength = ed.Lines().Document().GetTextLen();
        journal.Reset(h);
        ed.SetRowCol(500000, 3);
        ed.SetSelTextBuf("a");
        journal.Tick(0);
        written = fs::file_size(journal.FilePath());
    }
    state.counters["journal_bytes"] = static_cast<double>(written);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    journal.Discard();
    fs::remove_all(folder);
}
BENCHMARK(BM_FirstChange)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
