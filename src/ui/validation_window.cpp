// ValidationWindow: the widgets of the validation list.
#include "ui/validation_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tazel {

namespace {
// Shorthand for turning the core's std::string text into a QString, read as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Builds four read-only columns: line, column, kind and message. The dialog is modeless, so the
// editor stays usable while the list is open.
ValidationWindow::ValidationWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kCaption));
    setModal(false);
    list_ = new QTreeWidget(this);
    list_->setColumnCount(4);
    list_->setHeaderLabels(
        {QString::fromUtf8("行"), QString::fromUtf8("桁"), QString::fromUtf8("種類"), QString::fromUtf8("内容")});
    list_->setColumnWidth(0, 60);
    list_->setColumnWidth(1, 50);
    list_->setColumnWidth(2, 60);
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformRowHeights(true);
    list_->setAlternatingRowColors(true);
    countLabel_ = new QLabel(this);
    auto* closeBtn = new QPushButton(QString::fromUtf8("閉じる"), this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(countLabel_, 1);
    bottom->addWidget(closeBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(bottom);
    resize(620, 320);

    connect(closeBtn, &QPushButton::clicked, this, [this] { close(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        const int index = list_->indexOfTopLevelItem(item);
        if (index < 0 || static_cast<std::size_t>(index) >= messages_.size() || !OnShowPlace) return;
        const TValidationMessage& m = messages_[static_cast<std::size_t>(index)];
        if (m.Line > 0) OnShowPlace(m.Line, m.Column);
    });
}

// The messages are copied so that a later double click can read a row's place. The list is cleared
// first, so each call replaces the rows and never adds to them.
void ValidationWindow::SetMessages(const std::vector<TValidationMessage>& messages) {
    messages_ = messages;
    list_->clear();
    int errors = 0;
    for (const TValidationMessage& m : messages_) {
        if (m.Error) ++errors;
        // A message with no line leaves both the line cell and the column cell blank.
        const QString line = m.Line > 0 ? QString::number(m.Line) : QString();
        const QString column = m.Line > 0 ? QString::number(m.Column) : QString();
        auto* item = new QTreeWidgetItem({line, column, Q(ValidationLevelText(m.Error)), Q(m.Text)});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(3, Q(m.Text));
        list_->addTopLevelItem(item);
    }
    // Every message that is not an error counts as a warning. For example, 5 messages with 2
    // errors give 3 warnings.
    const int warnings = static_cast<int>(messages_.size()) - errors;
    countLabel_->setText(QString::fromUtf8("エラー %1 件、警告 %2 件").arg(errors).arg(warnings));
    // The first row is selected, if there is one, so that keyboard moves start from the top.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

}  // namespace tazel
