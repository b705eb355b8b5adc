// The live preview pane: Qt WebEngine, its scheme handler and the page that
// sends links to the default browser and clicks back to the editor.
#include "ui/preview_pane.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "app/edit/preview_commands.h"

namespace tazel {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QByteArray SchemeName() { return QByteArray(kPreviewScheme.data(), static_cast<qsizetype>(kPreviewScheme.size())); }

// The scheme must be known before the engine starts; it is path-like as
// file: is, so relative addresses resolve against the page's folder, and its
// pages may load file: addresses as a file: page may.
void RegisterScheme() {
    static bool done = false;
    if (done) return;
    done = true;
    QWebEngineUrlScheme scheme(SchemeName());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// A page's bytes handed out without a copy: the buffer keeps them alive.
class SharedBuffer : public QBuffer {
public:
    SharedBuffer(std::shared_ptr<const std::string> bytes, QObject* parent) : QBuffer(parent), bytes_(std::move(bytes)) {
        setData(QByteArray::fromRawData(bytes_->data(), static_cast<qsizetype>(bytes_->size())));
        open(QIODevice::ReadOnly);
    }

private:
    std::shared_ptr<const std::string> bytes_;
};

// Sent on the console by the click script, with a word no page can guess.
const QString& ClickMarker() {
    static const QString marker =
        QStringLiteral("tazel-preview-click-") + QString::number(QRandomGenerator::system()->generate64(), 36) + ' ';
    return marker;
}

// Runs apart from the page's own scripts (which cannot see or remove it):
// a click reports the element's name and its place among the elements of
// that name.
QString ClickScript() {
    return QStringLiteral(
               "document.addEventListener('click', function (e) {"
               "  var el = e.target;"
               "  if (el && el.nodeType !== 1) el = el.parentElement;"
               "  if (!el || !el.localName) return;"
               "  var tag = el.localName.toLowerCase();"
               "  var i = Array.prototype.indexOf.call(document.getElementsByTagName(tag), el);"
               "  if (i >= 0) console.log('%1' + tag + ' ' + i);"
               "}, true);")
        .arg(ClickMarker());
}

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
    if (url.scheme().toUtf8() == SchemeName()) {
        std::string address = FileAddress(QFile::encodeName(url.path(QUrl::FullyDecoded)).toStdString());
        if (url.hasFragment()) address += "#" + url.fragment(QUrl::FullyEncoded).toStdString();
        return address;
    }
    return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

// Serves the preview's scheme.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    std::shared_ptr<const TPreviewPage> page;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = QDir::cleanPath(job->requestUrl().path(QUrl::FullyDecoded));
        const std::string key = QFile::encodeName(path).toStdString();
        if (page) {
            auto it = page->resources.find(key);
            if (it != page->resources.end()) {
                job->reply(QByteArray::fromStdString(it->second.contentType), new SharedBuffer(it->second.bytes, job));
                return;
            }
        }
        // Anything else comes from the disk as a file: page would get it,
        // read only; folders and what cannot be read are not found.
        const QFileInfo info(path);
        auto* file = new QFile(path, job);
        if (!info.isFile() || !file->open(QIODevice::ReadOnly)) {
            delete file;
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        static const QMimeDatabase mimes;
        const QByteArray type = mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension).name().toUtf8();
        job->reply(type, file);
    }
};

// The engine's page: links leave for the default browser, clicks come back.
class PreviewPage : public QWebEnginePage {
public:
    PreviewPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
    std::function<void(const QUrl&)> onLink;
    std::function<void(const QString& tag, int ordinal)> onClick;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!isMainFrame || (type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted)) return true;
        // A jump inside the page stays in the pane.
        if (url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment)) return true;
        if (onLink) onLink(url);
        return false;
    }

    // A link that opens a window (target="_blank", window.open) goes to the
    // default browser as well: the new page only catches its address.
    QWebEnginePage* createWindow(WebWindowType) override {
        auto* catcher = new PreviewPage(profile(), this);
        catcher->onLink = onLink;
        connect(catcher, &QWebEnginePage::urlChanged, catcher, [catcher](const QUrl& url) {
            if (url.isEmpty()) return;
            if (catcher->onLink) catcher->onLink(url);
            catcher->deleteLater();
        });
        return catcher;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override {
        if (!message.startsWith(ClickMarker()) || !onClick) return;
        const QStringList parts = message.mid(ClickMarker().size()).split(' ');
        bool ok = false;
        const int ordinal = parts.size() == 2 ? parts[1].toInt(&ok) : -1;
        if (ok) onClick(parts[0], ordinal);
    }
};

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
    // The page goes before its profile.
    delete view_;
    view_ = nullptr;
    delete page_;
    page_ = nullptr;
    delete profile_;
    profile_ = nullptr;
    handler_ = nullptr;
}

