// Macros driving the editor: a macro that upper-cases every line of a
// 10 000-line document and puts it back through the editor bindings (select
// the row, read SelText, assign SelText), as a batch edit would. The peer is
// Perl upper-casing the same lines of a file, started as a subprocess and
// timed the same way; it does no editing, so it marks the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/editor_ex_main.h"
#include "app/macro/macro_bindings.h"
#include "editor/editor_ex.h"

namespace {

// Every line is padded to exactly this many bytes, and the macro selects this many bytes per row,
// so the document and the program stay in step through this one value.
constexpr int kLineLength = 40;

// Each line starts with "line " and the index zero-padded to five digits, an 11-byte head up to
// 99999 lines; letters follow by position, so the byte at 11 is 'a' + 11 % 26 = 'l'.
std::string Document(int lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * (kLineLength + 2));
    for (int i = 0; i < lines; ++i) {
        char head[32];
        std::snprintf(head, sizeof head, "line %05d ", i);
        std::string line = head;
        while (line.size() < kLineLength) line += static_cast<char>('a' + line.size() % 26);
        text += line;
        // CRLF goes between lines only, so 10000 lines make 10000 * 40 + 9999 * 2 = 419998 bytes.
        if (i + 1 < lines) text += "\r\n";
    }
    return text;
}

// Word wrap is turned off so that row i is line i, and the loop runs from 0 to lines - 1 because
// SetRowCol counts rows from 0.
std::string UpperProgram(int lines) {
    return "VAR i: Integer;\r\n"
           "BEGIN\r\n"
           "  WordWrap := 0;\r\n"
           "  FOR i := 0 TO " + std::to_string(lines - 1) + " DO\r\n"
           "  BEGIN\r\n"
           "    SetRowCol(i, 0);\r\n"
           "    SetSelLength(" + std::to_string(kLineLength) + ");\r\n"
           "    SelText := UpperCase(GetSelText);\r\n"
           "  END;\r\n"
           "END.\r\n";
}

void BM_MacroUpperCaseLines(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string text = Document(lines);
    const std::string program = UpperProgram(lines);
    std::string expected = text;
    // Only a to z are shifted; digits, spaces and CRLF stay as they are.
    for (char& c : expected)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    for (auto _ : state) {
        // Building the editor, interpreter and bindings and loading the text stay outside the
        // timing; only Execute is measured.
        state.PauseTiming();
        tazel::TEditorExMain editor;
        tazel::TMacroInterpreter interpreter;
        interpreter.ProcessMessages = [] {};
        tazel::TMacroBindings bindings(interpreter, editor.Control(), &editor.View(), nullptr);
        bindings.Declare();
        editor.Control().Lines().SetText(text);
        interpreter.SetSourceText(program);
        state.ResumeTiming();
        interpreter.Execute();
        // The result is read and compared with timing paused.
        state.PauseTiming();
        const std::string result = editor.Control().Lines().Text();
        if (result != expected) {
            state.SkipWithError("wrong result");
            return;
        }
        state.ResumeTiming();
    }
    // kIsIterationInvariantRate multiplies lines by the iteration count and divides by the time,
    // giving lines per second.
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MacroUpperCaseLines)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PerlUpperCaseLines(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tazel-bench-upper-" + std::to_string(lines) + ".txt");
    std::ofstream(file, std::ios::binary) << Document(lines);
    // Perl upper-cases each line and wc -c returns only the byte count; uc keeps ASCII lengths, so
    // the count must equal the Document size.
    const std::string command = "perl -pe '$_ = uc' '" + file.string() + "' | wc -c";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("perl not started");
            break;
        }
        char buf[64] = {};
        const bool read = std::fgets(buf, sizeof buf, pipe) != nullptr;
        const int rc = pclose(pipe);
        const auto stop = std::chrono::steady_clock::now();
        // The expected size is built after stop is taken, so it stays out of the manual time.
        if (!read || rc != 0 || std::stoll(buf) != static_cast<long long>(Document(lines).size())) {
            state.SkipWithError("perl failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_PerlUpperCaseLines)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
