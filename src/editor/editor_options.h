// The option groups of the editor's display (`Margin`, `Marks`, `Ruler`,
// `Leftbar`, `Imagebar`, `Speed`) and of the extended editor (`ExMarks`,
// `VerticalLines`). Each reports a change through OnChange; the view then
// recomputes its layout and repaints.
#pragma once

#include <memory>
#include <vector>

#include "editor/canvas.h"
#include "editor/notify_persistent.h"

namespace tazel {

// A notifying option object: setters report through Changed() only when the
// value really changes.
class TEditorOption : public TNotifyPersistent {
protected:
    // Notifies only when the value differs under `==`, so setting a field to what it already holds
    // reports nothing; T must support `==` and assignment.
    template <class T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Changed();
    }
};

// Each use gives a public getter and a setter that goes through Set, then leaves a private field
// with its starting value, so anything declared after a use without an access label is private.
#define TAZEL_OPTION(Type, Name, field, init)                  \
public:                                                        \
    Type Name() const noexcept { return field; }               \
    void Set##Name(Type v) { Set(field, v); }                  \
                                                               \
private:                                                       \
    Type field = init;

class TEditorMargin : public TEditorOption {
    TAZEL_OPTION(int, Character, character_, 0)
    TAZEL_OPTION(int, Left, left_, 19)
    TAZEL_OPTION(int, Line, line_, 0)
    TAZEL_OPTION(int, Top, top_, 2)
};

class TEditorMark : public TEditorOption {
    TAZEL_OPTION(TColor, Color, color_, clGray)
    TAZEL_OPTION(bool, Visible, visible_, false)
};

// Owns sub-objects whose changes count as its own.
class TEditorOptionGroup : public TEditorOption {
protected:
    // Replaces the child's OnChange handler, so a handler set on the child before this call no
    // longer runs. The child's change is passed on with the child's own sender, and the handler
    // calls back into this group object.
    void Own(TNotifyPersistent& child) {
        child.OnChange = [this](const void* sender) { ChangedProc(sender); };
    }
};

class TEditorMarks : public TEditorOptionGroup {
public:
    // All five marks are wired here, so a change to any of them reaches whoever listens to the
    // group.
    TEditorMarks() {
        for (TEditorMark* m : {&EofMark, &RetMark, &WrapMark, &HideMark, &Underline}) Own(*m);
    }
    TEditorMark EofMark, RetMark, WrapMark, HideMark, Underline;
};

class TEditorRuler : public TEditorOption {
    TAZEL_OPTION(TColor, BkColor, bkColor_, clSilver)
    TAZEL_OPTION(TColor, Color, color_, clBlack)
    TAZEL_OPTION(bool, Edge, edge_, true)
    TAZEL_OPTION(int, GaugeRange, gaugeRange_, 10)
    TAZEL_OPTION(TColor, MarkColor, markColor_, clBlack)
    TAZEL_OPTION(bool, Visible, visible_, false)
};

enum class TShowNumberMode { nmRow, nmLine };

class TEditorLeftbar : public TEditorOption {
    TAZEL_OPTION(TColor, BkColor, bkColor_, clSilver)
    TAZEL_OPTION(TColor, Color, color_, clBlack)
    TAZEL_OPTION(int, Column, column_, 4)
    TAZEL_OPTION(bool, Edge, edge_, true)
    TAZEL_OPTION(int, LeftMargin, leftMargin_, 8)
    TAZEL_OPTION(int, RightMargin, rightMargin_, 4)
    TAZEL_OPTION(bool, ShowNumber, showNumber_, true)
    TAZEL_OPTION(TShowNumberMode, ShowNumberMode, showNumberMode_, TShowNumberMode::nmRow)
    TAZEL_OPTION(bool, Visible, visible_, false)
    TAZEL_OPTION(bool, ZeroBase, zeroBase_, false)
    TAZEL_OPTION(bool, ZeroLead, zeroLead_, false)
};

class TEditorImagebar : public TEditorOption {
    TAZEL_OPTION(int, DigitWidth, digitWidth_, 8)
    TAZEL_OPTION(int, LeftMargin, leftMargin_, 2)
    TAZEL_OPTION(int, MarkWidth, markWidth_, 0)
    TAZEL_OPTION(int, RightMargin, rightMargin_, 2)
    TAZEL_OPTION(bool, Visible, visible_, true)
};

