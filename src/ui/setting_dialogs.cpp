// The settings dialog, the tag registration dialog and the file registration
// dialog in Qt, and their registration under the forms' names.
#include "ui/setting_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "app/menu_item.h"
#include "app/options/shortcut_text.h"
#include "platform/cp932.h"
#include "ui/dialog_util.h"
#include "ui/form_dialogs.h"

namespace tazel {

namespace {
using namespace dialog_util;


// Paths go through the local filesystem encoding that QFile uses, not through Shift JIS as the
// text fields do, so a path keeps its bytes across the round trip with ToPath.
QString FromPath(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }
std::string ToPath(const QString& s) { return QFile::encodeName(s).toStdString(); }

// The spin box writes straight into the referenced int, so that int has to outlive the box. The
// value is set before the connect, so the initial setValue does not write back. QSpinBox clamps
// the shown value to low..high, but the int itself changes only when the user edits the box. This
// helper adds no reload entry, so each caller registers its own.
QSpinBox* Spin(QWidget* parent, int low, int high, int& value, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setValue(value);
    QObject::connect(box, &QSpinBox::valueChanged, parent, [&value](int v) { value = v; });
    return box;
}

// The low byte is red, the next byte is green and the third is blue; higher bits are dropped. For
// example 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
QColor ColorOf(TSettingColor c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// The memo's line breaks as the template's CR LF.
std::string TemplateText(const QString& memo) {
    QString text = memo;
    // CR LF and lone CR are both folded to LF first, so the last replace cannot double a break.
    // For example "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A non-empty text always ends in a break, and an empty memo stays empty. For example "a\nb"
    // becomes "a\nb\n", which then becomes "a\r\nb\r\n".
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return ToSjis(text);
}

}  // namespace

// ---------------------------------------------------------------- settings

SettingDialog::SettingDialog(TSettingForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("SettingForm1"));
    setWindowTitle(U(TSettingForm1::kCaption));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    // Tabs are added in kPages order, so a tab index and PageIndex mean the same page.
    pages_->addTab(BasicPage1(), U(TSettingForm1::kPages[0]));
    pages_->addTab(BasicPage2(), U(TSettingForm1::kPages[1]));
    pages_->addTab(BasicPage3(), U(TSettingForm1::kPages[2]));
    pages_->addTab(WrapColorPage(), U(TSettingForm1::kPages[3]));
    pages_->addTab(HtmlPage(), U(TSettingForm1::kPages[4]));
    pages_->addTab(KeyPage(), U(TSettingForm1::kPages[5]));
    pages_->addTab(TagPage(), U(TSettingForm1::kPages[6]));
    pages_->addTab(BrowserPage(), U(TSettingForm1::kPages[7]));
    pages_->addTab(OtherPage(), U(TSettingForm1::kPages[8]));
    // The index is restored before the connect. The automatic selection of the first tab during
    // addTab therefore never overwrites the stored PageIndex, and the lambda then keeps it
    // current.
    pages_->setCurrentIndex(form_.PageIndex);
    connect(pages_, &QTabWidget::currentChanged, this, [this](int i) { form_.PageIndex = i; });

    okBtn_ = new QPushButton(QStringLiteral("OK"), this);
    okBtn_->setObjectName(QStringLiteral("OKBtn1"));
    okBtn_->setDefault(true);
    auto* cancel = new QPushButton(U("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn1"));
    // Without autoDefault, Enter on a focused Cancel still goes to the default OK button.
    cancel->setAutoDefault(false);
    auto* help = HelpButton(this, [this] { form_.HelpBtn1Click(); });
    connect(okBtn_, &QPushButton::clicked, this, [this] {
        // The dialog closes only when Guarded returns true for OKBtn1Click; otherwise it stays
        // open on the current page.
        if (Guarded(this, [this] { form_.OKBtn1Click(); })) accept();
    });
    // Escape and the close box cancel as well (QDialog's reject).
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {okBtn_, cancel, help}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    // This runs once after every page has been built, so that all the enablers the pages pushed
    // are registered and applied to the starting values.
    UpdateEnabled();
    move(form_.Left, form_.Top);
    // The focus widget is looked up by object name. If no child has that name, focus stays where
    // Qt puts it.
    if (QWidget* top = findChild<QWidget*>(QStringLiteral("MgnTopEdit1"))) top->setFocus();
}

// The box writes its bool on each toggle and reruns every enabler, because other widgets' enabled
// state depends on these flags. The reload entry lets Reload put the box back in step after a
// handler changes the bool; setChecked emits toggled only when the state actually changes.
QCheckBox* SettingDialog::Check(QWidget* parent, const char* caption, bool& value, const char* name) {
    auto* box = new QCheckBox(U(caption), parent);
    if (name) box->setObjectName(QString::fromLatin1(name));
    box->setChecked(value);
    connect(box, &QCheckBox::toggled, this, [this, &value](bool on) {
        value = on;
        UpdateEnabled();
    });
    reloads_.push_back([box, &value] { box->setChecked(value); });
    return box;
}

// The text is held as Shift JIS bytes and shown through FromSjis. It listens to textEdited, not
// textChanged, so the setText in the reload entry does not write the value back.
QLineEdit* SettingDialog::TextEdit(QWidget* parent, std::string& value, const char* name) {
    auto* edit = new QLineEdit(FromSjis(value), parent);
    if (name) edit->setObjectName(QString::fromLatin1(name));
    connect(edit, &QLineEdit::textEdited, this, [&value](const QString& t) { value = ToSjis(t); });
    reloads_.push_back([edit, &value] { edit->setText(FromSjis(value)); });
    return edit;
}

// This works like TextEdit, but converts with the filesystem encoding through FromPath and ToPath.
QLineEdit* SettingDialog::PathEdit(QWidget* parent, std::string& value, const char* name) {
    auto* edit = new QLineEdit(FromPath(value), parent);
    if (name) edit->setObjectName(QString::fromLatin1(name));
    connect(edit, &QLineEdit::textEdited, this, [&value](const QString& t) { value = ToPath(t); });
    reloads_.push_back([edit, &value] { edit->setText(FromPath(value)); });
    return edit;
}

// After a handler for which Guarded returns true, Reload refreshes every bound widget, so values a
// handler reset or filled in (dates, kinsoku strings, browsed paths, the tag list) appear at once.
QPushButton* SettingDialog::Button(QWidget* parent, const char* caption, std::function<void()> handler) {
    auto* b = new QPushButton(U(caption), parent);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, handler = std::move(handler)] {
        if (Guarded(this, handler)) Reload();
    });
    return b;
}

