// ValidationWindow: the modeless list of an HTML validation's warnings and
// errors. A double click on a row hands its place to OnShowPlace; the
// messages and the places come from the core (app/html_validation).
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "app/html/html_validation.h"

class QLabel;
class QTreeWidget;

namespace tazel {

class ValidationWindow : public QDialog {
public:
    static constexpr const char* kCaption = "HTMLの検証";

    explicit ValidationWindow(QWidget* parent = nullptr);

    // Replaces the list.
    void SetMessages(const std::vector<TValidationMessage>& messages);
    // Line (1-based) and column of the double-clicked row.
    std::function<void(int line, int column)> OnShowPlace;

    QTreeWidget* MessageList1() const { return list_; }
    QLabel* CountLabel1() const { return countLabel_; }

private:
    QTreeWidget* list_;
    QLabel* countLabel_;
    std::vector<TValidationMessage> messages_;
};

}  // namespace tazel
