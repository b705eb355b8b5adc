// Change notification shared by the editor's option objects and the fountain's
// colours: an OnChange handler held back while updates are pending, and a list
// of subscribers for objects that many editors watch.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace tazel {

// A change handler receives the object that changed.
using TNotifyEvent = std::function<void(const void* sender)>;

class TNotifyPersistent {
public:
    TNotifyPersistent() = default;
    TNotifyPersistent(const TNotifyPersistent&) = delete;
    TNotifyPersistent& operator=(const TNotifyPersistent&) = delete;
    virtual ~TNotifyPersistent() = default;

    TNotifyEvent OnChange;

    // Calls OnChange unless an update is pending.
    virtual void Changed();
    virtual void BeginUpdate();
    // Closing the outermost update reports the changes made inside it once.
    virtual void EndUpdate();
    // Receiver for owned sub-objects: their changes count as ours.
    virtual void ChangedProc(const void* sender);

    int UpdateCount() const noexcept { return FUpdateCount; }

private:
    int FUpdateCount = 0;
};

// Subscribers of one object's changes. Handlers may subscribe or unsubscribe
// (themselves or others) while a notification is being delivered.
class TNotifyEventList {
public:
    using THandle = std::size_t;

    THandle Add(TNotifyEvent handler);
    void Remove(THandle handle);
    std::size_t Count() const noexcept;
    // Calls every subscriber that was present when the round started and is
    // still subscribed when its turn comes.
    void ChangedProc(const void* sender);

private:
    struct TEntry {
        THandle Handle;
        TNotifyEvent Handler;
    };
    std::vector<TEntry> FEntries;
    THandle FNextHandle = 1;
    int FDelivering = 0;
};

}  // namespace tazel
