// The program's one main window: menu bar, editor area and status bar.
#pragma once

#include <QMainWindow>

namespace tazel {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace tazel
