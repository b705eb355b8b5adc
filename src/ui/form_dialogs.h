// The Qt dialogs of the main window's modal forms, looked up by form name.
// Each menu's dialogs register themselves through one function of their own,
// called from RegisterAllFormDialogs: static registrar objects would be
// dropped by the linker from a static library.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/main_host.h"
#include "app/modal_form.h"

class QWidget;

namespace tazel {

// Shows the dialog for `form` modally over `parent` and returns how it closed.
using TFormDialogFactory = std::function<TModalResult(TModalForm& form, QWidget* parent)>;

void RegisterFormDialog(std::string name, TFormDialogFactory factory);
// Registers every dialog once (later calls do nothing).
void RegisterAllFormDialogs();
// mrCancel when no dialog is registered under the form's name.
TModalResult ShowFormDialog(TModalForm& form, QWidget* parent);

// One function a menu, each in its own file.
void RegisterSearchDialogs();
void RegisterEditDialogs();
void RegisterHtmlDialogs();
void RegisterMacroDialogs();
void RegisterOptionDialogs();
void RegisterHelpDialogs();

}  // namespace tazel
