// TEditCommands: the Edit menu, the editor's popup menu, bookmarks, the
// comment jump list, quoted and box paste and the text conversions.
#include "app/edit/edit_commands.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/edit/edit_conversions.h"
#include "app/edit/edit_html_form.h"
#include "app/help/help_commands.h"
#include "app/menu_item.h"
#include "app/path_util.h"
#include "app/edit/preview_commands.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "jcode/kanji_code.h"
#include "jcode/width_map.h"
#include "platform/cp932.h"
#include "platform/sjis.h"
#include "platform/text_lines.h"

namespace tazel {
namespace {

// Builds the names of bookmark n's set and jump items; for n = 3 these are mnuSetMark3 and
// mnuJumpMark3. BuildPopupMenu creates the items under these names, and DocumentReset,
// SetBookmarks, PopupMenu1Popup and the mark handlers find them by the same names.
std::string SetMarkName(int n) { return "mnuSetMark" + std::to_string(n); }
std::string JumpMarkName(int n) { return "mnuJumpMark" + std::to_string(n); }

// At most `limit` bytes of `line`, not ending inside a double-byte character.
std::string_view CutAtCharacter(std::string_view line, std::size_t limit) {
    // Takes whole characters while the next one still ends within `limit`. With a limit of 30, a
    // double-byte character at bytes 29 and 30 gives 29 + 2 > 30, so the result is 29 bytes long.
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t len = CharLengthAt(line, i);
        if (i + len > limit) break;
        i += len;
    }
    return line.substr(0, i);
}

}  // namespace

// Searches the popup menu first, then the main menu. The two menus use distinct names (Paste1 and
// Paste2), so "Henkan1" or "Undo1" falls through to the main menu.
TMenuItem& TEditCommands::Item(std::string_view name) {
    if (popup_)
        if (TMenuItem* item = popup_->Find(name)) return *item;
    return main_.MenuItem(name);
}

// Reports a changed item to the host after its Enabled or Checked flags have been set.
void TEditCommands::Changed(TMenuItem& item) { main_.Host().MenuChanged(item); }

// Paste items are enabled only when the clipboard offers the text/plain format.
bool TEditCommands::ClipboardHasText() { return main_.Editor1().Control().Clipboard().HasFormat("text/plain"); }

