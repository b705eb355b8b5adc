// Entry point of the desktop editor: `tazel [--new-window] [FILE...]`,
// `tazel --help`, `tazel --version`. Files named while a window of the same
// user, display and settings folder runs are handed to that window.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/program_folder.h"
#include "ui/handoff_server.h"
#include "ui/main_window.h"

#ifndef TAZEL_VERSION
#define TAZEL_VERSION "0"
#endif

namespace {

// Answered before the toolkit starts, so they work without a display.
bool AnswerQuery(int argc, char* argv[], int& status) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("tazel %s\n", TAZEL_VERSION);
    } else if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::printf("使い方: tazel [--new-window] [ファイル...]\n"
                    "        tazel --help | --version\n"
                    "日本語向けの HTML エディタ。ファイルを指定するとそのファイルを開く"
                    "(文字コードは自動判定)。\n"
                    "すでに開いているウィンドウがあれば、ファイルはそのウィンドウのタブで開く。\n"
                    "--new-window: 新しいウィンドウで開く。\n"
                    "設定ファイル・キーワードファイル・マクロはプログラムフォルダに置く:\n"
                    "環境変数 TAZEL_HOME、なければ $XDG_CONFIG_HOME/tazel (既定 ~/.config/tazel)。\n"
                    "詳しくは man tazel を参照。\n");
    } else {
        return false;
    }
    status = std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    int status = 0;
    if (AnswerQuery(argc, argv, status)) return status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tazel"));
    QApplication::setApplicationVersion(QStringLiteral(TAZEL_VERSION));
    // The desktop entry's name: the desktop groups the window under its entry
    // (with X11 by the window class "Tazel", the entry's StartupWMClass).
    QApplication::setDesktopFileName(QStringLiteral("org.tazel.Tazel"));
    // The installed theme's icon, else the copy built into the program.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.tazel.Tazel"), QIcon(QStringLiteral(":/icons/org.tazel.Tazel.svg"))));
    // Every text the user sees is Japanese, also in Qt's own dialogs (file,
    // colour, folder), whatever the locale; without the translation file
    // they stay in English.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    std::vector<std::string> args;
    bool newWindow = false;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--new-window") {
            newWindow = true;
        } else {
            args.push_back(arg);
        }
    }
    const QString handoffPath = tazel::HandoffPath(tazel::ProgramFolder());
    if (!newWindow && !args.empty()) {
        char cwd[4096];
        tazel::THandoffRequest request{::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(), args};
        if (tazel::HandToRunningWindow(handoffPath, request)) return 0;
    }
    tazel::MainWindow window;
    window.Start();
    window.show();
    // Listening before the files are read: a start meanwhile finds this
    // window (its files wait until the window is free).
    tazel::HandoffServer handoff(window, handoffPath);
    handoff.Listen();
    window.ShowDocument(args);
    return QApplication::exec();
}