void SettingDialog::Reload() {
    // Reload entries run before the enablers, so that enabling is judged on the freshly loaded
    // values.
    for (auto& r : reloads_) r();
    UpdateEnabled();
}

void SettingDialog::UpdateEnabled() {
    // Each enabler asks the form for its current predicates and sets the widgets that closure
    // captured.
    for (auto& e : enablers_) e();
}

QWidget* SettingDialog::BasicPage1() {
    auto* page = new QWidget;
    TMainSettings& v = form_.Values;

    auto* margin = new QGroupBox(U("マージン"), page);
    auto* mg = new QGridLayout(margin);
    // The members are references bound to fields of the settings. Capturing m.value by reference
    // later binds to the field itself, not to this local array, so the captures stay valid after
    // the function returns.
    const struct {
        const char* caption;
        int& value;
        const char* name;
    } margins[] = {{"Top :", v.MgnTop, "MgnTopEdit1"},
                   {"Left :", v.MgnLeft, "MgnLeftEdit1"},
                   {"Line :", v.MgnLine, "MgnLineEdit1"},
                   {"Character :", v.MgnChr, "MgnChrEdit1"}};
    int row = 0;
    for (const auto& m : margins) {
        // Every margin is limited to 0..100.
        QSpinBox* box = Spin(margin, 0, 100, m.value, m.name);
        reloads_.push_back([box, &value = m.value] { box->setValue(value); });
        mg->addWidget(new QLabel(U(m.caption), margin), row, 0);
        mg->addWidget(box, row++, 1);
    }

    auto* show = new QGroupBox(U("各種表示"), page);
    auto* sg = new QGridLayout(show);
    const struct {
        const char* caption;
        bool& value;
        const char* name;
    } shows[] = {{"行番号", v.LeftBar, "LeftBarBox1"},    {"ルーラー", v.Ruler, "RulerBox1"},
                 {"改行", v.MkRet, "MkRetBox1"},          {"EOF", v.MkEOF, "MkEOFBox1"},
                 {"下線", v.MkUnder, "MkUnderBox1"},      {"タブ文字", v.MkTab, "MkTabBox1"},
                 {"半角空白", v.MkSp, "MkSpBox1"},        {"全角空白", v.MkDBSp, "MkDBSpBox1"},
                 {"ハイライト", v.MkFind, "MkFindBox1"},  {"縦ライン", v.VerLine, "VerLineBox1"}};
    row = 0;
    for (const auto& s : shows) {
        // Two columns are filled left to right: entry 0 goes to (0,0), entry 1 to (0,1) and entry
        // 2 to (1,0).
        sg->addWidget(Check(show, s.caption, s.value, s.name), row / 2, row % 2);
        ++row;
    }

    auto* caret = new QGroupBox(U("キャレット"), page);
    auto* cg = new QGridLayout(caret);
    auto* tab = new QComboBox(caret);
    tab->setObjectName(QStringLiteral("TabComboBox1"));
    for (std::string_view t : TSettingForm1::kTabWidths) tab->addItem(U(t));
    // Adding the first item already selects index 0. The stored TabIndex is applied, and only then
    // is the slot connected, so filling never overwrites it.
    tab->setCurrentIndex(form_.TabIndex);
    connect(tab, &QComboBox::currentIndexChanged, this, [this](int i) { form_.TabIndex = i; });
    auto* tabRow = new QHBoxLayout;
    tabRow->addWidget(tab);
    tabRow->addWidget(new QLabel(U(": Tab幅"), caret));
    tabRow->addStretch();
    cg->addLayout(tabRow, 0, 0, 1, 2);
    QCheckBox* freeCaret = Check(caret, "フリーキャレット", v.FreeCaret, "FreeCaretBox1");
    QCheckBox* freeRow = Check(caret, "キャレット縦移動", v.FreeRow, "FreeRowBox1");
    QCheckBox* autoIdt = Check(caret, "オートインデント", v.AutoIdt, "AutoIdtBox1");
    QCheckBox* unIdt = Check(caret, "アンインデント", v.SpaceUnIdt, "SpaceUnIdtBox1");
    QCheckBox* keep = Check(caret, "キープキャレット", v.KeepCaret, "KeepCaretBox1");
    QCheckBox* lock = Check(caret, "ロックスクロール", v.LockOn, "LockOnBox1");
    QCheckBox* next = Check(caret, "ネクストライン", v.NextLine, "NextLineBox1");
    QCheckBox* tabIdt = Check(caret, "タブインデント", v.TabIdt, "TabIdtBox1");
    QCheckBox* spaceIdt = Check(caret, "スペースインデント", v.SpaceIdt, "SpaceIdtBox1");
    QCheckBox* softTab = Check(caret, "ソフトタブ", v.SoftTab, "SoftTabBox1");
    // Starting at 2 puts the first check box in grid row 1, under the tab-width row that takes row
    // 0 across both columns. So 2 maps to (1,0) and 3 to (1,1).
    row = 2;
    for (QCheckBox* c : {freeCaret, freeRow, autoIdt, unIdt, keep, lock, next, tabIdt, spaceIdt, softTab}) {
        cg->addWidget(c, row / 2, row % 2);
        ++row;
    }
    // Two pairs of boxes follow form predicates. Because Check reruns the enablers on every
    // toggle, they react as soon as a related flag changes.
    enablers_.push_back([this, freeRow, keep, tabIdt, spaceIdt] {
        freeRow->setEnabled(form_.FreeRowEnabled());
        keep->setEnabled(form_.FreeRowEnabled());
        tabIdt->setEnabled(form_.IndentKindEnabled());
        spaceIdt->setEnabled(form_.IndentKindEnabled());
    });

    auto* undo = new QGroupBox(U("Undo/Redoの回数"), page);
    auto* ug = new QHBoxLayout(undo);
    // The undo count is limited to 64..10000.
    QSpinBox* undoBox = Spin(undo, 64, 10000, v.UndoMax, "UndoEdit1");
    ug->addWidget(undoBox);
    ug->addWidget(new QLabel(U("回"), undo));
    ug->addStretch();

    auto* font = new QGroupBox(U("フォント"), page);
    auto* fg = new QGridLayout(font);
    auto* names = new QListWidget(font);
    names->setObjectName(QStringLiteral("FontListBox1"));
    for (const std::string& n : form_.FontNames) names->addItem(FromSjis(n));
    // The row is set before the connect, so the stored FontIndex is not written back while the
    // list is set up.
    names->setCurrentRow(form_.FontIndex);
    // Sixteen rows in view.
    names->setMinimumHeight(names->fontMetrics().height() * 16 / 2);
    connect(names, &QListWidget::currentRowChanged, this, [this](int r) { form_.FontIndex = r; });
    auto* sizes = new QListWidget(font);
    sizes->setObjectName(QStringLiteral("SizeListBox1"));
    // Row n holds size kMinFontSize + n, so SizeIndex is an offset from the minimum size, not a
    // point size.
    for (int s = TSettingForm1::kMinFontSize; s <= TSettingForm1::kMaxFontSize; ++s) sizes->addItem(QString::number(s));
    sizes->setCurrentRow(form_.SizeIndex);
    sizes->setMaximumWidth(70);
    connect(sizes, &QListWidget::currentRowChanged, this, [this](int r) { form_.SizeIndex = r; });
    auto* nameLabel = new QLabel(U("フォント名 :"), font);
    // The buddy lets the label's mnemonic move focus to the list.
    nameLabel->setBuddy(names);
    auto* sizeLabel = new QLabel(U("サイズ :"), font);
    sizeLabel->setBuddy(sizes);
    fg->addWidget(nameLabel, 0, 0);
    fg->addWidget(sizeLabel, 0, 1);
    fg->addWidget(names, 1, 0);
    fg->addWidget(sizes, 1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(margin);
    left->addWidget(show);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(caret);
    middle->addWidget(undo);
    middle->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(middle);
    // A stretch factor of 1 gives the font group any extra width; the other two columns keep their
    // natural size.
    layout->addWidget(font, 1);
    return page;
}

QWidget* SettingDialog::BasicPage2() {
    auto* page = new QWidget;
    TMainSettings& v = form_.Values;

    auto* dt = new QGroupBox(U("日付と時刻のフォーマット"), page);
    auto* dg = new QGridLayout(dt);
    dg->addWidget(new QLabel(U("日付 :"), dt), 0, 0);
    dg->addWidget(TextEdit(dt, v.DtStr, "DtEdit1"), 0, 1);
    // ResetDate only changes the form. The Reload that Button runs after it puts the new text into
    // DtEdit1.
    dg->addWidget(Button(dt, "初期化", [this] { form_.ResetDate(); }), 0, 2);
    dg->addWidget(new QLabel(U("時刻 :"), dt), 1, 0);
    dg->addWidget(TextEdit(dt, v.TmStr, "TmEdit1"), 1, 1);
    dg->addWidget(Button(dt, "初期化", [this] { form_.ResetTime(); }), 1, 2);
    dg->addWidget(Check(dt, "日付と時刻の入力で日付のみを入力する", v.DtOnly, "DtOnlyBox1"), 2, 0, 1, 3);

    auto* prg = new QGroupBox(U("同時起動させる外部プログラム"), page);
    auto* pg = new QGridLayout(prg);
    QLineEdit* prgEdit = PathEdit(prg, v.PrgPath0, "PrgEdit1");
    // The browse handler may change PrgPath0. The following Reload shows the result in the path
    // edit.
    QPushButton* prgBrowse = Button(prg, "参照...", [this] { form_.BrowsePrgPath(); });
    pg->addWidget(prgEdit, 0, 0);
    pg->addWidget(prgBrowse, 0, 1);
    pg->addWidget(Check(prg, "Tazel起動時に同時起動させる", v.PrgLh0, "PrgLhBox1"), 1, 0, 1, 2);

    auto* dir = new QGroupBox(U("デフォルトディレクトリ"), page);
    auto* fg = new QGridLayout(dir);
    QLineEdit* dirEdit = PathEdit(dir, v.DftDir, "DftDirEdit1");
    QPushButton* dirBrowse = Button(dir, "参照...", [this] { form_.BrowseDftDir(); });
    fg->addWidget(dirEdit, 0, 0);
    fg->addWidget(dirBrowse, 0, 1);
    fg->addWidget(Check(dir, "デフォルトディレクトリを指定する", v.DftDirOn, "DftDirBox1"), 1, 0, 1, 2);

    // Each edit is enabled together with its browse button from one predicate, so a pair is never
    // half enabled.
    enablers_.push_back([this, prgEdit, prgBrowse, dirEdit, dirBrowse] {
        prgEdit->setEnabled(form_.ProgramEnabled());
        prgBrowse->setEnabled(form_.ProgramEnabled());
        dirEdit->setEnabled(form_.FolderEnabled());
        dirBrowse->setEnabled(form_.FolderEnabled());
    });

    auto* layout = new QVBoxLayout(page);
    for (QGroupBox* g : {dt, prg, dir}) layout->addWidget(g);
    layout->addStretch();
    return page;
}

QWidget* SettingDialog::BasicPage3() {
    auto* page = new QWidget;
    auto* quote = new QGroupBox(U("引用符"), page);
    auto* qg = new QHBoxLayout(quote);
    qg->addWidget(TextEdit(quote, form_.Values.QuotStr, "QuotEdit1"));
    qg->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(quote);
    layout->addStretch();
    return page;
}

QWidget* SettingDialog::WrapColorPage() {
    auto* page = new QWidget;
    TMainSettings& v = form_.Values;

    auto* wrap = new QGroupBox(U("折り返し"), page);
    auto* wg = new QGridLayout(wrap);
    wg->addWidget(Check(wrap, "WrapByteで折り返す", v.WordWrap, "WordWrapBox1"), 0, 0);
    auto* byteRow = new QHBoxLayout;
    // WrapByte is limited to 20..250. The reload entry is needed because Spin registers none.
    QSpinBox* wrapByte = Spin(wrap, 20, 250, v.WrapByte, "WrapByteEdit1");
    reloads_.push_back([wrapByte, &value = v.WrapByte] { wrapByte->setValue(value); });
    byteRow->addWidget(wrapByte);
    byteRow->addWidget(new QLabel(U(": WrapByte"), wrap));
    byteRow->addStretch();
    wg->addLayout(byteRow, 0, 1);
    wg->addWidget(Check(wrap, "句読点ぶら下げ", v.FPuncOn, "FPuncBox1"), 1, 0);
    wg->addWidget(Check(wrap, "追い出し処理", v.LeadOn, "LeadBox1"), 1, 1);
    wg->addWidget(Check(wrap, "改行マークぶら下げ", v.FRetOn, "FRetBox1"), 2, 0);
    wg->addWidget(Check(wrap, "英文ワードラップ", v.WBreakOn, "WBreakBox1"), 2, 1);
    auto* texts = new QGridLayout;
    const struct {
        const char* caption;
        std::string& value;
        const char* name;
        // A pointer to a member lets each row name its own reset routine on the form.
        void (TSettingForm1::*reset)();
    } rows[] = {{"行頭禁則文字", v.FollowStr, "FollowEdit1", &TSettingForm1::ResetFollowStr},
                {"行末禁則文字", v.LeadStr, "LeadEdit1", &TSettingForm1::ResetLeadStr},
                {"句読点", v.PuncStr, "PuncEdit1", &TSettingForm1::ResetPuncStr}};
    int row = 0;
    for (const auto& r : rows) {
        texts->addWidget(new QLabel(U(r.caption), wrap), row, 0);
        texts->addWidget(TextEdit(wrap, r.value, r.name), row, 1);
        // The member pointer is captured by value, because r is local to the loop; the call goes
        // to the form that outlives the dialog.
        texts->addWidget(Button(wrap, "初期化", [this, reset = r.reset] { (form_.*reset)(); }), row, 2);
        ++row;
    }
    wg->addLayout(texts, 3, 0, 1, 2);
    wg->addWidget(Check(wrap, "行番号を論理行で表示", v.NumMode, "NumModeBox1"), 4, 0);
    wg->addWidget(Check(wrap, "行番号に0を付ける", v.ZeroLead, "ZeroLeadBox1"), 4, 1);

    auto* color = new QGroupBox(U("カラー"), page);
    auto* cg = new QVBoxLayout(color);
    auto* list = new QListWidget(color);
    list->setObjectName(QStringLiteral("ColorListBox1"));
    for (const auto& c : TSettingForm1::kColors) list->addItem(U(c.caption));
    // The swatch is kept as a member so eventFilter can tell its events apart from others.
    swatch_ = new QLabel(color);
    swatch_->setObjectName(QStringLiteral("ColorBox1"));
    swatch_->setFixedHeight(32);
    swatch_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without auto-fill, the label would not paint the palette's Window colour and the swatch
    // would show nothing.
    swatch_->setAutoFillBackground(true);
    // The filter sends the swatch's mouse and key events to SettingDialog::eventFilter, which
    // opens the colour choice.
    swatch_->installEventFilter(this);
    swatch_->setCursor(Qt::PointingHandCursor);
    // Reachable from the keyboard too: Space on it opens the dialog (Enter
    // stays the OK button's).
    swatch_->setFocusPolicy(Qt::StrongFocus);
    // The swatch shows SelectedColor(), not a fixed entry. It is repainted after a row change and
    // on every Reload, so a chosen colour shows up at once.
    auto paint = [this] {
        QPalette p = swatch_->palette();
        p.setColor(QPalette::Window, ColorOf(form_.SelectedColor()));
        swatch_->setPalette(p);
    };
    reloads_.push_back(paint);
    // This is connected before the row is set, unlike the other lists, so that selecting the
    // stored ColorIndex also paints the swatch through this slot.
    connect(list, &QListWidget::currentRowChanged, this, [this, paint](int r) {
        form_.ColorIndex = r;
        paint();
    });
    list->setCurrentRow(form_.ColorIndex);
    // This is an explicit paint for the case where setCurrentRow emits nothing, for example when
    // ColorIndex is out of range or already current.
    paint();
    cg->addWidget(list);
    cg->addWidget(swatch_);
    cg->addWidget(new QLabel(U("クリックして色を選択"), color));
    // After the list and the swatch, so that they keep their places in the
    // tab order. Choosing a colour clears it (the chosen colour shows).
    QCheckBox* follow = Check(color, "システムの配色に従う", v.SysColorOn, "SysColorBox1");
    cg->addWidget(follow);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(wrap, 1);
    layout->addWidget(color);
    return page;
}

bool SettingDialog::eventFilter(QObject* watched, QEvent* event) {
    // A release of any mouse button on the swatch runs ColorBoxMouseUp. A reload follows only when
    // Guarded returns true. The event is consumed either way.
    if (watched == swatch_ && event->type() == QEvent::MouseButtonRelease) {
        if (Guarded(this, [this] { form_.ColorBoxMouseUp(); })) Reload();
        return true;
    }
    if (watched == swatch_ && event->type() == QEvent::KeyPress) {
        // Only Space is taken here; every other key on the swatch, Enter included, goes on to
        // QDialog.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            if (Guarded(this, [this] { form_.ColorBoxMouseUp(); })) Reload();
            return true;
        }
    }
    // Events for any other watched object, and the other swatch events, get Qt's default handling.
    return QDialog::eventFilter(watched, event);
}

