// File open and save conversions, the labels and the UTF-16 files.
#include "jcode/file_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "jcode/kanji_code.h"
#include "platform/cp932.h"
#include "platform/extension_chars.h"
#include "platform/file_util.h"

namespace tazel {

std::string ReturnLabelOf(std::string_view bytes) {
    // A file of LF line ends is searched once to its end, for a CR.
    const std::size_t cr = bytes.find('\r');
    const bool lf = bytes.find('\n') != std::string_view::npos;
    if (cr == std::string_view::npos) return std::string(lf ? kLabelLf : kLabelCrLf);
    if (bytes.find("\r\n", cr) != std::string_view::npos) return std::string(kLabelCrLf);
    return std::string(lf ? kLabelCrLf : kLabelCr);
}

std::string Utf16FileBytesToSjis(std::string_view bytes, std::size_t* replaced) {
    return Utf16LeToCp932(bytes.size() > 2 ? bytes.substr(2) : std::string_view(), replaced);
}

std::string SjisToUtf16FileBytes(std::string_view sjis, std::size_t* replaced) {
    std::string bytes("\xFF\xFE", 2);
    bytes.reserve(2 + 2 * sjis.size());
    AppendCp932AsUtf16Le(bytes, sjis, replaced);
    return bytes;
}

std::string EditorLineBreaks(std::string text) {
    // Most texts already break their lines with CR LF only; they are checked
    // with memchr, which is fast, and left alone.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    bool lone = false;
    for (const char* p = begin; !lone && (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        lone = p == begin || p[-1] != '\r';
    for (const char* p = begin; !lone && (p = static_cast<const char*>(std::memchr(p, '\r', end - p))); ++p)
        lone = p + 1 == end || p[1] != '\n';
    if (!lone) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::size_t LineNumberAt(std::string_view bytes, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t k = 0; k < offset && k < bytes.size(); ++k) {
        if (bytes[k] == '\n') ++line;
        else if (bytes[k] == '\r' && (k + 1 >= bytes.size() || bytes[k + 1] != '\n')) ++line;
    }
    return line;
}

namespace {

// AdoptUserDefinedChars, with the look for a user-defined character (most
// texts have none) in steps.
std::size_t AdoptInSteps(std::string& text, const TDecodeStep& step, std::size_t total) {
    if (!step) return AdoptUserDefinedChars(text);
    const std::string_view view = text;
    bool found = false;
    for (std::size_t pos = 0, end; pos < view.size() && !found; pos = end) {
        end = PieceEnd(view, pos, kDecodeStepBytes);
        found = HasUserDefinedChars(view.substr(pos, end - pos));
        // As a share of the file's bytes, which a conversion may have
        // made longer or shorter.
        step(static_cast<std::size_t>(static_cast<double>(end) / static_cast<double>(view.size()) * static_cast<double>(total)),
             total);
    }
    return found ? AdoptUserDefinedChars(text) : 0;
}

// UTF-8 in steps. Without `keepBadBytes`, nothing at the first malformed
// byte or when there is no multi-byte character (the test of the automatic
// choice), as Utf8TextToSjis.
std::optional<TUtf8Decoded> Utf8InSteps(std::string_view utf8, bool keepBadBytes, const TDecodeStep& step,
                                         std::size_t skip, std::size_t total) {
    TUtf8Decoded decoded;
    decoded.Text.reserve(utf8.size() + utf8.size() / 64 + 16);
    for (std::size_t pos = 0, end; pos < utf8.size(); pos = end) {
        end = PieceEnd(utf8, pos, kDecodeStepBytes);
        if (!AppendUtf8PieceAsSjis(decoded.Text, utf8.substr(pos, end - pos), keepBadBytes, decoded, pos))
            return std::nullopt;
        step(skip + end, total);
    }
    if (!keepBadBytes && decoded.MultiByte == 0) return std::nullopt;
    return decoded;
}

// Utf8TextToSjis, in steps when a step is given.
std::optional<std::string> Utf8Text(std::string_view bytes, const TDecodeStep& step, std::size_t* replaced) {
    if (!step) return Utf8TextToSjis(bytes, replaced);
    std::optional<TUtf8Decoded> decoded = Utf8InSteps(bytes, false, step, 0, bytes.size());
    if (!decoded) return std::nullopt;
    *replaced = decoded->Replaced;
    return std::move(decoded->Text);
}

// `owned`, when given, holds the same bytes as `bytes` and may be taken over.
// With `sjisLeftAlone` a text taken as Shift_JIS as it is gets only its labels.
TDecodedText Decode(std::string_view bytes, int openChoice, std::string* owned, const TDecodeStep& step = {},
                    bool sjisLeftAlone = false) {
    TDecodedText result;
    if (step) step(0, bytes.size());
    // A search has no use for the line-end label, which costs a pass over
    // the whole of a file with LF ends.
    if (!sjisLeftAlone) result.ReturnLabel = ReturnLabelOf(bytes);
    // Text in a Japanese code keeps its own user-defined characters.
    auto japanese = [&](std::string text, std::string_view label) {
        result.Replaced += AdoptInSteps(text, step, bytes.size());
        result.Text = std::move(text);
        result.CodeLabel = label;
    };
    auto asIs = [&] {
        if (sjisLeftAlone) result.CodeLabel = kLabelSjis;
        else japanese(owned ? std::move(*owned) : std::string(bytes), kLabelSjis);
    };
    // UTF-8 with its malformed bytes kept as extension characters.
    auto fromUtf8 = [&](std::size_t skip, std::string_view label) {
        std::string_view body = bytes.substr(std::min(skip, bytes.size()));
        TUtf8Decoded decoded = step ? std::move(*Utf8InSteps(body, true, step, skip, bytes.size()))
                                    : Utf8ToSjisKeepingBadBytes(body);
        result.Text = std::move(decoded.Text);
        result.Replaced = decoded.Replaced;
        result.Malformed = decoded.Malformed;
        if (decoded.Malformed > 0) result.MalformedLine = LineNumberAt(bytes, skip + decoded.FirstMalformed);
        result.CodeLabel = label;
    };
    auto fromUtf16 = [&](std::size_t skip) {
        result.Text = Utf16LeToCp932(bytes.substr(std::min(skip, bytes.size())), &result.Replaced);
        result.CodeLabel = kLabelUnicode;
    };
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    const std::string_view kUtf8Mark = "\xEF\xBB\xBF", kUtf16Mark = "\xFF\xFE";
    auto byCode = [&](TDeclaredCode code) {
        switch (code) {
        case dcJis: japanese(JisToSjis(bytes), kLabelJis); break;
        case dcEuc: japanese(EucToSjis(bytes), kLabelEuc); break;
        case dcUtf8: fromUtf8(0, kLabelUtf8N); break;
        default: asIs(); break;
        }
    };

    switch (openChoice) {
    case ocSjis: asIs(); break;
    case ocJis: byCode(dcJis); break;
    case ocEuc: byCode(dcEuc); break;
    // A mark is skipped only when it is there; a file without one is
    // UTF-8 without mark, and stays so when saved.
    case ocUtf8:
        if (starts(kUtf8Mark)) fromUtf8(3, kLabelUtf8);
        else fromUtf8(0, kLabelUtf8N);
        break;
    case ocUtf8N: fromUtf8(0, kLabelUtf8N); break;
    case ocUnicode: fromUtf16(starts(kUtf16Mark) ? 2 : 0); break;
    default:  // automatic
        if (bytes.size() < 2) {
            asIs();
        } else if (starts("\xEF\xBB")) {
            // A broken mark is not looked at further.
            if (starts(kUtf8Mark)) fromUtf8(3, kLabelUtf8);
            else asIs();
        } else if (starts(kUtf16Mark)) {
            fromUtf16(2);
        } else if (auto text = Utf8Text(bytes, step, &result.Replaced)) {
            // Well-formed UTF-8 with at least one multi-byte character: text
            // in Shift_JIS or EUC-JP is next to never that, while UTF-8 text
            // often passes for Shift_JIS, whatever a declaration says.
            result.Text = std::move(*text);
            result.CodeLabel = kLabelUtf8N;
        } else if (TDeclaredCode declared = DeclaredCodeOf(bytes); declared != dcNone && DecodesWithoutError(bytes, declared)) {
            result.Replaced = 0;
            byCode(declared);
        } else {
            result.Replaced = 0;
            const TKanjiCode kc = DetectKanjiCode(bytes);
            if (kc == kcJis) byCode(dcJis);
            else if ((kc == kcSjis || kc == kcEuc || kc == kcEucOrSjis) && IsMostlyUtf8Text(bytes)) fromUtf8(0, kLabelUtf8N);
            else if (kc == kcEuc) byCode(dcEuc);
            else asIs();
        }
        break;
    }
    if (step) step(bytes.size(), bytes.size());
    return result;
}

}  // namespace

std::size_t PieceEnd(std::string_view bytes, std::size_t pos, std::size_t blockSize) {
    const std::size_t n = bytes.size();
    if (pos >= n || n - pos <= blockSize) return n;
    const char* from = bytes.data() + pos;
    if (const void* lf = ::memrchr(from, '\n', blockSize))
        return static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
    if (const void* next = std::memchr(from + blockSize, '\n', n - pos - blockSize))
        return static_cast<std::size_t>(static_cast<const char*>(next) - bytes.data()) + 1;
    return n;
}

TDecodedText DecodeFileText(std::string&& bytes, int openChoice, const TDecodeStep& step) {
    if (!step) return Decode(bytes, openChoice, &bytes);
    // The automatic choice may try UTF-8 to near the end before it takes
    // another code: the progress then waits where it got to.
    std::size_t reached = 0;
    return Decode(bytes, openChoice, &bytes, [&](std::size_t done, std::size_t total) {
        reached = std::max(reached, done);
        step(reached, total);
    });
}

TDecodedText DecodeFileText(std::string_view bytes, int openChoice) { return Decode(bytes, openChoice, nullptr); }

TDecodedText DecodeFileText(std::string&& bytes, int openChoice) { return Decode(bytes, openChoice, &bytes); }

TDecodedText DecodeFileTextUnlessSjis(std::string_view bytes) { return Decode(bytes, ocAuto, nullptr, {}, true); }

std::string_view SavedCodeLabel(int codeChoice) {
    switch (codeChoice) {
    case scJis: return kLabelJis;
    case scEuc: return kLabelEuc;
    case scUtf8N: return kLabelUtf8N;
    case scUtf8: return kLabelUtf8;
    case scUnicode: return kLabelUnicode;
    default: return kLabelSjis;
    }
}

std::string_view SavedReturnLabel(int returnChoice) {
    switch (returnChoice) {
    case srCr: return kLabelCr;
    case srLf: return kLabelLf;
    default: return kLabelCrLf;
    }
}

TEncodedText EncodeFileText(std::string text, int codeChoice, int returnChoice, bool references) {
    TEncodedText result;
    result.CodeLabel = SavedCodeLabel(codeChoice);
    result.ReturnLabel = SavedReturnLabel(returnChoice);
    if (IsJapaneseCodeChoice(codeChoice)) text = ResolveExtensionChars(text, references, &result.Unwritable);
    switch (codeChoice) {
    case scJis: text = SjisToJis(text); break;
    case scEuc: text = SjisToEuc(text); break;
    case scUtf8N: text = SjisToUtf8(text, &result.Replaced); break;
    case scUtf8: text = "\xEF\xBB\xBF" + SjisToUtf8(text, &result.Replaced); break;
    default: break;  // Shift_JIS as it is; UTF-16 converted after the line ends, as it is written
    }
    switch (returnChoice) {
    case srCr: text = ConvertReturnCode(std::move(text), rcCr); break;
    case srLf: text = ConvertReturnCode(std::move(text), rcLf); break;
    default: break;
    }
    if (codeChoice == scUnicode) result.Bytes = SjisToUtf16FileBytes(text, &result.Replaced);
    else result.Bytes = std::move(text);
    return result;
}

int CodeChoiceFromLabel(std::string_view codeLabel) {
    if (codeLabel == kLabelJis) return scJis;
    if (codeLabel == kLabelEuc) return scEuc;
    // A file read with the UTF-8 mark is written back with it.
    if (codeLabel == kLabelUtf8) return scUtf8;
    if (codeLabel == kLabelUtf8N) return scUtf8N;
    if (codeLabel == kLabelUnicode) return scUnicode;
    return scSjis;
}

int ReturnChoiceFromLabel(std::string_view returnLabel) {
    if (returnLabel == kLabelCr) return srCr;
    if (returnLabel == kLabelLf) return srLf;
    return srCrLf;
}

std::string LoadUtf16File(const std::filesystem::path& fileName) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(fileName);
    } catch (const EFOpenError&) {
        throw;
    } catch (const EReadError&) {
        throw EUtf16LoadError();
    } catch (const std::bad_alloc&) {
        throw EUtf16LoadError();
    }
    return Utf16FileBytesToSjis(bytes);
}

void SaveUtf16File(const std::filesystem::path& fileName, std::string_view sjis) {
    WriteFileAtomic(fileName, SjisToUtf16FileBytes(sjis));
}

}  // namespace tazel