void TEditCommands::BuildMenu(TMenuItem& edit1) {
    // Edit1Click reports its changes through this pointer, so BuildMenu must run before the menu
    // can open.
    edit1_ = &edit1;
    // Turns a member function into an OnClick handler that ignores the sender item.
    auto on = [this](void (TEditCommands::*f)()) { return [this, f](TMenuItem&) { (this->*f)(); }; };
    edit1.OnPopup = on(&TEditCommands::Edit1Click);
    edit1.Add("Undo1", "元に戻す(&U)", "Ctrl+Z").OnClick = on(&TEditCommands::Undo1Click);
    edit1.Add("Repeat1", "やり直し(&R)", "Ctrl+Y").OnClick = on(&TEditCommands::Repeat1Click);
    edit1.AddSeparator();
    edit1.Add("Cut1", "切り取り(&T)", "Ctrl+X").OnClick = on(&TEditCommands::Cut1Click);
    edit1.Add("Copy1", "コピー(&C)", "Ctrl+C").OnClick = on(&TEditCommands::Copy1Click);
    edit1.Add("Paste1", "貼り付け(&P)", "Ctrl+V").OnClick = on(&TEditCommands::Paste1Click);
    edit1.Add("QPaste1", "引用符付き貼り付け(&Q)").OnClick = on(&TEditCommands::QPaste1Click);
    edit1.Add("BoxPaste1", "Box貼り付け(&H)").OnClick = on(&TEditCommands::BoxPaste1Click);
    edit1.Add("Delete1", "削除(&D)").OnClick = on(&TEditCommands::Delete1Click);
    edit1.AddSeparator();

    TMenuItem& indent = edit1.Add("Indent1", "インデント(&I)");
    // Each indent item calls the matching TEditor member on the editor control when it is clicked.
    auto indentItem = [&](const char* name, const char* caption, void (TEditor::*f)()) {
        indent.Add(name, caption).OnClick = [this, f](TMenuItem&) { (main_.Editor1().Control().*f)(); };
    };
    indentItem("TabIndent1", "タブインデント(&T)", &TEditor::TabIndent);
    indentItem("TabUnIndent1", "タブアンインデント(&U)", &TEditor::TabUnIndent);
    indent.AddSeparator();
    indentItem("SpaceIndent1", "スペースインデント(&S)", &TEditor::SpaceIndent);
    indentItem("SpaceUnIndent1", "スペースアンインデント(&B)", &TEditor::SpaceUnIndent);

    TMenuItem& henkan = edit1.Add("Henkan1", "変換(&N)", "", "選択テキストの変換、非選択時は全文を変換");
    henkan.OnPopup = on(&TEditCommands::Henkan1Click);
    // Each plain conversion item runs its function through ConvertSelection, which converts either
    // the selection or the whole text.
    auto conversion = [&](const char* name, const char* caption, std::string (*f)(std::string_view)) {
        henkan.Add(name, caption).OnClick = [this, f](TMenuItem&) { ConvertSelection(f); };
    };
    conversion("UtoL1", "小文字に変換(&L)", &AsciiLowerCase);
    conversion("LtoU1", "大文字に変換(&U)", &AsciiUpperCase);
    henkan.AddSeparator();
    conversion("ZenToHan1", "半角に変換(&H)", &ToHalfWidth);
    conversion("HanToZen1", "全角に変換(&Z)", &ToFullWidth);
    conversion("HanToZen2", "半角カナを全角に変換(&K)", &HanKanaToZen);
    henkan.AddSeparator();
    henkan.Add("EditHtml1", "HTMLタグ 削除(&D)...").OnClick = on(&TEditCommands::EditHtml1Click);
    // HtmlTagCase takes an extra direction flag, so the two tag-case items wrap it in lambdas.
    henkan.Add("HTMLUtoL1", "HTMLタグ 小文字に変換(&S)").OnClick = [this](TMenuItem&) {
        ConvertSelection([](std::string_view s) { return HtmlTagCase(s, true); });
    };
    henkan.Add("HTMLLtoU1", "HTMLタグ 大文字に変換(&B)").OnClick = [this](TMenuItem&) {
        ConvertSelection([](std::string_view s) { return HtmlTagCase(s, false); });
    };
    conversion("HTMLQuote1", "HTMLタグ 属性値を囲む(&Q)", &QuoteAttributeValues);
    henkan.AddSeparator();
    // In a caption, "&&" shows a single ampersand, because a lone "&" marks the access key, as in
    // "(&R)".
    conversion("mnuReplaceTag1", "特殊文字変換 < → &&lt; (&R)", &EscapeSpecialChars);
    conversion("mnuReplaceTag2", "文字参照変換 &&lt; → < (&A)", &ResolveCharRefs);
    henkan.AddSeparator();
    henkan.Add("mnuCodeChangeE2S", "コード変換(&EUC->SJIS)", "", "選択範囲のEUCコードをSJISに変換する").OnClick =
        on(&TEditCommands::mnuCodeChangeE2SClick);
    henkan.Add("mnuCodeChangeJ2S", "コード変換(&JIS->SJIS)", "", "選択範囲のJISコードをSJISに変換する").OnClick =
        on(&TEditCommands::mnuCodeChangeJ2SClick);
    henkan.Add("mnuCodeChangeU2S", "コード変換(U&TF-8->SJIS)", "", "選択範囲のUTF-8コードをSJISに変換する").OnClick =
        on(&TEditCommands::mnuCodeChangeU2SClick);
    henkan.AddSeparator();
    // Linux input methods take no reconversion request from an application;
    // they reconvert a selection with their own key (Mozc: 変換), reading the
    // selection from the editor. The item stays, disabled.
    henkan.Add("mnuImmReconv1", "再変換(&M)").Enabled = false;
    edit1.AddSeparator();

    edit1.Add("SelectAll1", "すべて選択(&A)", "Ctrl+A").OnClick = on(&TEditCommands::SelectAll1Click);
    edit1.Add("BoxSelectMode1", "Box選択モード(&K)").OnClick = on(&TEditCommands::BoxSelectMode1Click);
    edit1.AddSeparator();
    // The preview commands append their own items at the end of the Edit menu.
    main_.PreviewCommands().BuildEditItems(edit1);
}