QWidget* SettingDialog::HtmlPage() {
    auto* page = new QWidget;
    auto* base = new QGroupBox(U("基本タグ設定"), page);
    auto* bg = new QGridLayout(base);
    auto* memo = new QPlainTextEdit(base);
    memo->setObjectName(QStringLiteral("BaseTagMemo1"));
    // The memo is filled before the textChanged connect, so loading it does not rewrite Template.
    memo->setPlainText(MemoText(form_.Template));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves focus rather than inserting a tab character into the template.
    memo->setTabChangesFocus(true);
    // textChanged fires on every change, setPlainText included. Template therefore always holds
    // the memo's text, converted by TemplateText to CR LF line breaks and Shift JIS.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { form_.Template = TemplateText(memo->toPlainText()); });
    // The memo has no reload entry, so the reset sets its text by hand. That setPlainText fires
    // textChanged again, which stores the reset text in its normalized form.
    QPushButton* reset = Button(base, "初期化", [this, memo] {
        form_.ResetTemplate();
        memo->setPlainText(MemoText(form_.Template));
    });
    // This box is not bound through Check. It starts unchecked, writes TemplateEditMode on each
    // toggle and reruns the enablers itself.
    auto* edit = new QCheckBox(U("編集モード"), base);
    edit->setObjectName(QStringLiteral("EditModeBox1"));
    connect(edit, &QCheckBox::toggled, this, [this](bool on) {
        form_.TemplateEditMode = on;
        UpdateEnabled();
    });
    // The memo and its reset button are enabled together from TemplateEnabled(), so editing
    // follows the edit-mode box.
    enablers_.push_back([this, memo, reset] {
        memo->setEnabled(form_.TemplateEnabled());
        reset->setEnabled(form_.TemplateEnabled());
    });
    bg->addWidget(memo, 0, 0, 1, 2);
    bg->addWidget(reset, 1, 0, Qt::AlignLeft);
    bg->addWidget(edit, 1, 1, Qt::AlignRight);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(base, 1);
    layout->addWidget(Check(page, "XHTML1.0モード", form_.Values.XhtmlOn, "XhtmlBox1"));
    layout->addWidget(Check(page, "開始タグの「>」で終了タグを補う", form_.Values.EndTagOnClose, "EndTagOnCloseBox1"));
    layout->addWidget(Check(page, "「</」で終了タグを補う", form_.Values.EndTagOnSlash, "EndTagOnSlashBox1"));
    return page;
}

