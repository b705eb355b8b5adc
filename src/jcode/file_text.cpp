// File open and save conversions, the labels and the UTF-16 files.
#include "jcode/file_text.h"

#include <algorithm>
#include <new>

#include "jcode/kanji_code.h"
#include "platform/cp932.h"
#include "platform/file_util.h"

namespace tazel {

std::string ReturnLabelOf(std::string_view bytes) {
    if (bytes.find("\r\n") != std::string_view::npos) return std::string(kLabelCrLf);
    const bool cr = bytes.find('\r') != std::string_view::npos;
    const bool lf = bytes.find('\n') != std::string_view::npos;
    if (cr && !lf) return std::string(kLabelCr);
    if (lf && !cr) return std::string(kLabelLf);
    return std::string(kLabelCrLf);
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

namespace {

// `owned`, when given, holds the same bytes as `bytes` and may be taken over.
TDecodedText Decode(std::string_view bytes, int openChoice, std::string* owned) {
    TDecodedText result;
    result.ReturnLabel = ReturnLabelOf(bytes);
    auto asIs = [&] {
        result.Text = owned ? std::move(*owned) : std::string(bytes);
        result.CodeLabel = kLabelSjis;
    };
    // `forced`: the user chose UTF-8, so malformed text is an error; under
    // the automatic choice it is shown unconverted instead.
    auto fromUtf8 = [&](std::size_t skip, std::string_view label, bool forced) {
        std::string_view body = bytes.substr(std::min(skip, bytes.size()));
        if (auto text = Utf8ToSjis(body, &result.Replaced)) {
            result.Text = std::move(*text);
            result.CodeLabel = label;
        } else if (forced) {
            result.Replaced = 0;
            result.CodeLabel = label;
            result.Error = kUtf8DecodeError;
        } else {
            result.Replaced = 0;
            asIs();
        }
    };
    auto fromUtf16 = [&] {
        result.Text = Utf16FileBytesToSjis(bytes, &result.Replaced);
        result.CodeLabel = kLabelUnicode;
    };
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };

    switch (openChoice) {
    case ocSjis: asIs(); break;
    case ocJis:
        result.Text = JisToSjis(bytes);
        result.CodeLabel = kLabelJis;
        break;
    case ocEuc:
        result.Text = EucToSjis(bytes);
        result.CodeLabel = kLabelEuc;
        break;
    case ocUtf8: fromUtf8(3, kLabelUtf8, true); break;
    case ocUtf8N: fromUtf8(0, kLabelUtf8N, true); break;
    case ocUnicode: fromUtf16(); break;
    default:  // automatic
        if (bytes.size() < 2) {
            asIs();
        } else if (starts("\xEF\xBB")) {
            // A broken mark is not looked at further.
            if (starts("\xEF\xBB\xBF")) fromUtf8(3, kLabelUtf8, false);
            else asIs();
        } else if (starts("\xFF\xFE")) {
            fromUtf16();
        } else {
            switch (DetectKanjiCode(bytes)) {
            case kcJis:
                result.Text = JisToSjis(bytes);
                result.CodeLabel = kLabelJis;
                break;
            case kcEuc:
                result.Text = EucToSjis(bytes);
                result.CodeLabel = kLabelEuc;
                break;
            case kcSjis:
                // UTF-8 without mark, when it passes the UTF-8 test and decodes.
                if (auto text = Utf8TextToSjis(bytes, &result.Replaced)) {
                    result.Text = std::move(*text);
                    result.CodeLabel = kLabelUtf8N;
                } else {
                    result.Replaced = 0;
                    asIs();
                }
                break;
            default: asIs(); break;
            }
        }
        break;
    }
    return result;
}

}  // namespace

TDecodedText DecodeFileText(std::string_view bytes, int openChoice) { return Decode(bytes, openChoice, nullptr); }

TDecodedText DecodeFileText(std::string&& bytes, int openChoice) { return Decode(bytes, openChoice, &bytes); }

TEncodedText EncodeFileText(std::string text, int codeChoice, int returnChoice) {
    TEncodedText result;
    switch (codeChoice) {
    case scJis:
        text = SjisToJis(text);
        result.CodeLabel = kLabelJis;
        break;
    case scEuc:
        text = SjisToEuc(text);
        result.CodeLabel = kLabelEuc;
        break;
    case scUtf8N:
        text = SjisToUtf8(text, &result.Replaced);
        result.CodeLabel = kLabelUtf8N;
        break;
    case scUnicode:
        // Converted after the line ends, as it is written.
        result.CodeLabel = kLabelUnicode;
        break;
    default: result.CodeLabel = kLabelSjis; break;
    }
    switch (returnChoice) {
    case srCr:
        text = ConvertReturnCode(std::move(text), rcCr);
        result.ReturnLabel = kLabelCr;
        break;
    case srLf:
        text = ConvertReturnCode(std::move(text), rcLf);
        result.ReturnLabel = kLabelLf;
        break;
    default: result.ReturnLabel = kLabelCrLf; break;
    }
    if (codeChoice == scUnicode) result.Bytes = SjisToUtf16FileBytes(text, &result.Replaced);
    else result.Bytes = std::move(text);
    return result;
}

int CodeChoiceFromLabel(std::string_view codeLabel) {
    if (codeLabel == kLabelJis) return scJis;
    if (codeLabel == kLabelEuc) return scEuc;
    // A file read with the UTF-8 mark is written back without it.
    if (codeLabel == kLabelUtf8 || codeLabel == kLabelUtf8N) return scUtf8N;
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
