// TEditHtmlForm1: the tag-removal dialog without a toolkit, and the removal
// run on a text. The run first quotes attribute values and lower-cases the
// tags of the whole document, then strips what the boxes ask for: scripts,
// style blocks, comments, images (or comments them out), and all remaining
// tags, optionally keeping link addresses in square brackets. The whole
// document changes in one replacement, so one undo brings it back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/main_host.h"
#include "app/modal_form.h"

namespace tazel {

class TEditor;
struct TMainSettings;

struct TTagRemovalOptions {
    bool Scripts = false;         // DelSpt
    bool Styles = false;          // DelSyl
    bool Comments = false;        // DelCom
    bool Images = false;          // DelIm1
    bool CommentImagesOut = false;  // DelIm2: images become comments instead
    bool KeepAddresses = false;   // DelAn2: with AllTags, http/ftp link addresses stay in [ ]
    bool AllTags = false;         // DelOth
};

// The removal steps on a lower-case text, in order. `warn` is called with
// the marker pair ("<script></script>", "<style></style>", "<!-- -->") when
// a block has no end marker after its start; that step stops there and the
// later steps still run. A "<" with no ">" after it ends the all-tags step
// and the rest of the text from that "<" stays as it is; an "<img" with no
// ">" after it likewise ends the image step.
std::string RemoveHtmlTags(std::string_view text, const TTagRemovalOptions& options,
                           const std::function<void(std::string_view markers)>& warn);

// The warning shown for an unbalanced block.
std::string TagRemovalWarning(std::string_view markers);

class TEditHtmlForm1 : public TModalForm {
public:
    static constexpr std::string_view kName = "TEditHtmlForm1";
    static constexpr std::string_view kCaption = "HTMLタグ削除";
    static constexpr std::string_view kHelpTopic = "HLP000009";

    // The boxes start from `settings`; the dialog stands 150 pixels right of
    // and below the main window's corner.
    TEditHtmlForm1(MainHost& host, TEditor& editor, TMainSettings& settings, std::string settingsFile,
                   const TWindowBounds& mainBounds);
    std::string_view FormName() const override { return kName; }

    int Left = 0, Top = 0;
    TTagRemovalOptions Boxes;  // ScriptChk1 ... OtherTagChk1

    // ImgChk2 only while ImgChk1 is ticked, AnckerChk2 only while
    // OtherTagChk1 is; a disabled box keeps its tick.
    bool ImgChk2Enabled() const noexcept { return Boxes.Images; }
    bool AnckerChk2Enabled() const noexcept { return Boxes.AllTags; }
    // "全てOn": every box but the two dependent ones, which it unticks.
    void AllOnBtnClick();
    // "全てOff".
    void AllOffBtnClick();
    // "実行": the run on the whole document, then the boxes are written to
    // the settings. The dialog closes (mrOk).
    TModalResult RunBtn1Click();
    // "ヘルプ(&H)": the help on removing tags; the dialog stays.
    void HelpBtn1Click() const { OpenHelp(kHelpTopic); }

private:
    MainHost& host_;
    TEditor& editor_;
    TMainSettings& settings_;
    std::string settingsFile_;
};

}  // namespace tazel
