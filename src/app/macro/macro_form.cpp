// The macro list dialog's logic: the file list, descriptions and buttons.
#include "app/macro/macro_form.h"

#include <algorithm>
#include <filesystem>

#include "jcode/file_text.h"
#include "platform/cp932.h"
#include "platform/file_util.h"
#include "platform/sjis.h"

namespace tazel {
namespace {

namespace fs = std::filesystem;

// Only the last four bytes are compared, with ASCII capitals lowered, so "RUN.P2A" matches and so
// does a name that is exactly ".p2a"; a name shorter than four bytes never matches.
bool IsMacroFileName(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return ext == ".p2a";
}

// The first line of a file; a macro's description is only a comment, so a
// file that cannot be read shows none.
std::string FirstLineOf(const std::string& path) {
    std::string text;
    // Any exception from reading or decoding gives an empty first line, so the file is still
    // listed, only without a description.
    try {
        text = ReadMacroFile(path);
    } catch (const std::exception&) {
        return {};
    }
    // The line stops at the first CR or LF, so CR LF, LF and CR endings all work; text with no
    // line end is taken whole.
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

std::string MacroDescription(std::string_view firstLine) {
    // A line of two bytes or fewer has no description; for example "//" gives "".
    if (firstLine.size() <= 2) return {};
    std::size_t from = 0;
    // Whole characters: when the third byte is the trail of a double-byte
    // character, the description starts after that character.
    while (from < 2) from += CharLengthAt(firstLine, from);
    // For "//説明" both slashes are skipped, from is 2, and "説明" is converted to UTF-8.
    return Cp932ToUtf8(firstLine.substr(std::min(from, firstLine.size())));
}

std::string ReadMacroFile(const std::string& path) {
    // ocAuto lets the decoder recognise the code as it does for a document. A decode error is
    // thrown with its message, which FirstLineOf turns into an empty description.
    TDecodedText decoded = DecodeFileText(ReadFileBytes(path), ocAuto);
    if (!decoded.Error.empty()) throw std::runtime_error(decoded.Error);
    return std::move(decoded.Text);
}

TMacroForm1::TMacroForm1(std::string macroFolder) : folder_(std::move(macroFolder)) {
    // This keeps folder_ + name a valid path. An empty folder stays empty, so the names then
    // resolve against the current directory.
    if (!folder_.empty() && folder_.back() != '/') folder_.push_back('/');
}

void TMacroForm1::FormShow() {
    // Each showing rebuilds the list from the disk and clears the selection and the closing
    // action, so a reused dialog keeps no earlier choice.
    rows_.clear();
    itemIndex_ = -1;
    action_ = TAction::None;
    std::vector<std::string> names;
    std::error_code ec;
    // If the folder cannot be opened, or an error comes during iteration, the loop ends quietly
    // with the rows found so far; no exception escapes.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        // Folders are skipped, and so are entries whose type cannot be read.
        if (!it->is_regular_file(fe)) continue;
        std::string name = it->path().filename().string();
        if (IsMacroFileName(name)) names.push_back(std::move(name));
    }
    // Names are sorted byte by byte, so ASCII capitals come before small letters.
    std::sort(names.begin(), names.end());
    for (std::string& name : names) {
        TMacroListRow row;
        row.Description = MacroDescription(FirstLineOf(folder_ + name));
        row.FileName = std::move(name);
        rows_.push_back(std::move(row));
    }
}

void TMacroForm1::SetItemIndex(int index) {
    // An index out of range, including one equal to the row count, clears the selection instead of
    // being kept.
    itemIndex_ = index >= 0 && index < static_cast<int>(rows_.size()) ? index : -1;
}

std::string TMacroForm1::SelectedPath() const {
    if (itemIndex_ < 0) return {};
    // The index is valid here because only FormShow and SetItemIndex set itemIndex_, and they keep
    // it at -1 or inside rows_.
    return folder_ + rows_[static_cast<std::size_t>(itemIndex_)].FileName;
}

TModalResult TMacroForm1::Close(TAction action, TModalResult result) {
    action_ = action;
    return result;
}

TModalResult TMacroForm1::EditBtnClick() {
    // mrNone keeps the dialog open when no row is selected.
    if (!FileButtonsEnabled()) return TModalResult::mrNone;
    return Close(TAction::Edit, TModalResult::mrOk);
}

TModalResult TMacroForm1::RunBtnClick() {
    if (!FileButtonsEnabled()) return TModalResult::mrNone;
    return Close(TAction::Run, TModalResult::mrOk);
}

TModalResult TMacroForm1::OkBtnClick() {
    if (!FileButtonsEnabled()) return TModalResult::mrNone;
    return Close(TAction::Ok, TModalResult::mrOk);
}

TModalResult TMacroForm1::CancelBtnClick() { return Close(TAction::None, TModalResult::mrCancel); }

// Help closes with mrCancel but records Help, so the caller can show the help topic after the
// dialog is gone.
TModalResult TMacroForm1::HelpBtnClick() { return Close(TAction::Help, TModalResult::mrCancel); }

TModalResult TMacroForm1::ListDblClick(int index) {
    SetItemIndex(index);
    // An index outside the rows clears the selection, so RunBtnClick returns mrNone and the dialog
    // stays open.
    return RunBtnClick();
}

}  // namespace tazel
