// The registry of the modal forms' Qt dialogs.
#include "ui/form_dialogs.h"

#include <map>

namespace tazel {

namespace {

// A function-local static, so the map exists before the first registration whatever the order of
// static initialisation; std::less<> lets find compare keys with other string types.
std::map<std::string, TFormDialogFactory, std::less<>>& Registry() {
    static std::map<std::string, TFormDialogFactory, std::less<>> registry;
    return registry;
}

}  // namespace

void RegisterFormDialog(std::string name, TFormDialogFactory factory) {
    // A second registration under the same name replaces the first.
    Registry()[std::move(name)] = std::move(factory);
}

void RegisterAllFormDialogs() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSearchDialogs();
    RegisterEditDialogs();
    RegisterHtmlDialogs();
    RegisterMacroDialogs();
    RegisterOptionDialogs();
    RegisterHelpDialogs();
}

TModalResult ShowFormDialog(TModalForm& form, QWidget* parent) {
    // Registers on first use, so callers need not call RegisterAllFormDialogs themselves.
    RegisterAllFormDialogs();
    auto it = Registry().find(form.FormName());
    if (it == Registry().end()) return TModalResult::mrCancel;
    return it->second(form, parent);
}

}  // namespace tazel