void TEditCommands::BuildPopupMenu(TMenuItem& popupMenu1) {
    // Keeping the popup makes Item look in it first, and it lets DocumentReset and SetBookmarks
    // update the mark items.
    popup_ = &popupMenu1;
    auto on = [this](void (TEditCommands::*f)()) { return [this, f](TMenuItem&) { (this->*f)(); }; };
    popupMenu1.OnPopup = on(&TEditCommands::PopupMenu1Popup);
    TMenuItem& setMark = popupMenu1.Add("SetMark1", "マーク設定(&Y)");
    TMenuItem& jumpMark = popupMenu1.Add("JumpMark1", "マークジャンプ(&Z)");
    for (int n = 0; n < kBookmarkCount; ++n) {
        const std::string digit = std::to_string(n);
        TMenuItem& set = setMark.Add(SetMarkName(n), digit, "Shift+Ctrl+" + digit);
        // Tag holds the mark index, so one shared handler serves all ten set items and all ten
        // jump items.
        set.Tag = n;
        set.OnClick = [this](TMenuItem& sender) { SetMarkClick(sender.Tag); };
        TMenuItem& jump = jumpMark.Add(JumpMarkName(n), digit, "Ctrl+" + digit);
        jump.Tag = n;
        // A jump item starts disabled. SetMarkClick or SetBookmarks enables it once its mark is
        // set.
        jump.Enabled = false;
        jump.OnClick = [this](TMenuItem& sender) { JumpMarkClick(sender.Tag); };
    }
    // PopupMenu1Popup fills this list through BuildComJumpList each time the popup opens.
    popupMenu1.Add("ComJump1", "コメントジャンプ(&J)").Enabled = false;
    popupMenu1.AddSeparator();
    popupMenu1.Add("Undo2", "元に戻す(&U)").OnClick = on(&TEditCommands::Undo1Click);
    popupMenu1.Add("Repeat2", "やり直し(&R)").OnClick = on(&TEditCommands::Repeat1Click);
    popupMenu1.AddSeparator();
    popupMenu1.Add("Cut2", "切り取り(&T)").OnClick = on(&TEditCommands::Cut1Click);
    popupMenu1.Add("Copy2", "コピー(&C)").OnClick = on(&TEditCommands::Copy1Click);
    popupMenu1.Add("Paste2", "貼り付け(&P)").OnClick = on(&TEditCommands::Paste1Click);
    popupMenu1.Add("QPaste2", "引用符付き貼り付け(&Q)").OnClick = on(&TEditCommands::QPaste1Click);
    popupMenu1.Add("BoxPaste2", "Box貼り付け(&H)").OnClick = on(&TEditCommands::BoxPaste1Click);
    popupMenu1.Add("Delete2", "削除(&D)").OnClick = on(&TEditCommands::Delete1Click);
    popupMenu1.AddSeparator();
    popupMenu1.Add("SelectAll2", "すべて選択(&A)").OnClick = on(&TEditCommands::SelectAll1Click);
    popupMenu1.Add("BoxSelectMode2", "Box選択モード(&K)").OnClick = on(&TEditCommands::BoxSelectMode1Click);
    popupMenu1.AddSeparator();
    // The registered files fill this submenu at start-up (TOptionCommands).
    popupMenu1.Add("RsvFile1", "ファイル登録(&V)").Enabled = false;
}

void TEditCommands::DocumentReset() {
    // marks_ is cleared even before the popup exists; the menu items are reset only once the popup
    // has been built.
    marks_.fill(false);
    if (!popup_) return;
    for (int n = 0; n < kBookmarkCount; ++n) {
        if (TMenuItem* set = popup_->Find(SetMarkName(n))) set->Checked = false;
        if (TMenuItem* jump = popup_->Find(JumpMarkName(n))) {
            jump->Checked = false;
            jump->Enabled = false;
        }
    }
    Changed(*popup_);
}

void TEditCommands::SetBookmarks(const std::array<bool, kBookmarkCount>& marks) {
    marks_ = marks;
    if (!popup_) return;
    for (int n = 0; n < kBookmarkCount; ++n) {
        const bool on = marks_[static_cast<std::size_t>(n)];
        if (TMenuItem* set = popup_->Find(SetMarkName(n))) set->Checked = on;
        // The jump item's checked and enabled state both take the stored flag, so only marks that
        // are set can be jumped to.
        if (TMenuItem* jump = popup_->Find(JumpMarkName(n))) jump->Checked = jump->Enabled = on;
    }
    Changed(*popup_);
}

// At start-up no mark is set, so this is the same reset used for a new document.
void TEditCommands::FormCreate() { DocumentReset(); }

