// The Qt dialog of the Edit menu and its registration under the form's name.
#include "ui/edit_dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialog_util.h"
#include "ui/form_dialogs.h"

namespace tazel {

using namespace dialog_util;

// The boxes are created in the order they should be tabbed through, inside one group on the left,
// with a column of buttons on the right. Push loads the form's state before any toggled handler is
// connected, so building the dialog never writes back into the form.
EditHtmlDialog::EditHtmlDialog(TEditHtmlForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(U(TEditHtmlForm1::kCaption));
    auto* group = new QGroupBox(U("設定"), this);
    auto* boxes = new QVBoxLayout(group);
    // Each box joins the group's vertical layout as it is created, so the list reads top to bottom
    // in the order of the calls below.
    auto box = [&](const char* caption) {
        auto* c = new QCheckBox(U(caption), group);
        boxes->addWidget(c);
        return c;
    };
    script_ = box("スクリプトタグ<script></script>の削除");
    style_ = box("スタイルタグ<style></style>の削除");
    comment_ = box("コメントタグ<!-- -->の削除");
    img1_ = box("イメージタグ<img>の削除");
    img2_ = box("イメージタグ<img>のコメントアウト");
    ancker_ = box("アンカータグ<a href>のアドレス部分を残す");
    other_ = box("すべてのタグを削除");

    allOn_ = new QPushButton(U("全てOn"), this);
    allOff_ = new QPushButton(U("全てOff"), this);
    run_ = new QPushButton(U("実行"), this);
    run_->setDefault(true);
    cancel_ = new QPushButton(U("キャンセル"), this);
    // HelpButton runs the form's help handler through Guarded, so a failure in it is shown and
    // does not escape the click.
    help_ = HelpButton(this, [this] { form_.HelpBtn1Click(); });
    // Only 実行 is the default button; turning off auto-default on the others keeps focus moving
    // onto them from making them the button Enter presses.
    for (QPushButton* b : {allOn_, allOff_, cancel_}) b->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    for (QPushButton* b : {run_, cancel_, help_}) right->addWidget(b);
    right->addStretch();
    for (QPushButton* b : {allOn_, allOff_}) right->addWidget(b);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(right);
    // Tab goes down the boxes, then to the buttons, "実行" first.
    setTabOrder(other_, run_);
    setTabOrder(run_, cancel_);
    setTabOrder(cancel_, allOn_);
    setTabOrder(allOn_, allOff_);

    Push();
    // Ticking a box changes the enabling of its dependent box at once.
    for (QCheckBox* c : {script_, style_, comment_, img1_, img2_, ancker_, other_})
        connect(c, &QCheckBox::toggled, this, [this] {
            // Pull runs first so that the form's enabling rules see the box just ticked; all seven
            // boxes are written each time, not only the one that changed.
            Pull();
            img2_->setEnabled(form_.ImgChk2Enabled());
            ancker_->setEnabled(form_.AnckerChk2Enabled());
        });
    connect(allOn_, &QPushButton::clicked, this, [this] {
        // The form changes its own Boxes; Push then shows them with signals blocked, so no toggled
        // handler pulls half-updated boxes back.
        form_.AllOnBtnClick();
        Push();
    });
    connect(allOff_, &QPushButton::clicked, this, [this] {
        form_.AllOffBtnClick();
        Push();
    });
    connect(run_, &QPushButton::clicked, this, [this] {
        // Pull hands the form the current ticks before it runs. If the handler throws, Guarded
        // shows the error and r stays mrNone, so only an mrOk answer closes the dialog; any other
        // answer leaves it open.
        Pull();
        TModalResult r = TModalResult::mrNone;
        Guarded(this, [&] { r = form_.RunBtn1Click(); });
        if (r == TModalResult::mrOk) accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog opens at the form's stored Left and Top.
    move(form_.Left, form_.Top);
    run_->setFocus();
}

void EditHtmlDialog::Push() {
    const TTagRemovalOptions b = form_.Boxes;  // a copy: each setChecked pulls
    const std::pair<QCheckBox*, bool> state[] = {{script_, b.Scripts},         {style_, b.Styles},
                                                 {comment_, b.Comments},       {img1_, b.Images},
                                                 {img2_, b.CommentImagesOut}, {ancker_, b.KeepAddresses},
                                                 {other_, b.AllTags}};
    for (const auto& [box, on] : state) {
        // Signals are blocked around each setChecked, so the toggled handlers do not run while the
        // seven boxes are only partly set.
        box->blockSignals(true);
        box->setChecked(on);
        box->blockSignals(false);
    }
    // Enabling is worked out after every box holds the form's value.
    img2_->setEnabled(form_.ImgChk2Enabled());
    ancker_->setEnabled(form_.AnckerChk2Enabled());
}

void EditHtmlDialog::Pull() {
    // A reference: every tick is written straight into the form's own Boxes.
    TTagRemovalOptions& b = form_.Boxes;
    b.Scripts = script_->isChecked();
    b.Styles = style_->isChecked();
    b.Comments = comment_->isChecked();
    b.Images = img1_->isChecked();
    b.CommentImagesOut = img2_->isChecked();
    b.KeepAddresses = ancker_->isChecked();
    b.AllTags = other_->isChecked();
}

// Run maps an accepted dialog to mrOk and any other close, Escape or キャンセル included, to mrCancel.
TModalResult EditHtmlDialog::Execute() { return Run(*this); }

void RegisterEditDialogs() {
    // The factory casts the TModalForm it is given to TEditHtmlForm1, so it may only be reached
    // under that form's kName. The dialog lives on the stack for the length of exec.
    RegisterFormDialog(std::string(TEditHtmlForm1::kName), [](TModalForm& f, QWidget* parent) {
        EditHtmlDialog d(static_cast<TEditHtmlForm1&>(f), parent);
        return d.Execute();
    });
}

}  // namespace tazel
