// TSearchCommands: the Search menu "検索(&S)" of the main window: find,
// find next and previous, replace (all at once or one by one with a
// question), the find marks, the comment finder, go-to-line and grep. It
// keeps the window's search state: the find and replacement texts, the
// direction and the replacement escape flag.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tazel {

class TMenuItem;
class TTazelMain;

// Texts of the boxes (UTF-8; the search texts are put between them).
namespace search_msg {
inline constexpr std::string_view NotFoundHead = "検索文字列 \"";
inline constexpr std::string_view NotFoundTail = "\" は見つかりませんでした。";
inline constexpr std::string_view AskHead = "検索文字列 \"";
inline constexpr std::string_view AskMiddle = "\" を、置換候補文字列 \" ";
inline constexpr std::string_view AskTail = " \" に置き換えますか？";
inline constexpr std::string_view ReplacedHead = "置換した個数\n";
inline constexpr std::string_view ReplacedTail = "個";
inline constexpr std::string_view Canceled = "検索を中断しました。";
}  // namespace search_msg

// Raised through the editor's search by Escape: the search stops.
class ESearchCancel : public std::runtime_error {
public:
    ESearchCancel() : std::runtime_error(std::string(search_msg::Canceled)) {}
};

class TSearchCommands {
public:
    explicit TSearchCommands(TTazelMain& main) : main_(main) {}
    TSearchCommands(const TSearchCommands&) = delete;
    TSearchCommands& operator=(const TSearchCommands&) = delete;

    // Fills "検索(&S)" (Find1).
    void BuildMenu(TMenuItem& find1);
    // A new or freshly loaded document.
    void DocumentReset();
    // The start-up step of this menu.
    void FormCreate();

    // Menu handlers.
    void Find1Click();  // the menu opens: enables the items
    void Find2Click();
    void FindNext1Click();
    void FindBack1Click();
    void Replace1Click();
    void FindMarkClear1Click();
    void ComFind1Click();
    void GoLine1Click();
    void GrepSearch1Click();

    // Sets the find string, shows the marks as the settings say and looks
    // for the next or previous hit by the direction; the not-found box when
    // there is none. `s` is code page 932.
    void DoFind(const std::string& s);
    // Escape in the editor: stops a running find or replace.
    void EscapePressed();

    // A double click in the grep window: opens the file (after the question
    // about unsaved changes) with the line's last row in the middle of the view.
    void OpenGrepHit(const std::string& fileName, std::int32_t lineNo);

    // The search state (texts in code page 932).
    const std::string& FindText() const noexcept { return findText_; }
    const std::string& ReplaceText() const noexcept { return replaceText_; }
    bool Forward() const noexcept { return forward_; }
    bool EscapeFlag() const noexcept { return escape_; }
    std::string FindIniName() const;

private:
    bool FindOnce();
    // Runs `search` with the editor's progress hook letting events through
    // and Escape stopping it; false when it was stopped (after saying so).
    bool Cancellable(const std::function<void()>& search);
    // The one-by-one replace loop, with its question.
    void AskAndReplace(const std::string& question, const std::string& replacement, bool backward);
    bool cancel_ = false;
    void NotFound();
    void Replaced();
    TMenuItem& Item(std::string_view name);

    TTazelMain& main_;
    TMenuItem* menu_ = nullptr;
    // A cancelled dialog leaves these as they were, so that find next
    // still looks for the last text found.
    std::string findText_;
    std::string replaceText_;
    bool forward_ = true;
    bool replaceAll_ = false;
    bool escape_ = false;
};

}  // namespace tazel
