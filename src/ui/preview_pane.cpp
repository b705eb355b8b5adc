// The live preview pane: the debounce timer, the module with the browser
// engine loaded on the first showing, links to the default browser and clicks
// back to the editor.
#include "ui/preview_pane.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QPointer>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "app/edit/preview_commands.h"
#include "ui/preview_engine.h"

#ifndef TAZEL_PREVIEW_MODULE_DIR
#define TAZEL_PREVIEW_MODULE_DIR "."
#endif

namespace tazel {

namespace {

// Only names the element map makes: letters, digits and a few marks.
bool IsPlainTagName(std::string_view tag) {
    if (tag.empty()) return false;
    for (char c : tag)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.'))
            return false;
    return true;
}

// What the default browser gets for an address of the pane: a page's own
// file for the preview's scheme, the address as it is otherwise.
std::string ExternalAddress(const QUrl& url) {
    if (url.scheme().toStdString() == kPreviewScheme) {
        std::string address = FileAddress(QFile::encodeName(url.path(QUrl::FullyDecoded)).toStdString());
        if (url.hasFragment()) address += "#" + url.fragment(QUrl::FullyEncoded).toStdString();
        return address;
    }
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// The engine's module: beside the program in a build tree, in the program's
// library folder when installed.
TazelCreatePreviewEngineFn LoadEngineModule(QString& error) {
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString& dir : {programDir, programDir + QStringLiteral("/" TAZEL_PREVIEW_MODULE_DIR)}) {
        QLibrary module(dir + QStringLiteral("/libtazel_preview.so"));
        if (!QFile::exists(module.fileName())) continue;
        if (auto create = reinterpret_cast<TazelCreatePreviewEngineFn>(module.resolve("TazelCreatePreviewEngine")))
            return create;
        error = module.errorString();
        return nullptr;
    }
    error = QStringLiteral("libtazel_preview.so");
    return nullptr;
}

}  // namespace

PreviewPane::PreviewPane(TLivePreview& live, QWidget* parent) : QWidget(parent), live_(&live) {
    setObjectName(QStringLiteral("PreviewPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (live_) live_->TimerFired();
    });
}

PreviewPane::~PreviewPane() { Shutdown(); }

void PreviewPane::Shutdown() {
    live_ = nullptr;
    timer_.stop();
    engine_.reset();
}

QWidget* PreviewPane::View() const { return engine_ ? engine_->Widget() : nullptr; }

void PreviewPane::StartEngine() {
    if (engine_ || failed_) return;
    QString error;
    const TazelCreatePreviewEngineFn create = LoadEngineModule(error);
    if (!create) {
        failed_ = true;
        auto* note = new QLabel(QStringLiteral("プレビューのモジュールを読み込めませんでした。\n") + error, this);
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignCenter);
        layout()->addWidget(note);
        return;
    }
    engine_.reset(create(this));
    engine_->OnLoadFinished = [this] {
        ++loadsFinished_;
        if (live_) live_->LoadFinished();
    };
    engine_->OnLink = [this](const QUrl& url) {
        if (OnOpenAddress) OnOpenAddress(ExternalAddress(url));
    };
    engine_->OnClick = [this](const QString& tag, int ordinal) {
        if (live_) live_->ElementClicked(tag.toStdString(), ordinal);
    };
    layout()->addWidget(engine_->Widget());
}

void PreviewPane::SetPaneVisible(bool visible) {
    const QPointer<QWidget> focus = QApplication::focusWidget();
    if (visible) StartEngine();
    setVisible(visible);
    if (visible && !shownOnce_) {
        shownOnce_ = true;
        if (OnFirstShow) OnFirstShow();
        // The engine draws through OpenGL: the toolkit makes the window anew
        // for it the first time, and the new window has to be given the
        // keyboard again (a window manager may do it, a bare X server does not).
        QTimer::singleShot(0, this, [this, focus] {
            window()->activateWindow();
            if (focus) focus->setFocus(Qt::OtherFocusReason);
        });
    }
}

void PreviewPane::LoadPage(std::shared_ptr<const TPreviewPage> page) {
    StartEngine();
    if (engine_) {
        engine_->Load(std::move(page));
    } else if (live_) {
        // Nothing renders it: the next change may come.
        live_->LoadFinished();
    }
}

void PreviewPane::ScrollToElement(std::string_view tag, int ordinal) {
    if (engine_ && IsPlainTagName(tag))
        engine_->ScrollToElement(QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size())), ordinal);
}

void PreviewPane::StartTimer(int ms) { timer_.start(ms); }

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) width_ = event->size().width();
}

}  // namespace tazel
