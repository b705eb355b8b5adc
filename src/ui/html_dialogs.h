// The Qt dialogs of the HTML tag menu: the text-style dialog (four pages of
// property fields) and the mail dialog. Each shows its form object's state
// and hands the controls back to it on OK; the forms keep the logic.
#pragma once

#include <QDialog>

#include <map>
#include <string>

#include "app/html/css_form.h"
#include "app/html/mail_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tazel {

class CssDialog : public QDialog {
public:
    CssDialog(TCssForm1& form, QWidget* parent = nullptr);
    TModalResult Execute();

    QTabWidget* Pages() const { return pages_; }
    QComboBox* SelectorBox1() const { return selector_; }
    QLineEdit* ClassNameEdit1() const { return className_; }
    QCheckBox* RetChkBox1() const { return ret_; }
    // A property's field (a QLineEdit or an editable QComboBox) or unit box
    // by its name, e.g. "FontSizeEdit1", "SizeBox1"; null when none.
    QWidget* Field(const std::string& name) const;
    QComboBox* UnitBox(const std::string& name) const;
    // The "色..." button of a colour field.
    QPushButton* ColorButton(const std::string& field) const;
    QPushButton* OkBtn1() const { return okBtn_; }
    QPushButton* CancelBtn1() const { return cancelBtn_; }

private:
    void Pull();
    TCssForm1& form_;
    QTabWidget* pages_;
    QComboBox* selector_;
    QLineEdit* className_;
    QCheckBox* ret_;
    std::map<std::string, QWidget*> fields_;
    std::map<std::string, QComboBox*> units_;
    std::map<std::string, QPushButton*> colorButtons_;
    QPushButton* okBtn_;
    QPushButton* cancelBtn_;
};

class MailDialog : public QDialog {
public:
    MailDialog(TMailForm1& form, QWidget* parent = nullptr);
    TModalResult Execute();

    QLineEdit* MailEdit1() const { return edit_; }
    QCheckBox* MailChkBox1() const { return check_; }
    QPushButton* OkBtn1() const { return okBtn_; }
    QPushButton* CancelBtn1() const { return cancelBtn_; }

private:
    TMailForm1& form_;
    QLineEdit* edit_;
    QCheckBox* check_;
    QPushButton* okBtn_;
    QPushButton* cancelBtn_;
};

}  // namespace tazel
