// A MainHost for tests: answers come from queues the test fills, and every
// request, beep, status text and window change is recorded to be checked.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/html/html_validation.h"
#include "app/main_host.h"
#include "app/modal_form.h"

namespace tazel {

class TScriptedHost : public MainHost {
public:
    // Answers, taken front first. An empty queue answers "closed another
    // way" (mrNone) for a message box and "cancelled" for a dialog.
    std::deque<TModalResult> answers;
    std::deque<std::optional<TOpenDialogResult>> openAnswers;
    std::deque<std::optional<TSaveDialogResult>> saveAnswers;
    std::deque<std::optional<std::string>> plainOpenAnswers;
    std::deque<std::optional<std::uint32_t>> colorAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    bool startProcessSucceeds = true;
    // The fixed-pitch font families the "system" has.
    std::vector<std::string> fontFamilies;
    bool darkDesktop = false;
    std::string editorFont;  // the family the editor draws with
    // Runs while a message box is up (before its answer is taken).
    std::function<void(const TMessageBoxRequest&)> onMessage;
    // Answers a modal dialog: fills the form and presses its buttons. None
    // set: the dialog is cancelled.
    std::function<TModalResult(TModalForm&)> OnModalForm;
    // Answers an input box; none set: the default text is taken.
    std::function<std::optional<std::string>(std::string_view caption, std::string_view prompt,
                                              std::string_view defaultText)>
        OnInputBox;
    // Runs when the logic asks the window to close.
    std::function<void()> onCloseWindow;

    // What happened.
    std::vector<TMessageBoxRequest> messages;
    std::vector<TBeepKind> beeps;
    std::vector<TOpenDialogRequest> openRequests;
    std::vector<TSaveDialogRequest> saveRequests;
    std::vector<TFileProperties> properties;
    std::vector<std::string> addresses;
    std::vector<std::string> processes;
    // Programs started with their arguments: the program first.
    std::vector<std::vector<std::string>> programs;
    std::vector<std::string> formsShown;
    std::vector<std::string> inputBoxes;  // their prompts
    std::vector<std::string> grepWindowShown;
    // Each list the validation window was given (an empty one closes it).
    std::vector<std::vector<TValidationMessage>> validationShown;
    std::vector<THelpRequest> helpShown;
    std::array<std::string, 8> panels;
    std::string title;
    TWindowBounds bounds;
    TWindowBounds screen;  // the available screen area; empty: none
    bool maximized = false;
    int closeRequests = 0;
    int focusRequests = 0;
    int menuChanges = 0;
    int processMessagesCalls = 0;
    std::string fontFamily;  // the editor font last set
    int fontSize = 0;

    void Beep(TBeepKind kind) override { beeps.push_back(kind); }
    TModalResult MessageBox(const TMessageBoxRequest& request) override {
        messages.push_back(request);
        if (onMessage) onMessage(request);
        return Take(answers, TModalResult::mrNone);
    }
    std::optional<TOpenDialogResult> ExecuteOpenDialogEx(const TOpenDialogRequest& request) override {
        openRequests.push_back(request);
        return Take(openAnswers, std::optional<TOpenDialogResult>());
    }
    std::optional<TSaveDialogResult> ExecuteSaveDialogEx(const TSaveDialogRequest& request) override {
        saveRequests.push_back(request);
        return Take(saveAnswers, std::optional<TSaveDialogResult>());
    }
    std::optional<std::string> ExecuteOpenDialog(const TOpenDialogRequest& request) override {
        openRequests.push_back(request);
        return Take(plainOpenAnswers, std::optional<std::string>());
    }
    std::optional<std::uint32_t> ExecuteColorDialog(std::uint32_t) override {
        return Take(colorAnswers, std::optional<std::uint32_t>());
    }
    std::optional<std::string> BrowseForFolder(std::string_view, std::string_view) override {
        return Take(folderAnswers, std::optional<std::string>());
    }
    void ShowFileProperties(const TFileProperties& p) override { properties.push_back(p); }
    TModalResult ShowModalForm(TModalForm& form) override {
        formsShown.emplace_back(form.FormName());
        return OnModalForm ? OnModalForm(form) : TModalResult::mrCancel;
    }
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override {
        inputBoxes.emplace_back(prompt);
        if (OnInputBox) return OnInputBox(caption, prompt, defaultText);
        return std::string(defaultText);
    }
    void ShowGrepWindow(std::string_view selectedText) override { grepWindowShown.emplace_back(selectedText); }
    void ShowValidationMessages(const std::vector<TValidationMessage>& messages) override {
        validationShown.push_back(messages);
    }
    void ShowHelp(const THelpRequest& request) override { helpShown.push_back(request); }
    void SetStatusPanel(int index, std::string_view text) override {
        panels.at(static_cast<std::size_t>(index)) = std::string(text);
    }
    void SetTitle(std::string_view t) override { title = std::string(t); }
    void MenuChanged(const TMenuItem&) override { ++menuChanges; }
    void SetWindowBounds(const TWindowBounds& b) override { bounds = b; }
    void SetWindowMaximized(bool m) override { maximized = m; }
    bool WindowIsNormal() const override { return !maximized; }
    TWindowBounds WindowBounds() const override { return bounds; }
    TWindowBounds AvailableScreenArea(const TWindowBounds&) const override { return screen; }
    void CloseWindow() override {
        ++closeRequests;
        if (onCloseWindow) onCloseWindow();
    }
    void FocusEditor() override { ++focusRequests; }
    bool OpenAddress(std::string_view a) override {
        addresses.emplace_back(a);
        return true;
    }
    bool StartProcess(std::string_view c) override {
        processes.emplace_back(c);
        return startProcessSucceeds;
    }
    bool StartProgram(std::string_view program, const std::vector<std::string>& arguments) override {
        std::vector<std::string> call{std::string(program)};
        call.insert(call.end(), arguments.begin(), arguments.end());
        programs.push_back(std::move(call));
        return startProcessSucceeds;
    }
    void ProcessMessages() override {
        ++processMessagesCalls;
        if (OnProcessMessages) OnProcessMessages();
    }
    // Runs at every ProcessMessages: what the user does while a long
    // operation lets events through.
    std::function<void()> OnProcessMessages;
    void SetEditorFont(std::string_view family, int pointSize) override {
        fontFamily = std::string(family);
        fontSize = pointSize;
    }
    std::vector<std::string> FixedPitchFontFamilies() const override { return fontFamilies; }
    bool DesktopIsDark() const override { return darkDesktop; }
    std::string EditorFontFamily() const override { return editorFont; }
    // Tasks wait here, as after an event, until the test runs them.
    std::vector<std::function<void()>> posted;
    void Post(std::function<void()> task) override { posted.push_back(std::move(task)); }
    void RunPosted() {
        std::vector<std::function<void()>> tasks;
        tasks.swap(posted);
        for (auto& t : tasks) t();
    }

    // The text of the last message box, or "" when none was shown.
    std::string LastMessage() const { return messages.empty() ? std::string() : messages.back().text; }

private:
    template <class Q, class T>
    static T Take(Q& q, T none) {
        if (q.empty()) return none;
        T v = q.front();
        q.pop_front();
        return v;
    }
};

}  // namespace tazel
