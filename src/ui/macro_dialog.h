// MacroDialog: the macro list dialog in Qt. It shows the rows of its
// TMacroForm1, keeps the selection in the form, enables the file buttons
// while a row is selected and closes through the form's button handlers.
#pragma once

#include <QDialog>

#include "app/macro/macro_form.h"

class QPushButton;
class QTreeWidget;

namespace tazel {

class MacroDialog : public QDialog {
public:
    MacroDialog(TMacroForm1& form, QWidget* parent = nullptr);

    // How the form's buttons closed the dialog.
    TModalResult Result() const noexcept { return result_; }

    QTreeWidget* MacroListView1() const { return list_; }
    QPushButton* EditBtn1() const { return editBtn_; }
    QPushButton* RunBtn1() const { return runBtn_; }
    QPushButton* OKBtn1() const { return okBtn_; }
    QPushButton* CancelBtn1() const { return cancelBtn_; }
    QPushButton* HelpBtn1() const { return helpBtn_; }

protected:
    void reject() override;

private:
    void SelectionChanged();
    void Finish(TModalResult result);

    TMacroForm1& form_;
    TModalResult result_ = TModalResult::mrCancel;
    QTreeWidget* list_;
    QPushButton* editBtn_;
    QPushButton* runBtn_;
    QPushButton* okBtn_;
    QPushButton* cancelBtn_;
    QPushButton* helpBtn_;
};

}  // namespace tazel
