// The Qt dialog of the macro list and its registration under the form's name.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/form_dialogs.h"
#include "ui/macro_dialog.h"

namespace tazel {

namespace {
// U reads UTF-8 captions. FromPath decodes file names with the local 8-bit encoding, because they
// are the file system's bytes, while descriptions are read as UTF-8 strings.
QString U(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
QString FromPath(const std::string& s) { return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

MacroDialog::MacroDialog(TMacroForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(U(TMacroForm1::kCaption));

    list_ = new QTreeWidget(this);
    list_->setColumnCount(2);
    list_->setHeaderLabels({U(TMacroForm1::kFileColumn), U(TMacroForm1::kDescriptionColumn)});
    list_->setColumnWidth(0, TMacroForm1::kFileColumnWidth);
    list_->setColumnWidth(1, TMacroForm1::kDescriptionColumnWidth);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformRowHeights(true);
    // The extra 8 pixels leave room beyond the two column widths.
    list_->setMinimumWidth(TMacroForm1::kFileColumnWidth + TMacroForm1::kDescriptionColumnWidth + 8);
    // Rows are added in the form's order, so a top-level item's index equals the form's row index.
    // SetItemIndex and ListDblClick both rely on this.
    for (const TMacroListRow& row : form_.Rows()) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, FromPath(row.FileName));
        item->setText(1, QString::fromStdString(row.Description));
    }

    editBtn_ = new QPushButton(U(TMacroForm1::kEditCaption), this);
    runBtn_ = new QPushButton(U(TMacroForm1::kRunCaption), this);
    okBtn_ = new QPushButton(U(TMacroForm1::kOkCaption), this);
    okBtn_->setDefault(true);
    cancelBtn_ = new QPushButton(U(TMacroForm1::kCancelCaption), this);
    helpBtn_ = new QPushButton(U(TMacroForm1::kHelpCaption), this);
    helpBtn_->setObjectName(QStringLiteral("HelpBtn1"));  // F1 presses it

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {editBtn_, runBtn_, okBtn_, cancelBtn_, helpBtn_}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog

    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    // The double-clicked row's index goes to the form, and Finish closes the dialog only if the
    // form answers something other than mrNone.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        Finish(form_.ListDblClick(list_->indexOfTopLevelItem(item)));
    });
    connect(editBtn_, &QPushButton::clicked, this, [this] { Finish(form_.EditBtnClick()); });
    connect(runBtn_, &QPushButton::clicked, this, [this] { Finish(form_.RunBtnClick()); });
    connect(okBtn_, &QPushButton::clicked, this, [this] { Finish(form_.OkBtnClick()); });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { Finish(form_.CancelBtnClick()); });
    connect(helpBtn_, &QPushButton::clicked, this, [this] { Finish(form_.HelpBtnClick()); });

    // Without a parent the dialog keeps its default position; with one, it opens at kOffset from
    // the top-left corner of the parent's window frame.
    if (parent) {
        const QPoint corner = parent->window()->frameGeometry().topLeft();
        move(corner + QPoint(TMacroForm1::kOffset, TMacroForm1::kOffset));
    }
    // Run once at the start with nothing selected (index -1), so the Edit, Run and OK buttons
    // start in the state the form gives for no selection.
    SelectionChanged();
}

void MacroDialog::SelectionChanged() {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // An empty selection is passed to the form as index -1.
    form_.SetItemIndex(selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front()));
    const bool on = form_.FileButtonsEnabled();
    editBtn_->setEnabled(on);
    runBtn_->setEnabled(on);
    okBtn_->setEnabled(on);
}

// mrOk accepts the dialog and any other result rejects it. result_ keeps the form's exact answer,
// for example mrCancel or one of the other results, for Result().
void MacroDialog::Finish(TModalResult result) {
    if (result == TModalResult::mrNone) return;  // a button with nothing to act on
    result_ = result;
    done(result == TModalResult::mrOk ? QDialog::Accepted : QDialog::Rejected);
}

// QDialog::done does not call reject(), so Finish never reaches this override. Only Escape and the
// close box do: the form's cancel handler runs with its answer ignored, and the result is always
// mrCancel.
void MacroDialog::reject() {
    // Escape and the close box are the cancel button.
    form_.CancelBtnClick();
    result_ = TModalResult::mrCancel;
    QDialog::reject();
}

void RegisterMacroDialogs() {
    RegisterFormDialog(std::string(TMacroForm1::kFormName), [](TModalForm& form, QWidget* parent) {
        // dynamic_cast to a reference throws std::bad_cast if the form is not a TMacroForm1. The
        // caller gets Result(), not the code that exec() returns.
        MacroDialog dialog(dynamic_cast<TMacroForm1&>(form), parent);
        dialog.exec();
        return dialog.Result();
    });
}

}  // namespace tazel
