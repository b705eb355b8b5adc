// The macro interpreter on a long loop: every pass adds the counter to an
// Integer and appends a two-byte string. The interpreter re-reads the loop's
// text on every pass, so the time per pass shows whether anything grows with
// the pass count (it must stay flat). The same loop in Perl, started as a
// subprocess and timed the same way, is the peer (a compiled-to-bytecode
// interpreter, so it marks the floor rather than an equal). awk is no peer
// here: its concatenation copies the whole string, and 250k passes already
// take it tens of seconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "macro/macro_interpreter.h"

namespace {

std::string LoopProgram(std::int64_t passes) {
    return "VAR i, sum: Integer; s: String;\r\n"
           "BEGIN\r\n"
           "  FOR i := 1 TO " + std::to_string(passes) + " DO\r\n"
           "  BEGIN\r\n"
           "    sum := sum + i;\r\n"
           "    s := s + 'ab';\r\n"
           "  END;\r\n"
           "END.\r\n";
}

void BM_MacroLoop(benchmark::State& state) {
    const std::int64_t passes = state.range(0);
    const std::string program = LoopProgram(passes);
    for (auto _ : state) {
        tazel::TMacroInterpreter z;
        z.ProcessMessages = [] {};  // as the editor wires it: called at every statement list
        z.SetSourceText(program);
        z.Execute();
        const tazel::TMacroSymbol* sum = z.FindSymbol("sum");
        const tazel::TMacroSymbol* s = z.FindSymbol("s");
        if (!sum || sum->Value.Int != passes * (passes + 1) / 2 || !s ||
            s->Value.Str.size() != static_cast<std::size_t>(2 * passes)) {
            state.SkipWithError("wrong result");
            return;
        }
    }
    state.counters["passes_per_s"] =
        benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MacroLoop)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PerlLoop(benchmark::State& state) {
    const std::int64_t passes = state.range(0);
    const std::string command = "perl -e 'my ($sum, $s) = (0, \"\"); for my $i (1 .. " + std::to_string(passes) +
                                ") { $sum += $i; $s .= \"ab\" } print length($s), \"\\n\"'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("perl not started");
            return;
        }
        char buf[64] = {};
        const bool read = std::fgets(buf, sizeof buf, pipe) != nullptr;
        const int rc = pclose(pipe);
        const auto stop = std::chrono::steady_clock::now();
        if (!read || rc != 0 || std::stoll(buf) != 2 * passes) {
            state.SkipWithError("perl failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["passes_per_s"] =
        benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PerlLoop)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
