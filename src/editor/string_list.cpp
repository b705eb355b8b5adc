// Row lists of the editor: see string_list.h.
#include "editor/string_list.h"

#include <memory>

#include "platform/sjis.h"

namespace tazel {

const char* const kListIndexError = "リストのインデックスが範囲を超えています";

TheStringList::~TheStringList() {
    // Destruction must not notify anyone.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TheStringList::CheckIndex(int i, int limit) {
    // The limit is Count for reads and overwrites and Count + 1 for Insert, so on a three-row list
    // Insert(3, s) appends while Put(3, s) throws.
    if (i < 0 || i >= limit) throw EStringListError(kListIndexError);
}

void TheStringList::SetCapacity(int n) {
    // A negative request is treated as zero before it reaches the store.
    if (n < 0) n = 0;
    rows_.Reallocate(static_cast<std::size_t>(n));
}

std::string_view TheStringList::RowText(int i) const {
    CheckIndex(i, Count());
    return rows_.Text(static_cast<std::size_t>(i));
}

void TheStringList::Put(int i, std::string_view s) {
    CheckIndex(i, Count());
    // Changing fires before the row is touched and Changed after it, so an OnChanging listener
    // still sees the old text.
    Changing();
    rows_.SetText(static_cast<std::size_t>(i), s);
    Changed();
}

int TheStringList::Add(std::string_view s) {
    const int i = Count();
    // Add is Insert at the end, so it gets the same notifications and returns the new row's index,
    // e.g. 3 on a three-row list.
    Insert(i, s);
    return i;
}

void TheStringList::Insert(int i, std::string_view s) {
    CheckIndex(i, Count() + 1);
    Changing();
    rows_.Insert(static_cast<std::size_t>(i), 1);
    rows_.SetText(static_cast<std::size_t>(i), s);
    Changed();
}

void TheStringList::Delete(int i) {
    CheckIndex(i, Count());
    Changing();
    rows_.Erase(static_cast<std::size_t>(i), 1);
    Changed();
}

void TheStringList::Exchange(int i, int j) {
    // Both indices are checked before any notification, so a bad index throws without sending a
    // Changing that has no matching Changed.
    CheckIndex(i, Count());
    CheckIndex(j, Count());
    Changing();
    rows_.Swap(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
    Changed();
}

void TheStringList::Clear() {
    // Clearing an empty list sends no notifications, though the store is still cleared.
    if (Count() == 0) {
        rows_.Clear();
        return;
    }
    Changing();
    rows_.Clear();
    Changed();
}

void TheStringList::BeginUpdate() {
    // Only the outermost BeginUpdate calls SetUpdateState(true). With two BeginUpdate calls and
    // then two EndUpdate calls, listeners get one Changing and one Changed.
    if (updateCount_++ == 0) SetUpdateState(true);
}

void TheStringList::EndUpdate() {
    // An unmatched EndUpdate is ignored instead of driving the count below zero.
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) SetUpdateState(false);
}

void TheStringList::SetUpdateState(bool updating) {
    if (updating) {
        // Changing is sent before updating_ is set, and Changed after it is cleared, because both
        // stay silent while updating_ is true. The reverse order would swallow the only
        // notifications of the bracket.
        Changing();
        updating_ = true;
    } else {
        updating_ = false;
        Changed();
    }
}

void TheStringList::Changed() {
    if (!updating_ && OnChange) OnChange(*this);
}

void TheStringList::Changing() {
    if (!updating_ && OnChanging) OnChanging(*this);
}

namespace {
// Equal without regard to ASCII case; the bytes of a double-byte character
// are compared as they are.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        // The loop steps by whole characters, so the second byte of a double-byte character is
        // never case-folded, even when it lies in 'a'..'z'.
        const std::size_t len = CharLengthAt(a, i);
        if (len == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else {
            unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
            // Subtracting 32 turns ASCII lower case into upper case, e.g. 'a' (97) becomes 'A'
            // (65).
            if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
            if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
            if (x != y) return false;
        }
        i += len;
    }
    return true;
}
}  // namespace

int TheStringList::IndexOf(std::string_view s) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(rows_.Text(static_cast<std::size_t>(i)), s)) return i;
    return -1;
}

std::string TheStringList::GetTextStr() const {
    std::string out;
    // Reserves room for the row text plus two bytes per row for CR LF.
    out.reserve(rows_.TextBytes() + 2 * rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        out += rows_.Text(i);
        // Every row, the last included, gets CR LF. An empty list gives an empty string, and a
        // single row "ab" gives "ab\r\n".
        out += "\r\n";
    }
    return out;
}

void TheStringList::SetTextStr(std::string_view text) {
    // The bracket makes the Clear and the Changing/Changed pair below silent, so listeners see one
    // OnChanging here and one OnChange at EndUpdate for the whole replacement.
    BeginUpdate();
    Clear();
    Changing();
    rows_.Build(std::make_unique<std::string>(text));
    Changed();
    EndUpdate();
}

// ---- TRowAttributeStringList ----