// The three ranges are kept within 1..4.
class TEditorSpeed : public TEditorOption {
public:
    int CaretVerticalAc() const noexcept { return caretVerticalAc_; }
    // The value is clamped before Set compares it, so setting 9 when the field is already 4
    // reports no change.
    void SetCaretVerticalAc(int v) { Set(caretVerticalAc_, Range(v)); }
    bool InitBracketsFull() const noexcept { return initBracketsFull_; }
    void SetInitBracketsFull(bool v) { Set(initBracketsFull_, v); }
    int PageVerticalRange() const noexcept { return pageVerticalRange_; }
    void SetPageVerticalRange(int v) { Set(pageVerticalRange_, Range(v)); }
    int PageVerticalRangeAc() const noexcept { return pageVerticalRangeAc_; }
    void SetPageVerticalRangeAc(int v) { Set(pageVerticalRangeAc_, Range(v)); }

private:
    // Clamps to 1..4: 0 gives 1, 7 gives 4, 3 stays 3.
    static int Range(int v) noexcept { return v < 1 ? 1 : (v > 4 ? 4 : v); }
    int caretVerticalAc_ = 2;
    bool initBracketsFull_ = false;
    int pageVerticalRange_ = 2;
    int pageVerticalRangeAc_ = 2;
};

// Colours of a search hit as the extended marks keep them.
struct TPaintColor {
    TColor BkColor = clNone;
    TColor Color = clNone;
    TFontStyles Style;
    // The defaulted comparison compares the background colour, then the colour, then the style, so
    // TFontStyles needs its own `==`.
    bool operator==(const TPaintColor&) const = default;
};

class TEditorHitColor : public TEditorOption {
    TAZEL_OPTION(TColor, BkColor, bkColor_, clNone)
    TAZEL_OPTION(TColor, Color, color_, clNone)
    TAZEL_OPTION(TFontStyles, Style, style_, TFontStyles{})
};

class TEditorExMarks : public TEditorOptionGroup {
public:
    TEditorExMarks() {
        for (TEditorMark* m : Marks()) Own(*m);
        Own(Hit);
    }
    // Whether any item but Hit is visible.
    bool Indicated() const {
        for (const TEditorMark* m : const_cast<TEditorExMarks*>(this)->Marks())
            if (m->Visible()) return true;
        return false;
    }
    // An out-of-range index is clamped rather than rejected: -2 gives Img0Line, 9 gives Img5Line.
    TEditorMark& ImgLine(int n) {
        TEditorMark* lines[] = {&Img0Line, &Img1Line, &Img2Line, &Img3Line, &Img4Line, &Img5Line};
        return *lines[n < 0 ? 0 : (n > 5 ? 5 : n)];
    }

    TEditorMark DBSpaceMark, SpaceMark, TabMark, FindMark;
    TEditorHitColor Hit;
    TEditorMark ParenMark, CurrentLine, DigitLine, ImageLine;
    TEditorMark Img0Line, Img1Line, Img2Line, Img3Line, Img4Line, Img5Line;
    TEditorMark EvenLine;

private:
    // Lists all fifteen TEditorMark members and leaves out Hit. The constructor and Indicated both
    // use this one list, so a new mark added here is both wired and counted.
    std::vector<TEditorMark*> Marks() {
        return {&DBSpaceMark, &SpaceMark, &TabMark,  &FindMark, &ParenMark, &CurrentLine, &DigitLine, &ImageLine,
                &Img0Line,    &Img1Line,  &Img2Line, &Img3Line, &Img4Line,  &Img5Line,    &EvenLine};
    }
};

class TVerticalLine : public TEditorOption {
    TAZEL_OPTION(int, Position, position_, 0)
    TAZEL_OPTION(TColor, Color, color_, clBlack)
    TAZEL_OPTION(bool, Visible, visible_, true)
};

class TVerticalLines : public TEditorOption {
public:
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws as well.
    TVerticalLine& operator[](int i) { return *items_.at(static_cast<std::size_t>(i)); }
    const TVerticalLine& operator[](int i) const { return *items_.at(static_cast<std::size_t>(i)); }
    // The new line starts at position 0, black and visible. Its changes are forwarded as the
    // list's own, and adding it is itself reported once.
    TVerticalLine& Add() {
        items_.push_back(std::make_unique<TVerticalLine>());
        items_.back()->OnChange = [this](const void* sender) { ChangedProc(sender); };
        Changed();
        return *items_.back();
    }
    // An out-of-range index is ignored without a report; a valid one removes that line and reports
    // once.
    void Delete(int i) {
        if (i < 0 || i >= Count()) return;
        items_.erase(items_.begin() + i);
        Changed();
    }
    void Clear() {
        // Clearing an empty list reports nothing.
        if (items_.empty()) return;
        items_.clear();
        Changed();
    }

private:
    // Each line sits behind a unique_ptr, so it keeps its address when the vector grows, and the
    // reference returned by Add or operator[] stays valid until that line is deleted or cleared.
    std::vector<std::unique_ptr<TVerticalLine>> items_;
};

#undef TAZEL_OPTION

}  // namespace tazel
