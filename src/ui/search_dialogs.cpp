// The Qt dialogs of find, replace, comment finder and go-to-line, and their
// registration under the forms' names.
#include "ui/search_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

#include "platform/cp932.h"
#include "ui/dialog_util.h"
#include "ui/form_dialogs.h"

namespace tazel {

namespace {

using namespace dialog_util;

// An editable history box. NoInsert keeps typed text out of the list, so the list shows only the
// form's history items. It is sized to show at least 30 characters.
QComboBox* HistoryBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setMaxVisibleItems(16);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(30);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

// The edit text is set after the items are added: adding the first item to an empty box makes it
// current, which would otherwise overwrite the form's text.
void FillBox(QComboBox* box, const std::vector<std::string>& items, const std::string& text) {
    box->clear();
    for (const std::string& s : items) box->addItem(FromSjis(s));
    box->setEditText(FromSjis(text));
}

// The group "オプション" with the four boxes (and the replace dialog's fifth).
QGroupBox* OptionGroup(QWidget* parent, TSearchBoxWidgets& w, const TSearchBoxes& b, QCheckBox* extra = nullptr) {
    // Fills w with the four new boxes and adds the optional extra box after them, reparented into
    // the group. The toggle connection enables the fuzzy box only while the regular-expression box
    // is checked, but it leaves the fuzzy box's checked state unchanged.
    auto* group = new QGroupBox(U("オプション"), parent);
    auto* layout = new QVBoxLayout(group);
    w.RegExpBox = new QCheckBox(U("正規表現(&R)"), group);
    w.FuzzyBox = new QCheckBox(U("あいまい検索(&U)"), group);
    w.MatchCaseBox = new QCheckBox(U("大/小文字の区別(&C)"), group);
    w.WordBox = new QCheckBox(U("単語単位(&W)"), group);
    for (QCheckBox* c : {w.RegExpBox, w.FuzzyBox, w.MatchCaseBox, w.WordBox}) layout->addWidget(c);
    if (extra) {
        extra->setParent(group);
        layout->addWidget(extra);
    }
    w.RegExpBox->setChecked(b.RegExp);
    w.FuzzyBox->setChecked(b.Fuzzy);
    w.MatchCaseBox->setChecked(b.MatchCase);
    w.WordBox->setChecked(b.Word);
    // The fuzzy box is usable only with regular expressions.
    w.FuzzyBox->setEnabled(b.FuzzyEnabled());
    // The pointer is captured by value with the fuzzy box as context object, so the connection
    // ends when that box is destroyed.
    QCheckBox* fuzzy = w.FuzzyBox;
    QObject::connect(w.RegExpBox, &QCheckBox::toggled, fuzzy, [fuzzy](bool on) { fuzzy->setEnabled(on); });
    return group;
}

// The fuzzy state is read even while its box is disabled, so a checked but greyed-out fuzzy box
// still comes back as true.
TSearchBoxes PullBoxes(const TSearchBoxWidgets& w) {
    TSearchBoxes b;
    b.RegExp = w.RegExpBox->isChecked();
    b.Fuzzy = w.FuzzyBox->isChecked();
    b.MatchCase = w.MatchCaseBox->isChecked();
    b.Word = w.WordBox->isChecked();
    return b;
}

// up and down are out parameters that receive the new buttons. Because they share one group box,
// auto-exclusivity keeps only one of them checked, starting with down when forward is set.
QGroupBox* WayGroup(QWidget* parent, QRadioButton*& up, QRadioButton*& down, bool forward) {
    auto* group = new QGroupBox(U("検索方向"), parent);
    auto* layout = new QVBoxLayout(group);
    up = new QRadioButton(U("上へ検索(&P)"), group);
    down = new QRadioButton(U("下へ検索(&D)"), group);
    layout->addWidget(up);
    layout->addWidget(down);
    (forward ? down : up)->setChecked(true);
    return group;
}

}  // namespace

// ---- Find ----

FindDialog::FindDialog(TFindForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(U(TFindForm1::kCaption));
    findBox_ = HistoryBox(this);
    FillBox(findBox_, form_.FindItems, form_.FindText);
    auto* label = new QLabel(U("検索文字列(&F) :"), this);
    label->setBuddy(findBox_);
    findBtn_ = new QPushButton(U("検索"), this);
    // Enter presses Find. The cancel and clear buttons have auto-default switched off, so focusing
    // them does not take Enter over.
    findBtn_->setDefault(true);
    cancelBtn_ = new QPushButton(U("キャンセル"), this);
    clearBtn_ = new QPushButton(U("検索履歴のクリア"), this);
    clearBtn_->setEnabled(form_.FindClearEnabled());
    helpBtn_ = HelpButton(this, [this] { form_.HelpBtn1Click(); });
    for (QPushButton* b : {cancelBtn_, clearBtn_}) b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(findBox_, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(OptionGroup(this, boxes_, form_.Boxes));
    groups->addWidget(WayGroup(this, up_, down_, form_.Forward), 0, Qt::AlignTop);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(groups);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {findBtn_, cancelBtn_, clearBtn_, helpBtn_}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // The widgets are copied into the form first, so the handler sees what is on screen. The
    // dialog closes only when Guarded returns true.
    connect(findBtn_, &QPushButton::clicked, this, [this] {
        Pull();
        if (Guarded(this, [this] { form_.FindBtn1Click(); })) accept();
    });
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    // After the form clears its history, the box and the clear button's state are refreshed from
    // the form. If Guarded returns false, nothing on screen changes.
    connect(clearBtn_, &QPushButton::clicked, this, [this] {
        if (!Guarded(this, [this] { form_.FindClearBtn1Click(); })) return;
        FillBox(findBox_, form_.FindItems, form_.FindText);
        clearBtn_->setEnabled(form_.FindClearEnabled());
    });
    // The dialog opens at the position stored in the form.
    move(form_.Left, form_.Top);
    findBox_->setFocus();
}

// Writes the edited text (converted to Shift JIS), the options and the direction back into the
// form. Forward means the down button is checked.
void FindDialog::Pull() {
    form_.FindText = ToSjis(findBox_->currentText());
    form_.Boxes = PullBoxes(boxes_);
    form_.Forward = down_->isChecked();
}

TModalResult FindDialog::Execute() { return Run(*this); }

// ---- Replace ----

ReplaceDialog::ReplaceDialog(TReplaceForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(U(TReplaceForm1::kCaption));
    findBox_ = HistoryBox(this);
    FillBox(findBox_, form_.FindItems, form_.FindText);
    repBox_ = HistoryBox(this);
    FillBox(repBox_, form_.RepItems, form_.RepText);
    auto* findLabel = new QLabel(U("検索文字列(&F) :"), this);
    findLabel->setBuddy(findBox_);
    auto* repLabel = new QLabel(U("置換文字列(&L) :"), this);
    repLabel->setBuddy(repBox_);
    // Created without a parent; OptionGroup reparents it into the options group as its fifth box.
    escapeBox_ = new QCheckBox(U("エスケープシーケンス(&E)"));
    escapeBox_->setChecked(form_.Escape);
    replaceBtn_ = new QPushButton(U("置換"), this);
    replaceBtn_->setDefault(true);
    replaceAllBtn_ = new QPushButton(U("すべて置換"), this);
    cancelBtn_ = new QPushButton(U("キャンセル"), this);
    clearBtn_ = new QPushButton(U("置換履歴のクリア"), this);
    clearBtn_->setEnabled(form_.RepClearEnabled());
    helpBtn_ = HelpButton(this, [this] { form_.HelpBtn1Click(); });
    // Only Replace answers Enter. Replace All, Cancel and Clear lose auto-default, so focusing one
    // of them does not make it the default.
    for (QPushButton* b : {replaceAllBtn_, cancelBtn_, clearBtn_}) b->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(findBox_, 0, 1);
    fields->addWidget(repLabel, 1, 0);
    fields->addWidget(repBox_, 1, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(OptionGroup(this, boxes_, form_.Boxes, escapeBox_));
    groups->addWidget(WayGroup(this, up_, down_, form_.Forward), 0, Qt::AlignTop);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(groups);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {replaceBtn_, replaceAllBtn_, cancelBtn_, clearBtn_, helpBtn_}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // Both buttons go through Accept; the flag only chooses which form handler runs.
    connect(replaceBtn_, &QPushButton::clicked, this, [this] { Accept(false); });
    connect(replaceAllBtn_, &QPushButton::clicked, this, [this] { Accept(true); });
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    // Refreshes the replace history box and the clear button from the form once its clear handler
    // has run through Guarded.
    connect(clearBtn_, &QPushButton::clicked, this, [this] {
        if (!Guarded(this, [this] { form_.RepClearBtn1Click(); })) return;
        FillBox(repBox_, form_.RepItems, form_.RepText);
        clearBtn_->setEnabled(form_.RepClearEnabled());
    });
    move(form_.Left, form_.Top);
    findBox_->setFocus();
}

void ReplaceDialog::Pull() {
    form_.FindText = ToSjis(findBox_->currentText());
    form_.RepText = ToSjis(repBox_->currentText());
    form_.Boxes = PullBoxes(boxes_);
    form_.Escape = escapeBox_->isChecked();
    form_.Forward = down_->isChecked();
}

// Pull runs first, so the chosen handler sees the current fields. The dialog closes only when
// Guarded returns true.
void ReplaceDialog::Accept(bool all) {
    Pull();
    if (Guarded(this, [this, all] { all ? form_.ReplaceAllBtn1Click() : form_.ReplaceBtn1Click(); })) accept();
}

TModalResult ReplaceDialog::Execute() { return Run(*this); }

// ---- comment finder ----

ComFindDialog::ComFindDialog(TComFindForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(U(TComFindForm1::kCaption));
    list_ = new QListWidget(this);
    // The list shows the form's items by index, converted from Shift JIS. Row i therefore matches
    // form item i in every handler below.
    for (int i = 0; i < form_.Count(); ++i) list_->addItem(FromSjis(form_.ItemText(i)));
    memo_ = new QPlainTextEdit(this);
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    winClsBox_ = new QCheckBox(U("ジャンプする際にウィンドウを閉じる"), this);
    winClsBox_->setChecked(form_.WinCls);
    jumpBtn_ = new QPushButton(U("移動"), this);
    jumpBtn_->setDefault(true);
    cancelBtn_ = new QPushButton(U("キャンセル"), this);
    cancelBtn_->setAutoDefault(false);
    list_->setEnabled(form_.ListEnabled());
    jumpBtn_->setEnabled(form_.JumpEnabled());
    // The initial row and memo are set before currentRowChanged is connected, so building the
    // dialog does not call ComListBox1Click.
    if (form_.ItemIndex >= 0) list_->setCurrentRow(form_.ItemIndex);
    memo_->setPlainText(MemoText(form_.MemoText));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(winClsBox_);
    buttons->addStretch();
    buttons->addWidget(jumpBtn_);
    buttons->addWidget(cancelBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 2);
    layout->addWidget(memo_, 1);
    layout->addLayout(buttons);
    resize(480, 400);

    // Each change of current row is reported to the form, then the memo shows the form's memo text
    // for that row.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        form_.ComListBox1Click(row);
        memo_->setPlainText(MemoText(form_.MemoText));
    });
    // The dialog closes on a double-click only when the form's handler returns true. If Guarded
    // does not complete the call, close stays false and the dialog stays open.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        bool close = false;
        Guarded(this, [&] { close = form_.ComListBox1DblClick(list_->row(item)); });
        if (close) accept();
    });
    // r starts as mrNone, so the dialog stays open unless the handler both runs and returns mrOk.
    connect(jumpBtn_, &QPushButton::clicked, this, [this] {
        TModalResult r = TModalResult::mrNone;
        Guarded(this, [&] { r = form_.JumpBtn1Click(); });
        if (r == TModalResult::mrOk) accept();
    });
    connect(winClsBox_, &QCheckBox::toggled, this,
            [this](bool on) { Guarded(this, [&] { form_.WinClsBox1Click(on); }); });
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    move(form_.Left, form_.Top);
}