QWidget* SettingDialog::KeyPage() {
    auto* page = new QWidget;
    TKeyPage& keys = form_.Keys;
    auto* menus = new QComboBox(page);
    menus->setObjectName(QStringLiteral("MenuComboBox1"));
    for (std::string_view c : TKeyPage::kMenuCaptions) menus->addItem(U(c));
    // The index is set before the slots are connected, so the stored MenuIndex is applied without
    // calling MenuComboBox1Change.
    menus->setCurrentIndex(keys.MenuIndex);
    commandList_ = new QListWidget(page);
    commandList_->setObjectName(QStringLiteral("MenuListBox1"));
    keyEdit_ = new QLineEdit(page);
    keyEdit_->setObjectName(QStringLiteral("KeyEdit1"));
    // The edit is only a display of the form's KeyText. Changes happen through the Set and Clear
    // buttons.
    keyEdit_->setReadOnly(true);
    auto* keyList = new QListWidget(page);
    keyList->setObjectName(QStringLiteral("KeyListBox1"));
    for (std::string_view k : kShortCutKeyNames) keyList->addItem(U(k));
    keyList->setCurrentRow(keys.KeyIndex);
    auto* shift = new QCheckBox(QStringLiteral("Shift"), page);
    auto* ctrl = new QCheckBox(QStringLiteral("Ctrl"), page);
    auto* alt = new QCheckBox(QStringLiteral("Alt"), page);
    shift->setObjectName(QStringLiteral("ShiftBox1"));
    ctrl->setObjectName(QStringLiteral("CtrlBox1"));
    alt->setObjectName(QStringLiteral("AltBox1"));
    auto* set = new QPushButton(U("割り当て"), page);
    set->setObjectName(QStringLiteral("SetKeyBtn1"));
    set->setAutoDefault(false);
    auto* clear = new QPushButton(U("クリア"), page);
    clear->setObjectName(QStringLiteral("ClearKeyBtn1"));
    clear->setAutoDefault(false);

    // The index is stored first, so MenuComboBox1Change sees the new menu. The command list is
    // then rebuilt from the form's refreshed Commands.
    connect(menus, &QComboBox::currentIndexChanged, this, [this](int i) {
        form_.Keys.MenuIndex = i;
        form_.Keys.MenuComboBox1Change();
        FillKeyPage();
    });
    connect(commandList_, &QListWidget::currentRowChanged, this, [this](int r) {
        // -1 means the list has no current row, and the form is not asked to look that up.
        if (r < 0) return;
        form_.Keys.CommandIndex = r;
        form_.Keys.MenuListBox1Click();
        keyEdit_->setText(U(form_.Keys.KeyText));
    });
    connect(keyList, &QListWidget::currentRowChanged, this, [this](int r) { form_.Keys.KeyIndex = r; });
    connect(shift, &QCheckBox::toggled, this, [this](bool on) { form_.Keys.Shift = on; });
    connect(ctrl, &QCheckBox::toggled, this, [this](bool on) { form_.Keys.Ctrl = on; });
    connect(alt, &QCheckBox::toggled, this, [this](bool on) { form_.Keys.Alt = on; });
    connect(set, &QPushButton::clicked, this, [this] {
        // The key text is refreshed whether or not Guarded returns true, so the display always
        // shows the form's current KeyText.
        Guarded(this, [this] { form_.Keys.SetKeyBtn1Click(); });
        keyEdit_->setText(U(form_.Keys.KeyText));
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] { form_.Keys.ClearKeyBtn1Click(); });
        keyEdit_->setText(U(form_.Keys.KeyText));
    });
    // This is the first fill after every slot is connected. FillKeyPage blocks the list's signals,
    // so the stored CommandIndex is shown without calling MenuListBox1Click.
    FillKeyPage();

    auto* left = new QVBoxLayout;
    left->addWidget(menus);
    left->addWidget(commandList_, 1);
    auto* right = new QVBoxLayout;
    auto* current = new QLabel(U("現在のキー割り当て"), page);
    current->setBuddy(keyEdit_);
    right->addWidget(current);
    right->addWidget(keyEdit_);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(keyList, 1);
    auto* mods = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{shift, ctrl, alt, set, clear}) mods->addWidget(w);
    mods->addStretch();
    keyRow->addLayout(mods);
    right->addLayout(keyRow, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    return page;
}

