// The live preview's browser engine, built as a module of its own that the
// pane loads on its first showing: Qt WebEngine, the handler of the preview's
// scheme (the page and a CSS file being edited from memory, the rest of the
// disk read only), and the page that sends links to the default browser and
// clicks back to the editor.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWebEngineView>

#include "ui/preview_engine.h"

// QtGui's own setter of the context every OpenGL context of the program
// shares with (what QtWebEngineQuick::initialize sets up before the
// application object exists).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace tazel {

namespace {

QByteArray SchemeName() { return QByteArray(kPreviewScheme.data(), static_cast<qsizetype>(kPreviewScheme.size())); }
// The scheme must be known before the engine starts; it is path-like as
// file: is, so relative addresses resolve against the page's folder, and its
// pages may load file: addresses as a file: page may.
// The engine reads the program's shared OpenGL context when it starts. The
// program does not make one at its own start (that would load the OpenGL
// libraries into every run); it is made here, the first time the engine is.
void ShareOpenGLContexts() {
    if (QOpenGLContext::globalShareContext()) return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext(qApp);
    context->create();
    qt_gl_set_global_share_context(context);
}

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

class WebEngine : public PreviewEngine {
public:
    explicit WebEngine(QWidget* parent) {
        RegisterScheme();
        ShareOpenGLContexts();
        // The engine's frames reach the window as images: with Qt Quick's
        // OpenGL the toolkit would make the whole window anew for OpenGL and
        // blend every repaint of the editor through it, slowing each key
        // press. Software also renders where there is no working GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // A profile of its own that keeps nothing on the disk: no cache, no
        // cookies, no downloads; the preview writes nowhere.
        profile_ = new QWebEngineProfile(parent);
        handler_ = new PreviewSchemeHandler(profile_);
        profile_->installUrlSchemeHandler(SchemeName(), handler_);
        QWebEngineScript click;
        click.setName(QStringLiteral("tazel-click"));
        click.setInjectionPoint(QWebEngineScript::DocumentCreation);
        click.setWorldId(QWebEngineScript::ApplicationWorld);
        click.setRunsOnSubFrames(false);
        click.setSourceCode(ClickScript());
        profile_->scripts()->insert(click);

        page_ = new PreviewPage(profile_, parent);
        page_->onLink = [this](const QUrl& url) {
            if (OnLink) OnLink(url);
        };
        page_->onClick = [this](const QString& tag, int ordinal) {
            if (OnClick) OnClick(tag, ordinal);
        };
        QWebEngineSettings* s = page_->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        // Every update is a navigation: the keyboard stays with the editor.
        s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);

        view_ = new QWebEngineView(parent);
        view_->setPage(page_);
        QObject::connect(page_, &QWebEnginePage::loadFinished, page_, [this](bool) {
            // The same page updated: back to where the reader was.
            if (shown_ && shown_->samePage && !keepScroll_.isNull())
                page_->runJavaScript(ScrollScript(keepScroll_), QWebEngineScript::ApplicationWorld);
            if (OnLoadFinished) OnLoadFinished();
        });
        QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, page_, [this] {
            // A page that took the renderer down must not stop later updates.
            if (OnLoadFinished) OnLoadFinished();
        });
    }

    ~WebEngine() override {
        // The page goes before its profile.
        delete view_;
        delete page_;
        delete profile_;
    }

    QWidget* Widget() override { return view_; }

    void Load(std::shared_ptr<const TPreviewPage> page) override {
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
            scroll.setSourceCode(ScrollScript(keepScroll_));
            scripts.insert(scroll);
        }
        shown_ = page;
        handler_->page = page;
        page_->setUrl(page->address.empty()
                          ? QUrl(QStringLiteral("about:blank"))
                          : QUrl(QString::fromUtf8(page->address.data(), static_cast<qsizetype>(page->address.size()))));
    }

    void ScrollToElement(const QString& tag, int ordinal) override {
        page_->runJavaScript(QStringLiteral("(function () {"
                                            "  var el = document.getElementsByTagName('%1')[%2];"
                                            "  if (el && el.getClientRects().length) el.scrollIntoView({block: 'start'});"
                                            "})();")
                                 .arg(tag)
                                 .arg(ordinal),
                             QWebEngineScript::ApplicationWorld);
    }

private:
    static QString ScrollScript(QPointF at) {
        return QStringLiteral("window.scrollTo(%1, %2);").arg(at.x()).arg(at.y());
    }

    QWebEngineProfile* profile_ = nullptr;
    PreviewSchemeHandler* handler_ = nullptr;
    PreviewPage* page_ = nullptr;
    QWebEngineView* view_ = nullptr;
    std::shared_ptr<const TPreviewPage> shown_;
    QPointF keepScroll_;
};

}  // namespace tazel

extern "C" Q_DECL_EXPORT tazel::PreviewEngine* TazelCreatePreviewEngine(QWidget* parent) {
    return new tazel::WebEngine(parent);
}
