// The logic of a modal dialog, without a toolkit. Each dialog keeps its
// fields, histories and button handlers in a form object; the window shows
// the dialog registered under the form's name and lets it edit the object.
// Tests answer the form themselves through the scripted host.
#pragma once

#include <functional>
#include <string_view>

namespace tazel {

class TModalForm {
public:
    virtual ~TModalForm() = default;
    // The name the window's dialog is registered under, e.g. "TFindForm1".
    virtual std::string_view FormName() const = 0;

    // Opens a topic of the help; set by the command that shows a dialog with
    // a help button (none set: the button does nothing).
    std::function<void(std::string_view topic)> OnHelp;

protected:
    void OpenHelp(std::string_view topic) const {
        if (OnHelp) OnHelp(topic);
    }
};

}  // namespace tazel