void SettingDialog::FillKeyPage() {
    // The blocker lasts to the end of the function. Clearing and refilling the list therefore
    // never reaches the currentRowChanged slot, and KeyText is set here directly instead.
    QSignalBlocker block(commandList_);
    commandList_->clear();
    for (const std::string& c : form_.Keys.Commands) commandList_->addItem(U(c));
    commandList_->setCurrentRow(form_.Keys.CommandIndex);
    keyEdit_->setText(U(form_.Keys.KeyText));
}

QWidget* SettingDialog::TagPage() {
    auto* page = new QWidget;
    tagList_ = new QTreeWidget(page);
    tagList_->setObjectName(QStringLiteral("TagListView1"));
    tagList_->setColumnCount(3);
    tagList_->setHeaderLabels({U("登録名"), U("開始タグ"), U("終了タグ")});
    tagList_->setRootIsDecorated(false);
    // Extended selection allows several rows at once for Delete. Edit still works on a single row.
    tagList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto selectedRows = [this] {
        std::vector<int> rows;
        // Each selected item is mapped to its top-level index, which is its position in form_.Tags
        // because FillTagList adds one item per tag in order.
        for (QTreeWidgetItem* item : tagList_->selectedItems()) rows.push_back(tagList_->indexOfTopLevelItem(item));
        return rows;
    };
    auto* add = Button(page, "登録...", [this] { form_.TagRsvBtn1Click(); });
    auto* edit = Button(page, "編集...", [this, selectedRows] {
        QTreeWidgetItem* item = tagList_->currentItem();
        // The current item is preferred when it is selected; otherwise the first selected row is
        // used. Nothing is called when no row is selected.
        if (item && item->isSelected()) form_.TagEditBtn1Click(tagList_->indexOfTopLevelItem(item));
        else if (!selectedRows().empty()) form_.TagEditBtn1Click(selectedRows().front());
    });
    auto* del = Button(page, "削除", [this, selectedRows] { form_.TagDelBtn1Click(selectedRows()); });
    add->setObjectName(QStringLiteral("TagRsvBtn1"));
    edit->setObjectName(QStringLiteral("TagEditBtn1"));
    del->setObjectName(QStringLiteral("TagDelBtn1"));
    // Button reloads after a successful handler, and this entry rebuilds the list from form_.Tags.
    // The rebuild drops the selection, so the Reload that follows disables Edit and Delete again.
    reloads_.push_back([this] { FillTagList(); });
    enablers_.push_back([this, edit, del] {
        // The enabling rule comes from the form and depends only on how many rows are selected.
        const bool on = TSettingForm1::TagEditEnabled(static_cast<int>(tagList_->selectedItems().size()));
        edit->setEnabled(on);
        del->setEnabled(on);
    });
    // A selection change reruns every enabler, not just this page's, because UpdateEnabled has no
    // finer grain.
    connect(tagList_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateEnabled(); });
    FillTagList();
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add, edit, del}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(tagList_, 1);
    layout->addLayout(buttons);
    return page;
}

