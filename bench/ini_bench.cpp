// Settings files: reading a big section, and many single reads of a big file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ini_file.h"

namespace {

// Writes the bytes to a file of that name in the system temporary folder and returns its path.
// Binary mode keeps the CRLF line ends exactly as given, and an older file of the same name is
// overwritten.
std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void BM_ReadSectionValues(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    std::string text = "[Tag]\r\n";
    // With 3 keys the section reads "Tag0=<span class="c0">", then Tag1 and Tag2 the same way,
    // each line ending in CRLF.
    for (int k = 0; k < keys; ++k) text += "Tag" + std::to_string(k) + "=<span class=\"c" + std::to_string(k) + "\">\r\n";
    const auto path = WriteFile("tazel-bench-section.ini", text);
    const tazel::TIniFile ini(path);
    for (auto _ : state) benchmark::DoNotOptimize(ini.ReadSectionValues("Tag"));
    state.SetItemsProcessed(state.iterations() * keys);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSectionValues)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HundredReadsOfABigFile(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    // The one key that is read sits in the first section, ahead of the junk that pads the file.
    // Each junk key is named after the text's length at that point, which only grows, so no name
    // repeats.
    std::string text = "[Editor]\r\nWrapByte=80\r\n[Junk]\r\n";
    while (text.size() < bytes) text += "Key" + std::to_string(text.size()) + "=some value of a junk key\r\n";
    const auto path = WriteFile("tazel-bench-big.ini", text);
    const tazel::TIniFile ini(path);
    for (auto _ : state)
        for (int k = 0; k < 100; ++k) benchmark::DoNotOptimize(ini.ReadInteger("Editor", "WrapByte", 0));
    // The file's size is counted once per iteration, although each iteration makes 100 reads.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    std::filesystem::remove(path);
}
BENCHMARK(BM_HundredReadsOfABigFile)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
