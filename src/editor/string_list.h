// The row lists of the editor: `TheStringList` (rows with change
// notifications), `TRowAttributeStringList` (typed access to the fields packed
// into each row's two words) and `TEditorStringList` (the list type used for
// the document and every temporary row list).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/row_store.h"

namespace tazel {

// How a row ends.
enum TRowAttribute : uint8_t {
    rowBreak = 0,    // a line break (CR LF) follows the row
    rowWrapped = 1,  // the line goes on in the next row, no break between
    rowEof = 2,      // last row of a document whose text has no final break
    rowNone = 3,     // no row (answer to a query about a missing row)
};

// Set of user marks; bit n = mark n.
using TRowMarks = uint16_t;

// The unpacked parser state at the start of a row, as the colouring parser
// reads and writes it.
struct TRowAttributeData {
    uint8_t RowAttribute = 0;
    uint8_t PrevRowAttribute = 0;
    int32_t BracketIndex = -1;
    int32_t ParseState = 0;
    int32_t Remain = 0;
    int32_t ParseExtra = 0;
    uint8_t PrevToken = 0;
    uint8_t ParseFlag = 0;
    std::string StateText;

    // The state before row 0.
    static TRowAttributeData Initial() { return {}; }
    // The state stored in rows whose state has not been computed.
    static TRowAttributeData Unscanned() {
        TRowAttributeData d;
        d.BracketIndex = -2;
        return d;
    }
    bool operator==(const TRowAttributeData&) const = default;
};

// The string-list error; its text is the list's index error message.
class EStringListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "リストのインデックスが範囲を超えています" (UTF-8, for the message box).
extern const char* const kListIndexError;

class TheStringList {
public:
    using TNotifyEvent = std::function<void(TheStringList& sender)>;

    TheStringList() = default;
    TheStringList(const TheStringList&) = delete;
    TheStringList& operator=(const TheStringList&) = delete;
    virtual ~TheStringList();

    int Count() const noexcept { return static_cast<int>(rows_.size()); }
    int Capacity() const noexcept { return static_cast<int>(rows_.capacity()); }
    // Never below Count.
    void SetCapacity(int n);

    std::string Get(int i) const { return std::string(RowText(i)); }
    // The row's bytes without copying; valid until the row changes.
    std::string_view RowText(int i) const;
    void Put(int i, std::string_view s);
    int Add(std::string_view s);
    void Insert(int i, std::string_view s);
    void Delete(int i);
    void Exchange(int i, int j);
    virtual void Clear();

    // Counting brackets; only the outermost pair calls SetUpdateState.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const noexcept { return updating_; }

    // First index whose text equals s without regard to ASCII case, or -1.
    int IndexOf(std::string_view s) const;
    // Every row followed by CR LF; and the reverse (splitting at CR LF, CR, LF).
    std::string GetTextStr() const;
    void SetTextStr(std::string_view text);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    // Read access to the storage (items, totals, line-end index) for the
    // editor's own classes.
    const detail::RowStore& Rows() const noexcept { return rows_; }

protected:
    virtual void SetUpdateState(bool updating);
    virtual void Changed();
    virtual void Changing();

    // Throws the index error unless 0 <= i < limit.
    static void CheckIndex(int i, int limit);
    detail::RowStore& MutableRows() noexcept { return rows_; }

private:
    detail::RowStore rows_;
    bool updating_ = false;
    int updateCount_ = 0;
};

class TRowAttributeStringList : public TheStringList {
public:
    uint8_t RowAttribute(int i) const { return static_cast<uint8_t>(Attr(i) & 3u); }
    void SetRowAttribute(int i, uint8_t v) { SetAttrBits(i, 0, 2, v); }
    uint8_t PrevRowAttribute(int i) const { return static_cast<uint8_t>((Attr(i) >> 2) & 3u); }
    void SetPrevRowAttribute(int i, uint8_t v) { SetAttrBits(i, 2, 2, v); }
    // Stored as value + 2 in four bits: -2 (not yet scanned) .. 13.
    int32_t BracketIndex(int i) const { return static_cast<int32_t>((Attr(i) >> 4) & 15u) - 2; }
    void SetBracketIndex(int i, int32_t v) { SetAttrBits(i, 4, 4, static_cast<uint32_t>(v + 2)); }
    int32_t ParseState(int i) const { return static_cast<int32_t>((Attr(i) >> 8) & 0xFFu); }
    void SetParseState(int i, int32_t v) { SetAttrBits(i, 8, 8, static_cast<uint32_t>(v)); }
    int32_t Remain(int i) const { return static_cast<int32_t>((Attr(i) >> 16) & 0xFFu); }
    void SetRemain(int i, int32_t v) { SetAttrBits(i, 16, 8, static_cast<uint32_t>(v)); }
    int32_t ParseExtra(int i) const { return static_cast<int32_t>(Attr(i) >> 24); }
    void SetParseExtra(int i, int32_t v) { SetAttrBits(i, 24, 8, static_cast<uint32_t>(v)); }

    uint8_t PrevToken(int i) const { return static_cast<uint8_t>(Extra(i) & 0xFFu); }
    void SetPrevToken(int i, uint8_t v) { SetExtraBits(i, 0, 8, v); }
    uint8_t ParseFlag(int i) const { return static_cast<uint8_t>((Extra(i) >> 8) & 0xFFu); }
    void SetParseFlag(int i, uint8_t v) { SetExtraBits(i, 8, 8, v); }
    TRowMarks RowMarks(int i) const { return static_cast<TRowMarks>(Extra(i) >> 16); }
    void SetRowMarks(int i, TRowMarks v) { SetExtraBits(i, 16, 16, v); }

    int32_t Data(int i) const;
    void SetData(int i, int32_t v);
    std::string StateText(int i) const;
    void SetStateText(int i, std::string_view s);

    // The packed words themselves.
    uint32_t AttributeWord(int i) const { return Attr(i); }
    uint32_t ExtraWord(int i) const { return Extra(i); }

    // The row's stored state, with the row's own attribute.
    TRowAttributeData RowData(int i) const;
    // Stores every field of `d` but RowAttribute (the row keeps its own) and
    // leaves the marks alone.
    void StoreState(int i, const TRowAttributeData& d);
    // True when the stored state equals `d` in every field StoreState writes,
    // each compared as stored.
    bool StateEquals(int i, const TRowAttributeData& d) const;

private:
    uint32_t Attr(int i) const;
    uint32_t Extra(int i) const;
    void SetAttrBits(int i, unsigned shift, unsigned width, uint32_t v);
    void SetExtraBits(int i, unsigned shift, unsigned width, uint32_t v);
};

class TEditorStringList : public TRowAttributeStringList {};

}  // namespace tazel
