// The Qt dialogs of the Search menu: Find, Replace, the comment finder and
// go-to-line. Each shows its form object's state and forwards clicks to its
// handlers; the forms keep the logic. Registered with the form dialogs under
// the forms' names.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include "app/search/com_find_form.h"
#include "app/search/find_form.h"
#include "app/search/go_line_form.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tazel {

// The four option boxes of Find and Replace.
struct TSearchBoxWidgets {
    // Null until OptionGroup creates the boxes and stores them here.
    QCheckBox* RegExpBox = nullptr;
    QCheckBox* FuzzyBox = nullptr;
    QCheckBox* MatchCaseBox = nullptr;
    QCheckBox* WordBox = nullptr;
};

// Shows a TFindForm1's text, history, options and direction, and writes them back into the form
// before its find handler runs.
class FindDialog : public QDialog {
public:
    FindDialog(TFindForm1& form, QWidget* parent = nullptr);
    // Runs modally; mrOk after "検索", else mrCancel.
    TModalResult Execute();

    // The accessors return the widgets built in the constructor and are named after the form's
    // components. They are valid only while the dialog exists.
    QComboBox* FindComboBox1() const { return findBox_; }
    const TSearchBoxWidgets& Boxes() const { return boxes_; }
    QRadioButton* UpButton() const { return up_; }
    QRadioButton* DownButton() const { return down_; }
    QPushButton* FindBtn1() const { return findBtn_; }
    QPushButton* CancelBtn1() const { return cancelBtn_; }
    QPushButton* FindClearBtn1() const { return clearBtn_; }
    QPushButton* HelpBtn1() const { return helpBtn_; }

private:
    // Copies the widget state into form_.
    void Pull();
    // Borrowed form; it must outlive the dialog.
    TFindForm1& form_;
    QComboBox* findBox_;
    TSearchBoxWidgets boxes_;
    QRadioButton* up_;
    QRadioButton* down_;
    QPushButton* findBtn_;
    QPushButton* cancelBtn_;
    QPushButton* clearBtn_;
    QPushButton* helpBtn_;
};

// Like FindDialog, with a replace history box and an escape-sequence box that sits in the options
// group as a fifth box.
class ReplaceDialog : public QDialog {
public:
    ReplaceDialog(TReplaceForm1& form, QWidget* parent = nullptr);
    TModalResult Execute();

    QComboBox* FindComboBox2() const { return findBox_; }
    QComboBox* RepComboBox1() const { return repBox_; }
    const TSearchBoxWidgets& Boxes() const { return boxes_; }
    QCheckBox* EscapeBox1() const { return escapeBox_; }
    QRadioButton* UpButton() const { return up_; }
    QRadioButton* DownButton() const { return down_; }
    QPushButton* ReplaceBtn1() const { return replaceBtn_; }
    QPushButton* ReplaceAllBtn1() const { return replaceAllBtn_; }
    QPushButton* CancelBtn1() const { return cancelBtn_; }
    QPushButton* RepClearBtn1() const { return clearBtn_; }
    QPushButton* HelpBtn1() const { return helpBtn_; }

private:
    // Copies both texts, the options, the escape box and the direction into form_.
    void Pull();
    // Shared by Replace (false) and Replace All (true): pulls the fields, runs the matching
    // handler and closes if it completes.
    void Accept(bool all);
    TReplaceForm1& form_;
    QComboBox* findBox_;
    QComboBox* repBox_;
    TSearchBoxWidgets boxes_;
    QCheckBox* escapeBox_;
    QRadioButton* up_;
    QRadioButton* down_;
    QPushButton* replaceBtn_;
    QPushButton* replaceAllBtn_;
    QPushButton* cancelBtn_;
    QPushButton* clearBtn_;
    QPushButton* helpBtn_;
};

// Lists the form's found comments with a read-only memo of the current one. Jumping and the
// close-on-jump box go through the form's handlers.
class ComFindDialog : public QDialog {
public:
    ComFindDialog(TComFindForm1& form, QWidget* parent = nullptr);
    TModalResult Execute();

    QListWidget* ComListBox1() const { return list_; }
    QPlainTextEdit* Memo1() const { return memo_; }
    QCheckBox* WinClsBox1() const { return winClsBox_; }
    QPushButton* JumpBtn1() const { return jumpBtn_; }
    QPushButton* CancelBtn1() const { return cancelBtn_; }

    // Stores the dialog's position in the form before closing, however it closes.
    void done(int result) override;

private:
    TComFindForm1& form_;
    QListWidget* list_;
    QPlainTextEdit* memo_;
    QCheckBox* winClsBox_;
    QPushButton* jumpBtn_;
    QPushButton* cancelBtn_;
};

// GoLineEdit1: digits and backspace from the keyboard, no input method.
class DigitLineEdit : public QLineEdit {
public:
    // Switches off input method support.
    explicit DigitLineEdit(QWidget* parent = nullptr);

protected:
    // Passes keys that type nothing and the dialog's Enter, Escape and Tab keys. Typed characters
    // pass only when TGoLineForm1::AcceptsKey allows them.
    void keyPressEvent(QKeyEvent* event) override;
};

// Edits the form's line text and closes when GoBtn1Click returns mrOk.
class GoLineDialog : public QDialog {
public:
    GoLineDialog(TGoLineForm1& form, QWidget* parent = nullptr);
    TModalResult Execute();

    QLineEdit* GoLineEdit1() const { return edit_; }
    QPushButton* GoBtn1() const { return goBtn_; }
    QPushButton* CancelBtn1() const { return cancelBtn_; }

private:
    // Borrowed form; it must outlive the dialog.
    TGoLineForm1& form_;
    DigitLineEdit* edit_;
    QPushButton* goBtn_;
    QPushButton* cancelBtn_;
};

}  // namespace tazel
