// The Qt dialogs of the HTML tag menu and their registration under the
// forms' names.
#include "ui/html_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/dialog_util.h"
#include "ui/form_dialogs.h"

namespace tazel {

namespace {

using namespace dialog_util;

// Builds an editable combo box whose list only offers choices: with NoInsert, typed text is never
// added as an item. The width fits at least minChars characters, and at most 16 items show before
// the list scrolls.
QComboBox* EditableBox(QWidget* parent, const std::vector<std::string_view>& items, int minChars) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view item : items) box->addItem(U(item));
    // Adding items to an empty combo makes the first one current and shows its text. Clearing the
    // edit text keeps the field blank until the caller puts the form's value in.
    box->setEditText(QString());
    box->setMinimumContentsLength(minChars);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMaxVisibleItems(16);
    return box;
}

// Reads a property field of either kind, QLineEdit or QComboBox. Any other widget, or a null one,
// gives an empty string.
QString EditText(const QWidget* w) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (const auto* box = qobject_cast<const QComboBox*>(w)) return box->currentText();
    return {};
}

// Writes into a field of either kind; a widget of neither kind is left as it is.
void SetEditText(QWidget* w, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
    if (auto* box = qobject_cast<QComboBox*>(w)) box->setEditText(text);
}

}  // namespace

// ---- text style ----

CssDialog::CssDialog(TCssForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(U(TCssForm1::kCaption));
    pages_ = new QTabWidget(this);
    std::vector<QWidget*> pages;
    std::vector<QVBoxLayout*> pageLayouts;
    // One tab per caption of kCssPages. The vectors pages and pageLayouts share the tab's index,
    // and TCssProperty::Page indexes into both of them.
    for (std::string_view caption : kCssPages) {
        auto* page = new QWidget(pages_);
        pageLayouts.push_back(new QVBoxLayout(page));
        pages_->addTab(page, U(caption));
        pages.push_back(page);
    }

    // "基本設定": selector, class name and the layout switch.
    auto* basic = new QGroupBox(U("基本設定"), pages[0]);
    auto* basicGrid = new QGridLayout(basic);
    selector_ = EditableBox(basic, CssSelectors(), 12);
    // The selector and class name start from the form's strings, read through FromSjis.
    selector_->setEditText(FromSjis(form_.Selector));
    className_ = new QLineEdit(FromSjis(form_.ClassName), basic);
    ret_ = new QCheckBox(U("改行を入れる"), basic);
    ret_->setChecked(form_.Ret);
    basicGrid->addWidget(new QLabel(U("セレクタ :"), basic), 0, 0);
    basicGrid->addWidget(selector_, 0, 1);
    basicGrid->addWidget(new QLabel(U("クラス名 :"), basic), 1, 0);
    basicGrid->addWidget(className_, 1, 1);
    basicGrid->addWidget(ret_, 2, 1);
    pageLayouts[0]->addWidget(basic);

    // The property rows, each in its page's group (in order of first use).
    std::map<std::pair<int, std::string>, QGridLayout*> grids;
    // Holds one grid per (page, group name) pair, created the first time a property asks for it.
    // An empty group name puts the rows straight into the page's layout with no frame; any other
    // name gets a framed QGroupBox.
    auto gridOf = [&](const TCssProperty& p) {
        const auto key = std::make_pair(p.Page, std::string(p.Group));
        auto it = grids.find(key);
        if (it != grids.end()) return it->second;
        // p.Page is used directly as an index into pages and pageLayouts, so it must lie within
        // kCssPages.
        QWidget* page = pages[static_cast<std::size_t>(p.Page)];
        QGridLayout* grid;
        if (p.Group.empty()) {
            grid = new QGridLayout;
            pageLayouts[static_cast<std::size_t>(p.Page)]->addLayout(grid);
        } else {
            auto* group = new QGroupBox(U(p.Group), page);
            grid = new QGridLayout(group);
            pageLayouts[static_cast<std::size_t>(p.Page)]->addWidget(group);
        }
        grids.emplace(key, grid);
        return grid;
    };
    const auto& rows = CssProperties();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TCssProperty& p = rows[i];
        QGridLayout* grid = gridOf(p);
        // The row's widgets belong to the group box of a framed grid, else to the page itself.
        QWidget* owner = grid->parentWidget() ? grid->parentWidget() : pages[static_cast<std::size_t>(p.Page)];
        // Each property takes the next free row of its grid: the label goes in column 0, the field
        // in column 1, and a unit box or colour button in column 2.
        const int r = grid->rowCount();
        auto* label = new QLabel(U(p.Label), owner);
        QWidget* field;
        if (p.Kind == TCssFieldKind::Combo) {
            field = EditableBox(owner, p.Choices, 16);
        } else {
            auto* edit = new QLineEdit(owner);
            edit->setMinimumWidth(120);
            field = edit;
        }
        // Values and Units are indexed by the property's position in CssProperties(). Pull and the
        // colour button use the same index i to write the value back.
        SetEditText(field, FromSjis(form_.Values[i]));
        label->setBuddy(field);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        // The maps are keyed by the property's Field and UnitBox names. A name that comes twice
        // keeps only the later widget in the map.
        fields_[std::string(p.Field)] = field;
        if (!p.UnitBox.empty()) {
            // A narrow box three characters wide, filled from the property's own Choices list.
            QComboBox* unit = EditableBox(owner, p.Choices, 3);
            unit->setEditText(FromSjis(form_.Units[i]));
            grid->addWidget(unit, r, 2);
            units_[std::string(p.UnitBox)] = unit;
        }
        if (p.Kind == TCssFieldKind::Color) {
            auto* button = new QPushButton(U("色..."), owner);
            button->setAutoDefault(false);
            grid->addWidget(button, r, 2);
            colorButtons_[std::string(p.Field)] = button;
            const std::string name(p.Field);
            // The field's current text goes into form_.Values[i] first, so ColorBtnClick starts
            // from what the user typed. Only when it reports a choice is the new Values[i] read
            // back into the field.
            connect(button, &QPushButton::clicked, this, [this, name, field, i] {
                form_.Values[i] = ToSjis(EditText(field));
                bool chosen = false;
                Guarded(this, [&] { chosen = form_.ColorBtnClick(name); });
                if (chosen) SetEditText(field, FromSjis(form_.Values[i]));
            });
        }
    }
    // The stretch at the end of each page keeps its groups packed at the top.
    for (QVBoxLayout* l : pageLayouts) l->addStretch();

    okBtn_ = new QPushButton(U("OK"), this);
    okBtn_->setDefault(true);
    cancelBtn_ = new QPushButton(U("キャンセル"), this);
    // The Cancel button is not an auto-default, so Enter in a field presses OK, which is the
    // default.
    cancelBtn_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okBtn_);
    buttons->addWidget(cancelBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    // A change of the check box reaches the form at once, not only on OK.
    connect(ret_, &QCheckBox::toggled, this, [this](bool on) { Guarded(this, [&] { form_.RetChkBox1Click(on); }); });
    // Pull copies every control into form_ before OkBtn1Click judges it. The dialog closes only on
    // mrOk; any other answer leaves it open with the entries kept.
    connect(okBtn_, &QPushButton::clicked, this, [this] {
        Pull();
        TModalResult r = TModalResult::mrNone;
        Guarded(this, [&] { r = form_.OkBtn1Click(); });
        if (r == TModalResult::mrOk) accept();
    });
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog opens at the position the form holds in Left and Top.
    move(form_.Left, form_.Top);
    selector_->setFocus();
}

