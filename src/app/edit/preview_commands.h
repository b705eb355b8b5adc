// TPreviewCommands: showing the saved document in a browser, the live
// preview pane beside the editor, the web search of the selection, opening an
// address the user double-clicks in the text (and the hand pointer over one),
// and inserting the date and time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/edit/live_preview.h"
#include "editor/editor_caret.h"

namespace tazel {

class TMenuItem;
class TTazelMain;

// Every byte but the unreserved ASCII letters, digits and "-._~" as %XX
// (upper-case hex). `keep` names further characters left as they are.
std::string PercentEncode(std::string_view bytes, std::string_view keep = {});

// The file:// address of an absolute path (the file system's bytes).
std::string FileAddress(std::string_view path);

// The name a browser's menu item shows for a program path: the file name
// without its extension ("/usr/bin/firefox" -> "firefox").
std::string BrowserName(std::string_view programPath);

class TPreviewCommands {
public:
    explicit TPreviewCommands(TTazelMain& main);
    ~TPreviewCommands();
    TPreviewCommands(const TPreviewCommands&) = delete;
    TPreviewCommands& operator=(const TPreviewCommands&) = delete;

    // The browser items, a separator and the date submenu at the end of
    // the Edit menu; the web search at the end of the Search menu.
    void BuildEditItems(TMenuItem& edit1);
    void BuildSearchItems(TMenuItem& find1);

    // Menu opening: the browser items follow the document's name and the
    // configured programs (their captions name them); the web search needs
    // a selection.
    void Edit1Popup();
    void Find1Popup();

    void OpenIE1Click();
    void OpenMozilla1Click();
    void OpenDefault1Click();
    // Shows or hides the live preview pane; the choice is kept in the
    // settings file.
    void LivePreview1Click();
    // The live preview of the current document; the window gives it its pane.
    TLivePreview& LivePreview() noexcept { return *live_; }
    // Start-up: the pane as the settings file left it.
    void FormCreate();
    // Shutdown: the pane's width goes to the settings file.
    void FormClose();
    void WebSearch1Click();
    void TimeInsert2Click();
    void TimeInsertW3CClick();

    // A double click: an address or mail address under the caret opens,
    // anything else is selected as a word.
    void Editor1DblClick();
    // The pointer over client point (x, y): the hand over an address or a
    // mail address, else the editor's own choice (kept while dragging).
    TEditorCursor Editor1MouseMove(int x, int y, TEditorCursor editorChoice);

private:
    void UpdateBrowserItem(std::string_view name, std::string_view program, std::string_view caption,
                           std::string_view hint, bool html);
    // false (after the save question) when the document has no file yet.
    bool HasFile();
    // Tells the user that the browser could not be reached.
    void Inform(std::string_view text);
    void OpenInBrowser(const std::string& program);

    TTazelMain& main_;
    std::unique_ptr<TPreviewDocument> liveDocument_;
    std::unique_ptr<TLivePreview> live_;
};

}  // namespace tazel
