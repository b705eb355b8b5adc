// What the main window's logic asks of the screen: message boxes, beeps, file
// and colour dialogs, the folder browser, status panels, the title, the window
// placement, the shell and process start. The Qt main window implements it;
// tests implement it with a scripted host. Every text crossing this border is
// UTF-8 (paths are the file system's bytes).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

class TMenuItem;
class TModalForm;
struct TValidationMessage;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// Buttons of a message box, as a set of bits.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAll = 1u << 4,
    mbAbort = 1u << 5,
    mbRetry = 1u << 6,
    mbIgnore = 1u << 7,
};
inline constexpr unsigned mbYesNo = mbYes | mbNo;
inline constexpr unsigned mbYesNoCancel = mbYes | mbNo | mbCancel;

// How a message box was closed. mrNone: closed another way (the window's
// close box, Escape on a box without Cancel).
enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo, mrAll, mrAbort, mrRetry, mrIgnore };

enum class TBeepKind {
    Plain,        // the plain beep
    Exclamation,  // the system exclamation sound
};

struct TMessageBoxRequest {
    TMsgDlgType type = TMsgDlgType::mtWarning;
    std::string text;
    unsigned buttons = mbOK;
    // The button that has the focus (Enter answers it); 0: the first button.
    TMsgDlgBtn defaultButton = static_cast<TMsgDlgBtn>(0);
    // The title bar's text; empty: the one that goes with the type.
    std::string caption{};
};

struct TOpenDialogRequest {
    std::string filter;      // "caption|patterns|caption|patterns..."
    std::string initialDir;  // empty: the dialog's own choice
};
struct TOpenDialogResult {
    std::string fileName;
    int CCindex = 0;
};

struct TSaveDialogRequest {
    std::string filter;
    std::string initialDir;
    // What the dialog starts with: a file name (empty: none) and the indexes
    // of its code and line-end lists.
    std::string fileName;
    int CCindex = 0;
    int RCindex = 0;
};
struct TSaveDialogResult {
    std::string fileName;
    int CCindex = 0;
    int RCindex = 0;
};

// What the file properties dialog shows.
struct TFileProperties {
    std::string name;
    std::string folder;
    std::uintmax_t size = 0;
    std::string lastWrite;    // local time, "yyyy/mm/dd hh:nn:ss"
    std::string permissions;  // "rw-r--r--"
    bool readOnly = false;
};

// What the help window is asked to show: the help folder (its contents page
// beside the rest) and the page to open, both paths ending as files do.
struct THelpRequest {
    std::string folder;  // ends with "/"
    std::string page;    // a page inside `folder`
};

struct TWindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TWindowBounds&, const TWindowBounds&) = default;
};

// The smallest window a placement gives.
inline constexpr int kMinWindowWidth = 100;
inline constexpr int kMinWindowHeight = 80;

// A window placement moved and shrunk so that the whole window lies on
// `screen` (the screen's area not taken by panels); an empty `screen` leaves
// it as it is. Keeps a window whose settings file was written on a larger
// screen, or edited by hand, within reach.
inline TWindowBounds KeepOnScreen(TWindowBounds wanted, const TWindowBounds& screen) {
    if (screen.width <= 0 || screen.height <= 0) return wanted;
    wanted.width = std::clamp(wanted.width, std::min(kMinWindowWidth, screen.width), screen.width);
    wanted.height = std::clamp(wanted.height, std::min(kMinWindowHeight, screen.height), screen.height);
    wanted.left = std::clamp(wanted.left, screen.left, screen.left + screen.width - wanted.width);
    wanted.top = std::clamp(wanted.top, screen.top, screen.top + screen.height - wanted.height);
    return wanted;
}

class MainHost {
public:
    virtual ~MainHost() = default;

    virtual void Beep(TBeepKind kind) = 0;
    virtual TModalResult MessageBox(const TMessageBoxRequest& request) = 0;

