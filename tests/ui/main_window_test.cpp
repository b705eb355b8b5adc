// The main window starts with the untitled caption and closes cleanly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "ui/main_window.h"

namespace {

TEST(MainWindow, StartsUntitledAndQuits) {
    tazel::MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("新規作成 - Tazel"));
    QTimer::singleShot(0, &window, &QWidget::close);
    QTimer::singleShot(10, qApp, &QCoreApplication::quit);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
