#include "app/wrap_progress.h"

#include <algorithm>

namespace tazel {

void TWrapProgress::operator()(uint64_t done, uint64_t total) {
    if (done == 0) {
        // A new rewrap: an Escape pressed before it belongs to something else.
        start_ = Clock::now();
        shown_ = false;
        stop_ = false;
        return;
    }
    if (!shown_) {
        if (Clock::now() - start_ < ShowAfter) return;
        shown_ = true;
        if (GetPanel) panel_ = GetPanel();
    }
    if (SetPanel)
        SetPanel("折り返し中 " + std::to_string(std::min<uint64_t>(done, total) * 100 / std::max<uint64_t>(total, 1)) +
                 "% (Escで中止)");
    if (ProcessMessages) {
        if (WhileBusy) WhileBusy(ProcessMessages);
        else ProcessMessages();
    }
    if (stop_) {
        shown_ = false;
        if (SetPanel) SetPanel("折り返しを中止しました。");
        throw EWrapStopped{};
    }
    if (done >= total) {
        // The lines are cut; what is left (building the rows) takes no
        // events.
        shown_ = false;
        if (SetPanel) SetPanel(panel_);
    }
}

}  // namespace tazel