void SettingDialog::FillTagList() {
    // The list is cleared and rebuilt, one row per tag with name, start tag and close tag decoded
    // from Shift JIS; any selection is lost.
    tagList_->clear();
    for (const TRegisteredTag& t : form_.Tags)
        tagList_->addTopLevelItem(new QTreeWidgetItem({FromSjis(t.Name), FromSjis(t.Start), FromSjis(t.Close)}));
}

QWidget* SettingDialog::BrowserPage() {
    auto* page = new QWidget;
    TMainSettings& v = form_.Values;
    auto* paths = new QGroupBox(U("ブラウザのパス指定"), page);
    auto* pg = new QGridLayout(paths);
    pg->addWidget(new QLabel(QStringLiteral("InternetExplorer"), paths), 0, 0);
    pg->addWidget(PathEdit(paths, v.IEPath, "IEEdit1"), 1, 0);
    // A path chosen by the browse handler reaches IEEdit1 through the Reload that follows a
    // successful handler.
    pg->addWidget(Button(paths, "参照...", [this] { form_.BrowseIEPath(); }), 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("Mozilla"), paths), 2, 0);
    pg->addWidget(PathEdit(paths, v.MozPath, "MozEdit1"), 3, 0);
    pg->addWidget(Button(paths, "参照...", [this] { form_.BrowseMozPath(); }), 3, 1);

    auto* search = new QGroupBox(U("Web検索設定"), page);
    auto* sg = new QGridLayout(search);
    sg->addWidget(new QLabel(U("検索アドレス１"), search), 0, 0);
    sg->addWidget(TextEdit(search, v.SrhWd1, "SrhWdEdit1"), 0, 1);
    sg->addWidget(new QLabel(U("検索アドレス２"), search), 1, 0);
    sg->addWidget(TextEdit(search, v.SrhWd2, "SrhWdEdit2"), 1, 1);
    // One reset refills both search addresses, and the Reload after it shows both.
    sg->addWidget(Button(search, "初期化", [this] { form_.ResetSearchWords(); }), 2, 1, Qt::AlignRight);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(paths);
    layout->addWidget(search);
    layout->addStretch();
    return page;
}

