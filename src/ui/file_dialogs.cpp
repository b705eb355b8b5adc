// Open and save dialogs with the code-choice strip.
#include "ui/file_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace tazel {

namespace {

// Converts a UTF-8 view using its explicit size, so the view needs no terminating null.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Adds a label and a combo box filled with the list's items, with the first item selected; callers
// keep the combo to set and read its index.
QComboBox* AddList(QHBoxLayout* row, const TChoiceList& list, QWidget* owner) {
    row->addWidget(new QLabel(Q(list.label), owner));
    auto* combo = new QComboBox(owner);
    for (const std::string& item : list.items) combo->addItem(Q(item));
    combo->setCurrentIndex(0);
    row->addWidget(combo);
    return combo;
}

// The strip goes below the dialog's own controls, across its width.
QHBoxLayout* AddStrip(QFileDialog* dialog) {
    auto* strip = new QWidget(dialog);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    // In a grid layout the strip takes a new bottom row spanning every column; other layouts
    // append it; with no layout it is parented but not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(strip, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog->layout())
        dialog->layout()->addWidget(strip);
    return row;
}

}  // namespace

// Reads label|patterns pairs and drops a trailing label that has no patterns. For example,
// "Text|*.txt|All|*.*" gives "Text (*.txt *.TXT)" and "All (*)", because the lower-case copy of
// *.txt duplicates the original and is skipped.
QStringList NameFiltersFromFilter(std::string_view filter) {
    QStringList parts = Q(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // A bare "*" also matches names without a dot.
            if (p == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            // Both cases: the file system compares names exactly.
            for (const QString& v : {p, p.toLower(), p.toUpper()})
                if (!patterns.contains(v)) patterns << v;
        }
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
    }
    return out;
}

TOpenDialogEx::TOpenDialogEx(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    form_.Show();
    QHBoxLayout* row = AddStrip(this);
    // The combo copies CodeList's items here, so the items it shows are fixed at construction.
    code_ = AddList(row, form_.CodeList, this);
    row->addStretch(1);
}

void TOpenDialogEx::SetFilter(std::string_view filter) { setNameFilters(NameFiltersFromFilter(filter)); }

// Shows the list's current index before the modal run and writes the choice back afterward, even
// when the dialog is cancelled; it succeeds only when the dialog is accepted with a file selected.
bool TOpenDialogEx::Execute() {
    form_.Show();
    code_->setCurrentIndex(form_.CodeList.itemIndex);
    bool ok = exec() == QDialog::Accepted && !selectedFiles().isEmpty();
    form_.CodeList.Select(code_->currentIndex());
    form_.Close();
    return ok;
}

TSaveDialogEx::TSaveDialogEx(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    // The overwrite question is the main window's own.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    form_.Show();
    QHBoxLayout* row = AddStrip(this);
    code_ = AddList(row, form_.CodeList, this);
    row->addSpacing(16);
    return_ = AddList(row, form_.ReturnList, this);
    row->addStretch(1);
}

void TSaveDialogEx::SetFilter(std::string_view filter) { setNameFilters(NameFiltersFromFilter(filter)); }

// The given code and return values reach form_.Show before both combos take its indices.
bool TSaveDialogEx::Execute(int code, int ret) {
    form_.Show(code, ret);
    code_->setCurrentIndex(form_.CodeList.itemIndex);
    return_->setCurrentIndex(form_.ReturnList.itemIndex);
    bool ok = exec() == QDialog::Accepted && !selectedFiles().isEmpty();
    form_.CodeList.Select(code_->currentIndex());
    form_.ReturnList.Select(return_->currentIndex());
    form_.Close();
    return ok;
}

}  // namespace tazel