// ---------------------------------------------------------------- enabling

void TEditCommands::Edit1Click() {
    TEditorEx& e = main_.Editor1().Control();
    const bool text = ClipboardHasText();
    const bool selected = e.SelLength() > 0;
    // Paste items depend on clipboard text; cut, copy, delete and the indent items depend on a
    // non-empty selection.
    for (const char* name : {"Paste1", "QPaste1", "BoxPaste1"}) Item(name).Enabled = text;
    for (const char* name : {"Cut1", "Copy1", "Delete1", "TabIndent1", "TabUnIndent1", "SpaceIndent1", "SpaceUnIndent1"})
        Item(name).Enabled = selected;
    Item("Undo1").Enabled = e.CanUndo();
    Item("Repeat1").Enabled = e.CanRedo();
    // The preview commands update their own items in the same menu before the change is reported.
    main_.PreviewCommands().Edit1Popup();
    if (edit1_) Changed(*edit1_);
}

void TEditCommands::PopupMenu1Popup() {
    TEditorEx& e = main_.Editor1().Control();
    for (int n = 0; n < kBookmarkCount; ++n) {
        TMenuItem& jump = Item(JumpMarkName(n));
        // Each jump item's state is taken again from its set item's check mark, which SetMarkClick
        // and SetBookmarks keep.
        jump.Checked = jump.Enabled = Item(SetMarkName(n)).Checked;
    }
    // The comment list is rebuilt on every opening, so it follows edits made since the last one.
    BuildComJumpList();
    const bool text = ClipboardHasText();
    const bool selected = e.SelLength() > 0;
    for (const char* name : {"Paste2", "QPaste2", "BoxPaste2"}) Item(name).Enabled = text;
    for (const char* name : {"Cut2", "Copy2", "Delete2"}) Item(name).Enabled = selected;
    Item("Undo2").Enabled = e.CanUndo();
    Item("Repeat2").Enabled = e.CanRedo();
    if (popup_) Changed(*popup_);
}

void TEditCommands::Henkan1Click() {
    const bool selected = main_.Editor1().Control().SelLength() > 0;
    // The code conversions work only on a selection, because ConvertCode and mnuCodeChangeU2SClick
    // do nothing without one.
    for (const char* name : {"mnuCodeChangeE2S", "mnuCodeChangeJ2S", "mnuCodeChangeU2S"}) Item(name).Enabled = selected;
    // Reconversion stays off: no input method here takes the request (the
    // input method's own reconversion key works on the selection).
    Item("mnuImmReconv1").Enabled = false;
    Changed(Item("Henkan1"));
}

// ---------------------------------------------------------------- editing

void TEditCommands::Undo1Click() { main_.Editor1().Control().Undo(); }
void TEditCommands::Repeat1Click() { main_.Editor1().Control().Redo(); }
void TEditCommands::Cut1Click() { main_.Editor1().Control().CutToClipboard(); }
void TEditCommands::Copy1Click() { main_.Editor1().Control().CopyToClipboard(); }
void TEditCommands::Paste1Click() { main_.Editor1().Control().PasteFromClipboard(); }
void TEditCommands::BoxPaste1Click() { main_.Editor1().Control().PasteBoxFromClipboard(); }
void TEditCommands::Delete1Click() { main_.Editor1().Control().DeleteSelection(); }
void TEditCommands::SelectAll1Click() { main_.Editor1().Control().SelectAll(); }

void TEditCommands::BoxSelectMode1Click() {
    TEditorEx& e = main_.Editor1().Control();
    // The check marks follow through the editor's mode-change event.
    e.SetSelectionMode(!e.SelectionMode());
}

void TEditCommands::QPaste1Click() {
    TEditorEx& e = main_.Editor1().Control();
    // A clipboard without text leaves the document untouched.
    const std::optional<std::string> text = e.Clipboard().GetText();
    if (!text) return;
    // The whole quoted block goes in as one replacement: one undo step.
    const std::string& quote = main_.Settings().QuotStr;
    std::string block;
    // Each clipboard line gets QuotStr in front and CRLF after it. With "> " as QuotStr, the lines
    // a and b become "> a\r\n> b\r\n".
    for (std::string_view line : SplitLines(*text)) {
        block += quote;
        block += line;
        block += "\r\n";
    }
    // If SplitLines yields no lines, nothing is pasted.
    if (block.empty()) return;
    e.SetSelTextBuf(block);
}

