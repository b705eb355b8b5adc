// The version dialog.
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/help/about_form.h"
#include "ui/dialog_util.h"
#include "ui/form_dialogs.h"

namespace tazel {

using namespace dialog_util;

namespace {

class AboutDialog : public QDialog {
public:
    // Shows the form's texts as selectable labels beside the icon. The address line appears only
    // when the form has one, and its link calls the form's URILabel1Click instead of opening
    // anything itself. That lambda holds the form by reference, so the form must outlive the
    // dialog, as it does in RegisterHelpDialogs, where the dialog lives only for Run.
    AboutDialog(TAboutForm1& form, QWidget* parent) : QDialog(parent) {
        setWindowTitle(U(TAboutForm1::kCaption));
        auto* icon = new QLabel(this);
        icon->setPixmap(QIcon(QStringLiteral(":/icons/org.tazel.Tazel.svg")).pixmap(64, 64));
        icon->setAlignment(Qt::AlignTop);
        auto* name = new QLabel(U(form.ProductName), this);
        name->setObjectName(QStringLiteral("ProductName1"));
        QFont big = name->font();
        // The product name is drawn at 1.6 times the label's point size and bold; e.g. 10 pt
        // becomes 16 pt.
        big.setPointSizeF(big.pointSizeF() * 1.6);
        big.setBold(true);
        name->setFont(big);
        auto* version = new QLabel(U(form.Version), this);
        version->setObjectName(QStringLiteral("Version1"));
        auto* description = new QLabel(U(form.Description), this);
        description->setWordWrap(true);
        auto* copyright = new QLabel(U(form.Copyright), this);
        auto* licence = new QLabel(U(form.Licence), this);
        licence->setObjectName(QStringLiteral("Licence1"));
        licence->setWordWrap(true);

        auto* texts = new QVBoxLayout;
        for (QLabel* l : {name, version, description, copyright, licence}) {
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            texts->addWidget(l);
        }
        if (!form.Address.empty()) {
            // The address is HTML-escaped before it goes into the anchor, so characters such as <
            // or & show as text. The link target is never followed; linkActivated calls the form.
            auto* address = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(U(form.Address).toHtmlEscaped()), this);
            address->setObjectName(QStringLiteral("URILabel1"));
            address->setCursor(Qt::PointingHandCursor);
            connect(address, &QLabel::linkActivated, this, [&form] { form.URILabel1Click(); });
            texts->addWidget(address);
        }
        auto* top = new QHBoxLayout;
        top->addWidget(icon);
        top->addLayout(texts, 1);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addWidget(buttons);
        setMinimumWidth(420);
        // The dialog opens at the position the form holds.
        move(form.Left, form.Top);
    }
};

}  // namespace

void RegisterHelpDialogs() {
    // Registered under the form's kName; the cast requires every form with that name to be a
    // TAboutForm1.
    RegisterFormDialog(std::string(TAboutForm1::kName), [](TModalForm& f, QWidget* parent) {
        AboutDialog d(static_cast<TAboutForm1&>(f), parent);
        return Run(d);
    });
}

}  // namespace tazel
