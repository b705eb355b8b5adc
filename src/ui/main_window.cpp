// The main window. For now it carries the title of an untitled document; the
// menus, editor and status bar are rendered from the application core.
#include "ui/main_window.h"

#include <QStatusBar>

namespace tazel {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("新規作成 - Tazel"));
    resize(800, 600);
    statusBar();
}

}  // namespace tazel
