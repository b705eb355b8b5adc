// Fuzz target for macros driving the editor: arbitrary bytes run as a
// program against the real host routines and objects on an editor holding a
// small Japanese document, in stream and box selection mode. A step budget
// and a cap on the document's size end runaway loops; Exec, Shell and Sleep
// are stubbed so nothing outside the process happens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/editor_ex_main.h"
#include "app/macro/macro_bindings.h"
#include "editor/editor_ex.h"
#include "jcode/width_map.h"

using namespace tazel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TEditorExMain editor;
    TEditorEx& ed = editor.Control();
    editor.View().SetTextMetrics(TextMetrics{});
    editor.View().SetClientSize(400, 300);
    ed.Lines().SetText("<p>\x82\xa0\x82\xa2\t\xb1\xb2</p>\r\n\tsecond line\r\n\x83\x41" "A\r\n");
    ed.SetSelectionMode(size > 0 && (data[0] & 1));

    TMacroInterpreter z;
    TMacroBindings bindings(z, ed, &editor.View(), [] {});
    bindings.HalfToFull = [](std::string_view s) { return ToFullWidth(s); };
    bindings.FullToHalf = [](std::string_view s) { return ToHalfWidth(s); };
    bindings.Declare();
    int steps = 0;
    z.StepProc = [&] { return ++steps < 3000 && ed.GetTextLen() < (1 << 20); };
    z.MaxStringLength = 1 << 16;
    z.ProcessMessages = [] {};
    z.PauseProc = [&] { z.Stop(); };
    z.SleepProc = [](std::int64_t) {};
    z.ExecProc = [](const std::string&, const std::string&, bool) -> std::int64_t { return 0; };
    z.ShellProc = [](const std::string&, const std::string&) -> std::int64_t { return 2; };
    z.MessageBoxProc = [](const std::string&, const std::string&, int flags) { return DefaultMessageBoxAnswer(flags); };
    z.SetSourceText(text);
    try {
        z.Execute();
    } catch (const EMacroError&) {
    }
    bindings.FinishRun();
    // The document is still whole: its text can be read and edited.
    (void)ed.Lines().Text();
    ed.SelectAll();
    ed.SetSelTextBuf("x");
    return 0;
}
