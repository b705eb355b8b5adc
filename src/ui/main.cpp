// Entry point of the desktop editor: `tazel [FILE]`.
#include <QApplication>

#include <string>
#include <vector>

#include "ui/main_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tazel"));
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    tazel::MainWindow window;
    window.Start();
    window.show();
    window.ShowDocument(args);
    return QApplication::exec();
}
