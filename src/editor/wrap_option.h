// The word-wrap options of a document (`WrapOption`): the wrap width and the
// Japanese line-breaking rules. Every change is reported through OnChange;
// the document rewraps itself when it hears one.
#pragma once

#include <string>
#include <string_view>

#include "editor/notify_persistent.h"

namespace tazel {

class TEditorWrapOption : public TNotifyPersistent {
public:
    static constexpr int kMinWrapByte = 20;
    static constexpr int kMaxWrapByte = 250;
    // The default character sets, in code page 932.
    static const char* const kDefaultFollowStr;
    static const char* const kDefaultLeadStr;
    static const char* const kDefaultPunctuationStr;

    TEditorWrapOption();

    // Copies all eight properties and reports one change.
    void Assign(const TEditorWrapOption& source);

    bool FollowRetMark() const noexcept { return FFollowRetMark; }
    void SetFollowRetMark(bool v) { Set(FFollowRetMark, v); }
    bool FollowPunctuation() const noexcept { return FFollowPunctuation; }
    void SetFollowPunctuation(bool v) { Set(FFollowPunctuation, v); }
    const std::string& FollowStr() const noexcept { return FFollowStr; }
    void SetFollowStr(std::string_view v) { SetString(FFollowStr, v); }
    bool Leading() const noexcept { return FLeading; }
    void SetLeading(bool v) { Set(FLeading, v); }
    const std::string& LeadStr() const noexcept { return FLeadStr; }
    void SetLeadStr(std::string_view v) { SetString(FLeadStr, v); }
    const std::string& PunctuationStr() const noexcept { return FPunctuationStr; }
    void SetPunctuationStr(std::string_view v) { SetString(FPunctuationStr, v); }
    bool WordBreak() const noexcept { return FWordBreak; }
    void SetWordBreak(bool v) { Set(FWordBreak, v); }
    int WrapByte() const noexcept { return FWrapByte; }
    // Clamped to 20..250: narrower rows would leave the prohibition rules no
    // room, wider ones would outrun the row's column map.
    void SetWrapByte(int v);

private:
    void Set(bool& field, bool v) {
        if (field == v) return;
        field = v;
        Changed();
    }
    void SetString(std::string& field, std::string_view v) {
        if (field == v) return;
        field = std::string(v);
        Changed();
    }

    bool FFollowRetMark = false;
    bool FFollowPunctuation = false;
    std::string FFollowStr;
    bool FLeading = false;
    std::string FLeadStr;
    std::string FPunctuationStr;
    bool FWordBreak = false;
    int FWrapByte = 80;
};

}  // namespace tazel