void PreviewPane::StartEngine() {
    if (view_) return;
    RegisterScheme();
    // A profile of its own that keeps nothing on the disk: no cache, no
    // cookies, no downloads; the preview writes nowhere.
    profile_ = new QWebEngineProfile(this);
    handler_ = new PreviewSchemeHandler(profile_);
    profile_->installUrlSchemeHandler(SchemeName(), handler_);
    QWebEngineScript click;
    click.setName(QStringLiteral("tazel-click"));
    click.setInjectionPoint(QWebEngineScript::DocumentCreation);
    click.setWorldId(QWebEngineScript::ApplicationWorld);
    click.setRunsOnSubFrames(false);
    click.setSourceCode(ClickScript());
    profile_->scripts()->insert(click);

    page_ = new PreviewPage(profile_, this);
    page_->onLink = [this](const QUrl& url) {
        if (OnOpenAddress) OnOpenAddress(ExternalAddress(url));
    };
    page_->onClick = [this](const QString& tag, int ordinal) {
        if (live_) live_->ElementClicked(tag.toStdString(), ordinal);
    };
    QWebEngineSettings* s = page_->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // Every update is a navigation: the keyboard stays with the editor.
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);

    view_ = new QWebEngineView(this);
    view_->setPage(page_);
    layout()->addWidget(view_);
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool) {
        ++loadsFinished_;
        // The same page updated: back to where the reader was.
        if (shown_ && shown_->samePage && !keepScroll_.isNull())
            page_->runJavaScript(QStringLiteral("window.scrollTo(%1, %2);").arg(keepScroll_.x()).arg(keepScroll_.y()),
                                 QWebEngineScript::ApplicationWorld);
        if (live_) live_->LoadFinished();
    });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
        // A page that took the renderer down must not stop later updates.
        if (live_) live_->LoadFinished();
    });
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
    if (!view_) StartEngine();
    keepScroll_ = page->samePage ? page_->scrollPosition() : QPointF();
    // The scroll position also comes back as soon as the new page's
    // document is there, before its images arrive.
    QWebEngineScriptCollection& scripts = page_->scripts();
    for (const QWebEngineScript& old : scripts.find(QStringLiteral("tazel-scroll"))) scripts.remove(old);
    if (!keepScroll_.isNull()) {
        QWebEngineScript scroll;
        scroll.setName(QStringLiteral("tazel-scroll"));
        scroll.setInjectionPoint(QWebEngineScript::DocumentReady);
        scroll.setWorldId(QWebEngineScript::ApplicationWorld);
        scroll.setRunsOnSubFrames(false);
        scroll.setSourceCode(QStringLiteral("window.scrollTo(%1, %2);").arg(keepScroll_.x()).arg(keepScroll_.y()));
        scripts.insert(scroll);
    }
    shown_ = page;
    handler_->page = page;
    page_->setUrl(page->address.empty() ? QUrl(QStringLiteral("about:blank")) : QUrl(Q(page->address)));
}

void PreviewPane::ScrollToElement(std::string_view tag, int ordinal) {
    if (!page_ || !IsPlainTagName(tag)) return;
    page_->runJavaScript(QStringLiteral("(function () {"
                                        "  var el = document.getElementsByTagName('%1')[%2];"
                                        "  if (el && el.getClientRects().length) el.scrollIntoView({block: 'start'});"
                                        "})();")
                             .arg(Q(tag))
                             .arg(ordinal),
                         QWebEngineScript::ApplicationWorld);
}

void PreviewPane::StartTimer(int ms) { timer_.start(ms); }

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) width_ = event->size().width();
}

}  // namespace tazel
