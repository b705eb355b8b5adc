// Change notification shared by option objects and colours.
#include "editor/notify_persistent.h"

#include <algorithm>

namespace tazel {

void TNotifyPersistent::Changed() {
    if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void TNotifyPersistent::BeginUpdate() { ++FUpdateCount; }

void TNotifyPersistent::EndUpdate() {
    // An unmatched EndUpdate must not leave the counter negative, or every
    // later change would be swallowed.
    if (FUpdateCount > 0) --FUpdateCount;
    Changed();
}

void TNotifyPersistent::ChangedProc(const void* sender) {
    if (sender != this) Changed();
}

TNotifyEventList::THandle TNotifyEventList::Add(TNotifyEvent handler) {
    const THandle handle = FNextHandle++;
    FEntries.push_back({handle, std::move(handler)});
    return handle;
}

void TNotifyEventList::Remove(THandle handle) {
    auto it = std::find_if(FEntries.begin(), FEntries.end(),
                           [handle](const TEntry& e) { return e.Handle == handle; });
    if (it == FEntries.end()) return;
    if (FDelivering > 0) {
        // Erasing would shift the entries the running round still walks.
        it->Handler = nullptr;
    } else {
        FEntries.erase(it);
    }
}

std::size_t TNotifyEventList::Count() const noexcept {
    return static_cast<std::size_t>(std::count_if(FEntries.begin(), FEntries.end(),
                                                  [](const TEntry& e) { return bool(e.Handler); }));
}

void TNotifyEventList::ChangedProc(const void* sender) {
    ++FDelivering;
    const std::size_t n = FEntries.size();
    try {
        for (std::size_t i = 0; i < n; ++i) {
            // A copy: the handler may add subscribers, which can move the vector.
            TNotifyEvent handler = FEntries[i].Handler;
            if (handler) handler(sender);
        }
    } catch (...) {
        --FDelivering;
        throw;
    }
    if (--FDelivering == 0) {
        std::erase_if(FEntries, [](const TEntry& e) { return !e.Handler; });
    }
}

}  // namespace tazel