// Looks a field up by its Field name; an unknown name gives null.
QWidget* CssDialog::Field(const std::string& name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : it->second;
}

QComboBox* CssDialog::UnitBox(const std::string& name) const {
    auto it = units_.find(name);
    return it == units_.end() ? nullptr : it->second;
}

QPushButton* CssDialog::ColorButton(const std::string& field) const {
    auto it = colorButtons_.find(field);
    return it == colorButtons_.end() ? nullptr : it->second;
}

// Copies every control back into the form through ToSjis, row by row in CssProperties() order.
// UnitBox() is dereferenced only for rows that name a unit box, and the constructor created one
// for each such row.
void CssDialog::Pull() {
    form_.Selector = ToSjis(selector_->currentText());
    form_.ClassName = ToSjis(className_->text());
    const auto& rows = CssProperties();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        form_.Values[i] = ToSjis(EditText(Field(std::string(rows[i].Field))));
        if (!rows[i].UnitBox.empty()) form_.Units[i] = ToSjis(UnitBox(std::string(rows[i].UnitBox))->currentText());
    }
}

// The dialog's result comes from dialog_util's Run.
TModalResult CssDialog::Execute() { return Run(*this); }

// ---- mail ----

MailDialog::MailDialog(TMailForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(U(TMailForm1::kCaption));
    // The edit and the check box start from the form's MailText and MailChk.
    edit_ = new QLineEdit(FromSjis(form_.MailText), this);
    edit_->setMinimumWidth(260);
    auto* label = new QLabel(U("メールアドレス :"), this);
    label->setBuddy(edit_);
    check_ = new QCheckBox(U("文字参照表記に変換する"), this);
    check_->setChecked(form_.MailChk);
    okBtn_ = new QPushButton(U("OK"), this);
    okBtn_->setDefault(true);
    cancelBtn_ = new QPushButton(U("キャンセル"), this);
    cancelBtn_->setAutoDefault(false);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(edit_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(check_);
    buttons->addStretch();
    buttons->addWidget(okBtn_);
    buttons->addWidget(cancelBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);

    // Both controls go into the form before OkBtn1Click runs. As in the style dialog, the dialog
    // stays open unless the form answers mrOk.
    connect(okBtn_, &QPushButton::clicked, this, [this] {
        form_.MailText = ToSjis(edit_->text());
        form_.MailChk = check_->isChecked();
        TModalResult r = TModalResult::mrNone;
        Guarded(this, [&] { r = form_.OkBtn1Click(); });
        if (r == TModalResult::mrOk) accept();
    });
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    move(form_.Left, form_.Top);
    edit_->setFocus();
}

TModalResult MailDialog::Execute() { return Run(*this); }

// ---- registration ----

void RegisterHtmlDialogs() {
    // Each request builds a new dialog on the stack around the form it is given. The static_cast
    // assumes that the form shown under this name is a TCssForm1.
    RegisterFormDialog(std::string(TCssForm1::kName), [](TModalForm& f, QWidget* parent) {
        CssDialog d(static_cast<TCssForm1&>(f), parent);
        return d.Execute();
    });
    RegisterFormDialog(std::string(TMailForm1::kName), [](TModalForm& f, QWidget* parent) {
        MailDialog d(static_cast<TMailForm1&>(f), parent);
        return d.Execute();
    });
}

}  // namespace tazel
