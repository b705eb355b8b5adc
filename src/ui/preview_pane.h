// The live preview pane beside the editor: it renders what TLivePreview
// hands it through Qt WebEngine. The engine's module (and with it the engine's
// libraries and processes) is loaded the first time the pane is shown, never
// before. Pages are served through the preview's own scheme: the page and a
// CSS file being edited from memory, everything else from the disk, read only.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "app/edit/live_preview.h"

namespace tazel {

class PreviewEngine;

class PreviewPane : public QWidget, public TPreviewView {
    Q_OBJECT
public:
    PreviewPane(TLivePreview& live, QWidget* parent = nullptr);
    ~PreviewPane() override;

    // TPreviewView
    void SetPaneVisible(bool visible) override;
    void LoadPage(std::shared_ptr<const TPreviewPage> page) override;
    void ScrollToElement(std::string_view tag, int ordinal) override;
    void StartTimer(int ms) override;
    int PaneWidth() const override { return width_; }

    // The engine's view; null until the pane is first shown.
    QWidget* View() const;
    // Pages handed to the engine and loads it has finished (for tests).
    int LoadsFinished() const { return loadsFinished_; }
    // Ends the engine before the logic it reports to goes.
    void Shutdown();

    // A link clicked in the pane: the address the default browser should open.
    std::function<void(const std::string&)> OnOpenAddress;
    // The pane's first showing, when the window gives it its width.
    std::function<void()> OnFirstShow;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void StartEngine();

    TLivePreview* live_;
    QTimer timer_;
    std::unique_ptr<PreviewEngine> engine_;
    bool failed_ = false;  // the module could not be loaded
    int width_ = 0;
    int loadsFinished_ = 0;
    bool shownOnce_ = false;
};

}  // namespace tazel
