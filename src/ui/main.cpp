// Entry point of the desktop editor: `tazel [FILE]`.
#include <QApplication>

#include "ui/main_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tazel"));
    tazel::MainWindow window;
    window.show();
    return QApplication::exec();
}
