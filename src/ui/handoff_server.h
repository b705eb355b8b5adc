// Files handed from one start of the program to the window already running
// (see app/file/handoff.h): the sending side, and the window's local server.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <string>

#include "app/file/handoff.h"

namespace tazel {

class MainWindow;

// The socket path for this user, display and program folder.
QString HandoffPath(const std::string& programFolder);

// Sends the request to the window listening at `path`; true when that window
// acknowledged it within kHandoffTimeoutMs (it then opens the files).
bool HandToRunningWindow(const QString& path, const THandoffRequest& request);

class HandoffServer : public QObject {
    Q_OBJECT
public:
    HandoffServer(MainWindow& window, QString path);
    ~HandoffServer() override;
    // Starts listening. A socket left behind by a window that is gone is
    // taken over; one that a window still listens on is left to it (this
    // window then takes no files from later starts).
    bool Listen();

private:
    void Accept();

    MainWindow& window_;
    QString path_;
    QLocalServer server_;
};

}  // namespace tazel