// done is reached by both accept and reject, so the position is stored whichever way the dialog
// closes.
void ComFindDialog::done(int result) {
    // The form stores where the dialog stood when it closes.
    form_.Left = x();
    form_.Top = y();
    QDialog::done(result);
}

TModalResult ComFindDialog::Execute() { return Run(*this); }

// ---- go-to-line ----

DigitLineEdit::DigitLineEdit(QWidget* parent) : QLineEdit(parent) {
    // With the input method off, composed text cannot arrive outside keyPressEvent and so cannot
    // skip its filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void DigitLineEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const int key = event->key();
    // Keys that type nothing (arrows, Home, Delete) and the dialog's own
    // keys pass; a typed character only when it is a digit or backspace.
    const bool dialogKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                           key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (!dialogKey && !text.isEmpty()) {
        // Text that is not a single UTF-16 unit, such as a surrogate pair, is tested as 0.
        const char32_t c = text.size() == 1 ? static_cast<char32_t>(text.at(0).unicode()) : 0;
        if (!TGoLineForm1::AcceptsKey(c)) {
            // The keystroke is marked handled and never reaches QLineEdit, so the character is
            // dropped.
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

GoLineDialog::GoLineDialog(TGoLineForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    // The caption comes from the form instance rather than a class constant.
    setWindowTitle(U(form_.Caption));
    edit_ = new DigitLineEdit(this);
    edit_->setText(U(form_.GoLineText));
    // The text is selected so that the first typed digit replaces it.
    edit_->selectAll();
    goBtn_ = new QPushButton(U("移動"), this);
    goBtn_->setDefault(true);
    cancelBtn_ = new QPushButton(U("キャンセル"), this);
    cancelBtn_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(goBtn_);
    buttons->addWidget(cancelBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addLayout(buttons);

    connect(goBtn_, &QPushButton::clicked, this, [this] {
        // The text goes to the form as toStdString returns it, without the Shift JIS conversion
        // the other dialogs use.
        form_.GoLineText = edit_->text().toStdString();
        TModalResult r = TModalResult::mrNone;
        Guarded(this, [&] { r = form_.GoBtn1Click(); });
        if (r == TModalResult::mrOk) accept();
    });
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    move(form_.Left, form_.Top);
    edit_->setFocus();
}

TModalResult GoLineDialog::Execute() { return Run(*this); }

// ---- registration ----

void RegisterSearchDialogs() {
    // Each entry builds its dialog on the stack and runs it modally. The static_cast needs the
    // form registered under that name to be of that type.
    RegisterFormDialog(std::string(TFindForm1::kName), [](TModalForm& f, QWidget* parent) {
        FindDialog d(static_cast<TFindForm1&>(f), parent);
        return d.Execute();
    });
    RegisterFormDialog(std::string(TReplaceForm1::kName), [](TModalForm& f, QWidget* parent) {
        ReplaceDialog d(static_cast<TReplaceForm1&>(f), parent);
        return d.Execute();
    });
    RegisterFormDialog(std::string(TComFindForm1::kName), [](TModalForm& f, QWidget* parent) {
        ComFindDialog d(static_cast<TComFindForm1&>(f), parent);
        return d.Execute();
    });
    RegisterFormDialog(std::string(TGoLineForm1::kName), [](TModalForm& f, QWidget* parent) {
        GoLineDialog d(static_cast<TGoLineForm1&>(f), parent);
        return d.Execute();
    });
}

}  // namespace tazel
