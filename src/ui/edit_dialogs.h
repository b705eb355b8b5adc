// The Qt dialog of the Edit menu: the tag-removal dialog. It shows the
// form's boxes with their enabling and hands them back for the run.
#pragma once

#include <QDialog>

#include "app/edit/edit_html_form.h"

class QCheckBox;
class QPushButton;

namespace tazel {

class EditHtmlDialog : public QDialog {
public:
    EditHtmlDialog(TEditHtmlForm1& form, QWidget* parent = nullptr);
    TModalResult Execute();

    QCheckBox* ScriptChk1() const { return script_; }
    QCheckBox* StyleChk1() const { return style_; }
    QCheckBox* CommentChk1() const { return comment_; }
    QCheckBox* ImgChk1() const { return img1_; }
    QCheckBox* ImgChk2() const { return img2_; }
    QCheckBox* AnckerChk2() const { return ancker_; }
    QCheckBox* OtherTagChk1() const { return other_; }
    QPushButton* AllOnBtn() const { return allOn_; }
    QPushButton* AllOffBtn() const { return allOff_; }
    QPushButton* RunBtn1() const { return run_; }
    QPushButton* CancelBtn1() const { return cancel_; }
    QPushButton* HelpBtn1() const { return help_; }

private:
    // The form's boxes onto the check boxes, with their enabling.
    void Push();
    void Pull();
    TEditHtmlForm1& form_;
    QCheckBox* script_;
    QCheckBox* style_;
    QCheckBox* comment_;
    QCheckBox* img1_;
    QCheckBox* img2_;
    QCheckBox* ancker_;
    QCheckBox* other_;
    QPushButton* allOn_;
    QPushButton* allOff_;
    QPushButton* run_;
    QPushButton* cancel_;
    QPushButton* help_;
};

}  // namespace tazel
