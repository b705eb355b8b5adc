// Entry point of the desktop editor: `tazel [FILE]`.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <string>
#include <vector>

#include "ui/main_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tazel"));
    // Every text the user sees is Japanese, also in Qt's own dialogs (file,
    // colour, folder), whatever the locale; without the translation file
    // they stay in English.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    tazel::MainWindow window;
    window.Start();
    window.show();
    window.ShowDocument(args);
    return QApplication::exec();
}