// ---------------------------------------------------------------- bookmarks

void TEditCommands::SetMarkClick(int n) {
    // n comes from an item's Tag, and this check keeps the bit shift below within the ten marks.
    if (n < 0 || n >= kBookmarkCount) return;
    TEditorEx& e = main_.Editor1().Control();
    const int row = e.Row();
    TMenuItem& set = Item(SetMarkName(n));
    // Tests bit n of the row's mark mask; for n = 3 the mask is 8. The mark is removed if present
    // and placed otherwise. The RowCount check keeps RowMarks away from a caret row past the last
    // row.
    if (row < e.RowCount() && (e.RowMarks(row) & (1u << n))) {
        e.DeleteMark(row, n);
        set.Checked = false;
    } else {
        e.PutMark(row, n);
        set.Checked = true;
    }
    // Records the new state so Bookmarks() can save it with the document.
    marks_[static_cast<std::size_t>(n)] = set.Checked;
    // The jump item follows at once, so that its shortcut works before the
    // popup has been opened again.
    TMenuItem& jump = Item(JumpMarkName(n));
    jump.Checked = jump.Enabled = set.Checked;
    Changed(set);
    Changed(jump);
}

void TEditCommands::JumpMarkClick(int n) {
    if (n < 0 || n >= kBookmarkCount) return;
    main_.Editor1().Control().GotoMark(n);
}

// ---------------------------------------------------------------- comment jump list

void TEditCommands::BuildComJumpList() {
    // The list is cleared and refilled each time, so a document that is not HTML ends with an
    // empty, disabled item.
    TMenuItem& list = Item("ComJump1");
    list.Clear();
    if (IsHtmlPath(main_.CurrentPath())) {
        TEditorEx& e = main_.Editor1().Control();
        const std::string text = e.Lines().Text();
        const std::vector<std::string_view> lines = SplitLines(text);
        for (std::size_t j = 0; j < lines.size(); ++j) {
            // Only lines containing kComJumpMarker become entries.
            if (lines[j].find(kComJumpMarker) == std::string_view::npos) continue;
            const std::string caption =
                EscapeAccessKeys(Cp932ToUtf8(CutAtCharacter(lines[j], kComJumpCaptionBytes)));
            TMenuItem& item = list.Add("mnuComJump" + std::to_string(j), caption);
            // Tag keeps the document line index, and the item name includes it, so no two entries
            // share a name.
            item.Tag = static_cast<int>(j);
            item.OnClick = [this](TMenuItem& sender) { ComJumpClick(sender.Tag); };
        }
    }
    // The submenu is enabled only when at least one marked line was found.
    list.Enabled = list.Count() > 0;
    Changed(list);
}

void TEditCommands::ComJumpClick(int line) {
    TEditorEx& e = main_.Editor1().Control();
    // The document line is mapped to a display row before the caret moves there, at column 0.
    e.SetRowCol(e.LineToRow(line), 0);
    // Puts the row half a view from the top and never scrolls above row 0. Row 100 in a 40-row
    // view gives top row 80; row 10 gives -10, which becomes 0.
    e.SetTopRow(std::max(e.Row() - e.VisibleRows() / 2, 0));
}

// ---------------------------------------------------------------- conversions

