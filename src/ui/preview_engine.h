// The border between the preview pane and the browser engine. Qt WebEngine
// is a large library: the program does not link it, so that starting the
// editor costs nothing for it. The engine lives in a module of its own
// (tazel_preview) that the pane loads the first time it is shown; the module
// makes its engine through TazelCreatePreviewEngine.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/edit/live_preview.h"

namespace tazel {

class PreviewEngine {
public:
    virtual ~PreviewEngine() = default;
    // The engine's view, to be put in the pane.
    virtual QWidget* Widget() = 0;
    // Shows the page (a blank one for an empty address); keepScroll: the
    // same page, updated, stays where the reader was.
    virtual void Load(std::shared_ptr<const TPreviewPage> page) = 0;
    // Scrolls the `ordinal`-th element named `tag` into view (a plain name).
    virtual void ScrollToElement(const QString& tag, int ordinal) = 0;

    // The engine is done with a page (or its renderer ended).
    std::function<void()> OnLoadFinished;
    // A link clicked in the page, as an address (the preview's scheme or
    // any other).
    std::function<void(const QUrl&)> OnLink;
    // A click on an element: its name and place among those of that name.
    std::function<void(const QString& tag, int ordinal)> OnClick;
};

}  // namespace tazel

// The module's one entry point: an engine whose widget has `parent`.
extern "C" {
using TazelCreatePreviewEngineFn = tazel::PreviewEngine* (*)(QWidget* parent);
}
