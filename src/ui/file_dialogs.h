// The open and save dialogs with the code-choice strip: Qt's own (non-native)
// file dialog with a row of labels and drop-down lists added below its
// controls, bound to the toolkit-free forms.
#pragma once

#include <QFileDialog>
#include <QStringList>

#include <string_view>

#include "app/file/file_dialog_forms.h"

class QComboBox;

namespace tazel {

// "caption|patterns|caption|patterns" -> Qt name filters. Patterns match
// without regard to case, as they do on the system the filters were written
// for, and "*.*" means every file.
QStringList NameFiltersFromFilter(std::string_view filter);

class TOpenDialogEx : public QFileDialog {
    Q_OBJECT
public:
    explicit TOpenDialogEx(QWidget* parent = nullptr);
    void SetFilter(std::string_view filter);
    // Shows the dialog; true when a file was chosen.
    bool Execute();
    int CCindex() const { return form_.CCindex; }
    QComboBox* CodeCombo() const { return code_; }

private:
    TOpenDialogExForm form_;
    QComboBox* code_ = nullptr;
};

class TSaveDialogEx : public QFileDialog {
    Q_OBJECT
public:
    explicit TSaveDialogEx(QWidget* parent = nullptr);
    void SetFilter(std::string_view filter);
    // Starts at the given code and line-end entries.
    bool Execute(int code = 0, int ret = 0);
    int CCindex() const { return form_.CCindex; }
    int RCindex() const { return form_.RCindex; }
    QComboBox* CodeCombo() const { return code_; }
    QComboBox* ReturnCombo() const { return return_; }

private:
    TSaveDialogExForm form_;
    QComboBox* code_ = nullptr;
    QComboBox* return_ = nullptr;
};

}  // namespace tazel