QWidget* SettingDialog::OtherPage() {
    auto* page = new QWidget;
    TMainSettings& v = form_.Values;
    auto* other = new QGroupBox(U("その他の設定"), page);
    // One row a setting: a new one is one more line here (and its field in
    // the settings).
    auto* og = new QVBoxLayout(other);
    og->addWidget(Check(other, "タイムスタンプをチェックする", v.CTmSp, "CTmSpBox1"));
    og->addWidget(Check(other, "CSVからのテーブルタグ生成で<td>タグごとに改行させる", v.CSVOn, "CSVBox1"));
    og->addWidget(Check(other, "タブで開く", v.TabOpen, "TabOpenBox1"));
    og->addWidget(Check(other, "前回開いていたファイルを開く", v.LastSession, "LastSessionBox1"));
    auto* newCode = new QComboBox(other);
    newCode->setObjectName(QStringLiteral("NewCodeComboBox1"));
    for (std::string_view c : TSettingForm1::kNewCodes) newCode->addItem(U(c));
    // The stored code is applied before the connect. The lambda captures the settings by
    // reference, and those live in the form.
    newCode->setCurrentIndex(v.NewCode);
    connect(newCode, &QComboBox::currentIndexChanged, this, [&v](int i) { v.NewCode = i; });
    auto* newCodeLabel = new QLabel(U("新規作成時の文字コード"), other);
    newCodeLabel->setBuddy(newCode);
    auto* newCodeRow = new QHBoxLayout;
    newCodeRow->addWidget(newCodeLabel);
    newCodeRow->addWidget(newCode);
    newCodeRow->addStretch();
    og->addLayout(newCodeRow);
    auto* newReturn = new QComboBox(other);
    newReturn->setObjectName(QStringLiteral("NewReturnComboBox1"));
    for (std::string_view c : TSettingForm1::kNewReturns) newReturn->addItem(U(c));
    // This works like the character-code box: the index is set first and then bound to NewReturn.
    newReturn->setCurrentIndex(v.NewReturn);
    connect(newReturn, &QComboBox::currentIndexChanged, this, [&v](int i) { v.NewReturn = i; });
    auto* newReturnLabel = new QLabel(U("新規作成時の改行コード"), other);
    newReturnLabel->setBuddy(newReturn);
    auto* newReturnRow = new QHBoxLayout;
    newReturnRow->addWidget(newReturnLabel);
    newReturnRow->addWidget(newReturn);
    newReturnRow->addStretch();
    og->addLayout(newReturnRow);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(other);
    layout->addStretch();
    return page;
}