// A stale row (past the scanned bound, still holding an old state) reads as
// unscanned: its own attribute and marks, every state field as Unscanned()
// has it.
uint32_t TRowAttributeStringList::Attr(int i) const {
    CheckIndex(i, Count());
    const uint32_t w = Rows().Attr(static_cast<std::size_t>(i));
    // Zeroing the state bits makes the bracket nibble read back as 0 - 2 = -2, the value
    // Unscanned() holds.
    return Rows().StaleState(static_cast<std::size_t>(i)) ? w & detail::RowStore::kAttrMask : w;
}

uint32_t TRowAttributeStringList::Extra(int i) const {
    CheckIndex(i, Count());
    const uint32_t w = Rows().Extra(static_cast<std::size_t>(i));
    // Only bits under kStateMask are cleared, so the marks stay visible on a stale row.
    return Rows().StaleState(static_cast<std::size_t>(i)) ? w & ~detail::RowStore::kStateMask : w;
}

void TRowAttributeStringList::SetAttrBits(int i, unsigned shift, unsigned width, uint32_t v) {
    // With width 2 and shift 2 the mask is 0b1100. For width 32, 0u - 1 gives all ones and avoids
    // a shift by 32.
    const uint32_t mask = ((width == 32 ? 0u : (1u << width)) - 1u) << shift;
    // Reading through Attr starts from the cleaned word of a stale row, and its CheckIndex guards
    // the write.
    const uint32_t w = (Attr(i) & ~mask) | ((v << shift) & mask);
    MutableRows().SetAttr(static_cast<std::size_t>(i), w);
}

void TRowAttributeStringList::SetExtraBits(int i, unsigned shift, unsigned width, uint32_t v) {
    const uint32_t mask = ((width == 32 ? 0u : (1u << width)) - 1u) << shift;
    const uint32_t w = (Extra(i) & ~mask) | ((v << shift) & mask);
    MutableRows().SetExtra(static_cast<std::size_t>(i), w);
}

int32_t TRowAttributeStringList::Data(int i) const {
    CheckIndex(i, Count());
    return Rows().Data(static_cast<std::size_t>(i));
}

void TRowAttributeStringList::SetData(int i, int32_t v) {
    CheckIndex(i, Count());
    MutableRows().SetData(static_cast<std::size_t>(i), v);
}

std::string TRowAttributeStringList::StateText(int i) const {
    CheckIndex(i, Count());
    // A stale row's state text reads as empty, as in Unscanned().
    if (Rows().StaleState(static_cast<std::size_t>(i))) return {};
    return std::string(Rows().StateText(static_cast<std::size_t>(i)));
}

void TRowAttributeStringList::SetStateText(int i, std::string_view s) {
    CheckIndex(i, Count());
    MutableRows().SetStateText(static_cast<std::size_t>(i), s);
}

namespace {
uint32_t PackAttr(uint32_t rowAttribute, const TRowAttributeData& d) {
    // The row keeps its own attribute bits. BracketIndex is offset by 2 to fit four bits: -2 packs
    // to 0 and 13 to 15.
    return (rowAttribute & 3u) | ((static_cast<uint32_t>(d.PrevRowAttribute) & 3u) << 2) |
           ((static_cast<uint32_t>(d.BracketIndex + 2) & 15u) << 4) |
           ((static_cast<uint32_t>(d.ParseState) & 0xFFu) << 8) |
           ((static_cast<uint32_t>(d.Remain) & 0xFFu) << 16) |
           ((static_cast<uint32_t>(d.ParseExtra) & 0xFFu) << 24);
}
uint32_t PackExtra(uint32_t marksWord, const TRowAttributeData& d) {
    // The high 16 bits, the marks, are kept; PrevToken and ParseFlag replace the low 16.
    return (marksWord & 0xFFFF0000u) | d.PrevToken | (static_cast<uint32_t>(d.ParseFlag) << 8);
}
}  // namespace

TRowAttributeData TRowAttributeStringList::RowData(int i) const {
    TRowAttributeData d;
    // Each getter checks the index itself, so an out-of-range i throws at the first one.
    d.RowAttribute = RowAttribute(i);
    d.PrevRowAttribute = PrevRowAttribute(i);
    d.BracketIndex = BracketIndex(i);
    d.ParseState = ParseState(i);
    d.Remain = Remain(i);
    d.ParseExtra = ParseExtra(i);
    d.PrevToken = PrevToken(i);
    d.ParseFlag = ParseFlag(i);
    d.StateText = StateText(i);
    return d;
}

void TRowAttributeStringList::StoreState(int i, const TRowAttributeData& d) {
    const uint32_t a = Attr(i), x = Extra(i);
    const auto r = static_cast<std::size_t>(i);
    MutableRows().SetAttr(r, PackAttr(a, d));
    MutableRows().SetExtra(r, PackExtra(x, d));
    MutableRows().SetStateText(r, d.StateText);
}

bool TRowAttributeStringList::StateEquals(int i, const TRowAttributeData& d) const {
    const uint32_t a = Attr(i), x = Extra(i);
    // Packing d over the row's own words compares each field masked to its stored width, so
    // ParseState 256 packs to 0 and equals a stored 0.
    return a == PackAttr(a, d) && x == PackExtra(x, d) &&
           (Rows().StaleState(static_cast<std::size_t>(i)) ? std::string_view()
                                                             : Rows().StateText(static_cast<std::size_t>(i))) ==
               d.StateText;
}

}  // namespace tazel
