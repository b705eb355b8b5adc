// The local socket between a new start of the program and the running window.
#include "ui/handoff_server.h"

#include <unistd.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "ui/main_window.h"

namespace tazel {

QString HandoffPath(const std::string& programFolder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The display the window shows on: X11's, else Wayland's.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string display = x && *x ? std::string("x:") + x : wayland && *wayland ? std::string("w:") + wayland : "";
    return QFile::decodeName(QByteArray::fromStdString(
        HandoffSocketPath(runtime ? runtime : "", static_cast<unsigned>(::getuid()), display, programFolder)));
}

bool HandToRunningWindow(const QString& path, const THandoffRequest& request) {
    QLocalSocket socket;
    const QDeadlineTimer deadline(kHandoffTimeoutMs);
    socket.connectToServer(path);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
    THandoffRequest timed = request;
    timed.deadlineMs = QDateTime::currentMSecsSinceEpoch() + deadline.remainingTime();
    const std::string bytes = EncodeHandoff(timed);
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (socket.bytesToWrite() > 0) {
            if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
            continue;
        }
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
        answer += socket.readAll();
    }
    return answer.toStdString() == kHandoffAck;
}

HandoffServer::HandoffServer(MainWindow& window, QString path) : window_(window), path_(std::move(path)) {
    // Only this user may connect.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &HandoffServer::Accept);
}

HandoffServer::~HandoffServer() { server_.close(); }

bool HandoffServer::Listen() {
    if (server_.listen(path_)) return true;
    if (server_.serverError() != QAbstractSocket::AddressInUseError) return false;
    {
        QLocalSocket probe;
        probe.connectToServer(path_);
        if (probe.waitForConnected(kHandoffTimeoutMs / 4)) return false;
    }
    // No one listens there any more (a window that crashed): the socket is
    // taken over so that the next start finds this window.
    QLocalServer::removeServer(path_);
    return server_.listen(path_);
}

void HandoffServer::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        // A client that never finishes its request is dropped.
        QTimer::singleShot(kHandoffTimeoutMs * 2, socket, &QLocalSocket::disconnectFromServer);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            bool bad = false;
            std::optional<THandoffRequest> request =
                DecodeHandoff(std::string_view(received->constData(), static_cast<std::size_t>(received->size())), bad);
            if (bad) {
                socket->disconnectFromServer();
                return;
            }
            if (!request) return;
            // Read after its sender gave up (this window was stopped or
            // busy): the files are open in the sender's own window already.
            if (QDateTime::currentMSecsSinceEpoch() > request->deadlineMs) {
                socket->disconnectFromServer();
                return;
            }
            socket->write(kHandoffAck.data(), static_cast<qint64>(kHandoffAck.size()));
            socket->flush();
            socket->disconnectFromServer();
            // Opened after this event: a question about a file must not hold
            // the answer to the other program.
            QTimer::singleShot(0, &window_, [this, r = std::move(*request)] { window_.OpenHandedFiles(r.files, r.folder); });
        });
    }
}

}  // namespace tazel