void TEditCommands::ReplaceSelection(const std::function<std::string(std::string_view)>& convert) {
    TEditorEx& e = main_.Editor1().Control();
    // A stream selection, or a box mode with nothing selected, is replaced directly by the
    // converted text.
    if (!(e.SelectionMode() && e.Selected())) {
        e.SetSelTextBuf(convert(e.SelText()));
        return;
    }
    // A box: its piece of every row is converted, and the rows it spans are
    // replaced as a whole in one change (one undo step); the box mode stays.
    const TSelRange r = e.SelectionRange();
    // The last row is clamped to the rows that exist; an empty range returns without a change.
    const int last = std::min(r.EndRow, e.RowCount() - 1);
    if (r.StartRow > last) return;
    struct Piece {
        std::string row;
        std::size_t b1, b2;
    };
    std::vector<Piece> pieces;
    std::string box;
    for (int row = r.StartRow; row <= last; ++row) {
        Piece p{e.Rows(row), 0, 0};
        // The box columns become byte offsets, clamped to the row's length, with b2 never before
        // b1. A row shorter than the box therefore gives an empty piece.
        p.b1 = std::min(static_cast<std::size_t>(std::max(e.ColToByte(row, r.StartCol), 0)), p.row.size());
        p.b2 = std::min(static_cast<std::size_t>(std::max(e.ColToByte(row, r.EndCol), 0)), p.row.size());
        p.b2 = std::max(p.b2, p.b1);
        // The pieces are joined with CRLF, so one call to convert sees the whole box. Rows
        // "abcdef" and "ghijkl" with offsets 2 and 4 give "cd\r\nij".
        if (row > r.StartRow) box += "\r\n";
        box += p.row.substr(p.b1, p.b2 - p.b1);
        pieces.push_back(std::move(p));
    }
    const std::string converted = convert(box);
    std::vector<std::string_view> parts;
    // Splits the result again at CRLF. An empty result still gives one part, so the count below
    // can be compared.
    for (std::size_t from = 0;;) {
        const std::size_t at = converted.find("\r\n", from);
        parts.push_back(std::string_view(converted).substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    if (parts.size() != pieces.size()) {
        // The conversion changed the number of lines: the box as such.
        e.SetSelTextBox(converted);
        return;
    }
    // Each row is rebuilt as its prefix, the converted part and its suffix. Upper-casing the
    // example gives "abCDef" and "ghIJkl".
    std::string rows;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        rows.append(p.row, 0, p.b1);
        rows.append(parts[i]);
        rows.append(p.row, p.b2, std::string::npos);
        const int row = r.StartRow + static_cast<int>(i);
        // A CRLF is added only after rows whose attribute is rowBreak, and never after the last
        // row. Other rows are joined directly.
        if (row < last && e.RowAttributes(row) == rowBreak) rows += "\r\n";
    }
    // Box mode is switched off so that whole rows, from column 0 of the first to the end of the
    // last, can be replaced as a stream. It is switched back on afterwards.
    e.SetSelectionMode(false);
    e.SetSelection(r.StartRow, 0, last, e.DisplayWidth(e.Rows(last)));
    e.SetSelTextBuf(rows);
    e.SetSelectionMode(true);
}

void TEditCommands::ConvertSelection(const std::function<std::string(std::string_view)>& convert) {
    TEditorEx& e = main_.Editor1().Control();
    // BeginUpdate is paired with EndUpdate on both the normal path and the exception path.
    e.Lines().BeginUpdate();
    try {
        // With no selection the whole text is selected first, which is how the conversion menu
        // items convert all of the text.
        if (e.SelText().empty()) e.SelectAll();
        ReplaceSelection(convert);
    } catch (...) {
        e.Lines().EndUpdate();
        throw;
    }
    e.Lines().EndUpdate();
}

void TEditCommands::ConvertCode(const std::function<std::string(std::string_view)>& convert) {
    TEditorEx& e = main_.Editor1().Control();
    // Without a selection the code conversions do nothing; unlike ConvertSelection, they do not
    // fall back to the whole text.
    if (e.SelLength() <= 0) return;
    ReplaceSelection(convert);
}

void TEditCommands::EditHtml1Click() {
    // The dialog gets the editor, the settings and their file name, and opens relative to the main
    // window's bounds.
    TEditHtmlForm1 form(main_.Host(), main_.Editor1().Control(), main_.Settings(), main_.MainSettingsFileName(),
                        main_.Host().WindowBounds());
    form.OnHelp = main_.HelpCommands().TopicOpener();
    main_.Host().ShowModalForm(form);
}

void TEditCommands::mnuCodeChangeE2SClick() { ConvertCode([](std::string_view s) { return EucToSjis(s); }); }
void TEditCommands::mnuCodeChangeJ2SClick() { ConvertCode([](std::string_view s) { return JisToSjis(s); }); }

void TEditCommands::mnuCodeChangeU2SClick() {
    TEditorEx& e = main_.Editor1().Control();
    if (e.SelLength() <= 0) return;
    // Malformed UTF-8 leaves the selection as it is (instead of emptying it).
    if (!Utf8ToSjis(e.SelText())) {
        main_.Host().Beep(TBeepKind::Plain);
        return;
    }
    // The selection was checked above, but the box path passes the joined box text. If that text
    // fails to convert, value_or keeps it unchanged.
    ReplaceSelection([](std::string_view s) { return Utf8ToSjis(s).value_or(std::string(s)); });
}

}  // namespace tazel