    // The open dialog with the code choice; nothing when cancelled.
    virtual std::optional<TOpenDialogResult> ExecuteOpenDialogEx(const TOpenDialogRequest& request) = 0;
    // The save dialog with the code and line-end choices.
    virtual std::optional<TSaveDialogResult> ExecuteSaveDialogEx(const TSaveDialogRequest& request) = 0;
    // A plain open dialog (no code choice).
    virtual std::optional<std::string> ExecuteOpenDialog(const TOpenDialogRequest& request) = 0;
    // Colours are 0x00BBGGRR.
    virtual std::optional<std::uint32_t> ExecuteColorDialog(std::uint32_t initial) = 0;
    virtual std::optional<std::string> BrowseForFolder(std::string_view caption, std::string_view initialDir) = 0;
    virtual void ShowFileProperties(const TFileProperties& properties) = 0;
    // Shows the dialog registered for form.FormName() modally; the dialog
    // works on the form object.
    virtual TModalResult ShowModalForm(TModalForm& form) = 0;
    // A one-line question; nothing when cancelled.
    virtual std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                                std::string_view defaultText) = 0;
    // Shows the one grep window (or brings it to the front), preloaded with
    // the selected text (code page 932).
    virtual void ShowGrepWindow(std::string_view selectedText) = 0;
    // Shows the messages of an HTML validation in the one validation window
    // (opened when needed, raised, its list replaced); an empty list closes
    // the window when it is open.
    virtual void ShowValidationMessages(const std::vector<TValidationMessage>& messages) = 0;
    // Shows the help window (or brings it to the front) at the page. A host
    // without a screen has none to show.
    virtual void ShowHelp(const THelpRequest& /*request*/) {}

    virtual void SetStatusPanel(int index, std::string_view text) = 0;
    virtual void SetTitle(std::string_view title) = 0;
    // The menu tree changed (items added, captions, checks, visibility).
    virtual void MenuChanged(const TMenuItem& item) = 0;

    // Window placement: the bounds apply to the normal state.
    virtual void SetWindowBounds(const TWindowBounds& bounds) = 0;
    virtual void SetWindowMaximized(bool maximized) = 0;
    virtual bool WindowIsNormal() const = 0;
    virtual TWindowBounds WindowBounds() const = 0;
    // The available area of the screen a window placed at `wanted` would be
    // on (of the main screen when none holds it); empty when there is no screen.
    virtual TWindowBounds AvailableScreenArea(const TWindowBounds& wanted) const {
        (void)wanted;
        return {};
    }
    // Asks the window to close (it goes through FormCloseQuery).
    virtual void CloseWindow() = 0;
    virtual void FocusEditor() = 0;

    // The shell's "open" of an address or file; false when it failed.
    virtual bool OpenAddress(std::string_view address) = 0;
    // Starts a program and does not wait; false when it could not start.
    virtual bool StartProcess(std::string_view commandLine) = 0;
    // Starts `program` with these arguments, each passed as it is (no shell,
    // no splitting at blanks), and does not wait; false when it could not start.
    virtual bool StartProgram(std::string_view program, const std::vector<std::string>& arguments) = 0;
    virtual void ProcessMessages() = 0;

    // The editor's font (family in UTF-8, size in points). A host without
    // a screen has none to set.
    virtual void SetEditorFont(std::string_view /*family*/, int /*pointSize*/) {}
    // The installed font families whose Latin letters all have one width
    // (UTF-8), emoji and symbol fonts left out.
    virtual std::vector<std::string> FixedPitchFontFamilies() const { return {}; }
    // The family the editor draws with (the stored one may be missing and
    // another taken in its place); empty when there is none.
    virtual std::string EditorFontFamily() const { return {}; }
    // The desktop's palette is a dark one (light text on a dark window).
    virtual bool DesktopIsDark() const { return false; }
    // Runs `task` once the event being handled is over; a host without an
    // event loop runs it at once.
    virtual void Post(std::function<void()> task) { task(); }
};

}  // namespace tazel
