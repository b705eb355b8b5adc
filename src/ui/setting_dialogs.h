// The Qt dialogs of the option commands: the settings dialog "Tazelの設定"
// over TSettingForm1, "タグ登録" over TTagRsvForm1 and "ファイルの登録" over
// TRsvFileForm1. Each control edits its form field as the user changes it;
// the form's handlers do the rest. Controls carry object names (the form's
// component names) so that tests can find them.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "app/options/registered_items.h"
#include "app/options/setting_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;

namespace tazel {

class SettingDialog : public QDialog {
public:
    SettingDialog(TSettingForm1& form, QWidget* parent = nullptr);

    QTabWidget* Pages() const { return pages_; }
    QPushButton* OKBtn1() const { return okBtn_; }
    QLabel* ColorBox1() const { return swatch_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BasicPage1();
    QWidget* BasicPage2();
    QWidget* BasicPage3();
    QWidget* WrapColorPage();
    QWidget* HtmlPage();
    QWidget* KeyPage();
    QWidget* TagPage();
    QWidget* BrowserPage();
    QWidget* OtherPage();

    // Controls bound to a form value; a reload shows the value again after
    // a button changed it.
    QCheckBox* Check(QWidget* parent, const char* caption, bool& value, const char* name = nullptr);
    QLineEdit* TextEdit(QWidget* parent, std::string& value, const char* name = nullptr);
    QLineEdit* PathEdit(QWidget* parent, std::string& value, const char* name = nullptr);
    QPushButton* Button(QWidget* parent, const char* caption, std::function<void()> handler);
    void Reload();
    void UpdateEnabled();
    void FillKeyPage();
    void FillTagList();

    TSettingForm1& form_;
    QTabWidget* pages_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QLabel* swatch_ = nullptr;
    std::vector<std::function<void()>> reloads_;
    std::vector<std::function<void()>> enablers_;
    // The key page.
    QListWidget* commandList_ = nullptr;
    QLineEdit* keyEdit_ = nullptr;
    // The tag page.
    QTreeWidget* tagList_ = nullptr;
};

class TagRsvDialog : public QDialog {
public:
    TagRsvDialog(TTagRsvForm1& form, QWidget* parent = nullptr);
};

class RsvFileDialog : public QDialog {
public:
    RsvFileDialog(TRsvFileForm1& form, QWidget* parent = nullptr);

private:
    void Fill();

    TRsvFileForm1& form_;
    QTreeWidget* list_ = nullptr;
    QPushButton* addBtn_ = nullptr;
};

}  // namespace tazel