// ---------------------------------------------------------------- "タグ登録"

TagRsvDialog::TagRsvDialog(TTagRsvForm1& form, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TagRsvForm1"));
    setWindowTitle(U(TTagRsvForm1::kCaption));
    auto* grid = new QGridLayout;
    // Each entry binds a caption and an object name to one of the form's strings, so a single loop
    // builds all three rows.
    const struct {
        const char* caption;
        std::string& value;
        const char* name;
    } fields[] = {{"登録名 :", form.RsvName, "RsvNameEdit1"},
                  {"開始タグ :", form.RsvStart, "RsvSEdit1"},
                  {"終了タグ :", form.RsvClose, "RsvCEdit1"}};
    int row = 0;
    for (const auto& f : fields) {
        auto* edit = new QLineEdit(FromSjis(f.value), this);
        edit->setObjectName(QString::fromLatin1(f.name));
        edit->setMinimumWidth(320);
        // textChanged writes each change into the form at once, not just on OK. The form must
        // therefore outlive the dialog.
        connect(edit, &QLineEdit::textChanged, this, [&value = f.value](const QString& t) { value = ToSjis(t); });
        auto* label = new QLabel(U(f.caption), this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row++, 1);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(U("キャンセル"), this);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this, &form] {
        // r starts as mrNone. If the guarded call does not return normally, the check below fails
        // and the dialog stays open.
        TModalResult r = TModalResult::mrNone;
        // The dialog closes only when Guarded returns true and OKBtn1Click returned mrOk. Any
        // other result keeps it open for correction.
        if (Guarded(this, [&] { r = form.OKBtn1Click(); }) && r == TModalResult::mrOk) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    move(form.Left, form.Top);
}

// ---------------------------------------------------------------- "ファイルの登録"

RsvFileDialog::RsvFileDialog(TRsvFileForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("RsvFileForm1"));
    setWindowTitle(U(TRsvFileForm1::kCaption));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("RsvFileListView1"));
    // There is one column; its header text is set in Fill, because ColumnCaption comes from the
    // form.
    list_->setColumnCount(1);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumWidth(420);
    addBtn_ = new QPushButton(U("追加"), this);
    addBtn_->setObjectName(QStringLiteral("AddBtn1"));
    auto* del = new QPushButton(U("削除"), this);
    del->setObjectName(QStringLiteral("DelBtn1"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(U("キャンセル"), this);
    // Only OK stays an auto-default button, so Enter always accepts.
    for (QPushButton* b : {addBtn_, del, cancel}) b->setAutoDefault(false);
    connect(addBtn_, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] { form_.AddBtn1Click(); });
        // The list is rebuilt after the add whether or not Guarded returns true, so it always
        // matches form_.Files.
        Fill();
    });
    connect(del, &QPushButton::clicked, this, [this] {
        std::vector<int> rows;
        // Indexes are top-level positions, which match positions in form_.Files because Fill adds
        // one item per file in order.
        for (QTreeWidgetItem* item : list_->selectedItems()) rows.push_back(list_->indexOfTopLevelItem(item));
        form_.DelBtn1Click(rows);
        Fill();
    });
    // OK accepts without asking the form; the changes were already made in form_.Files by Add and
    // Delete.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {addBtn_, del, ok, cancel}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    // This first fill sets the header, the rows and the Add button's state.
    Fill();
    move(form.Left, form.Top);
}

void RsvFileDialog::Fill() {
    list_->clear();
    // The header is set again on each fill, because clear() removes the items but leaves the
    // header.
    list_->setHeaderLabels({U(form_.ColumnCaption())});
    for (const std::string& f : form_.Files) list_->addTopLevelItem(new QTreeWidgetItem({FromPath(f)}));
    // Add is enabled from the form's own rule after each change to the list.
    addBtn_->setEnabled(form_.AddEnabled());
}

// ---------------------------------------------------------------- registration

namespace {

template <class Form, class Dialog>
void Register() {
    // The factory casts the form to Form, so the form registered under Form::kName has to be of
    // that type. The dialog lives on the stack for the duration of exec, and any result other than
    // Accepted counts as cancel.
    RegisterFormDialog(std::string(Form::kName), [](TModalForm& f, QWidget* parent) {
        Dialog d(static_cast<Form&>(f), parent);
        return d.exec() == QDialog::Accepted ? TModalResult::mrOk : TModalResult::mrCancel;
    });
}

}  // namespace

// Each form type is paired with the dialog class that shows it, keyed by the form's kName.
void RegisterOptionDialogs() {
    Register<TSettingForm1, SettingDialog>();
    Register<TTagRsvForm1, TagRsvDialog>();
    Register<TRsvFileForm1, RsvFileDialog>();
}

}  // namespace tazel
