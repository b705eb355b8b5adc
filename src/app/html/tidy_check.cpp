// TidyCheck: HTML Tidy run as a checker, with nothing written anywhere.
#include "app/html/tidy_check.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tazel {

namespace {

// Tidy counts errors it shows; past this many it stops listing them. A
// page with more has more to fix than a list can help with.
constexpr unsigned long kMaxErrorsShown = 10000;

struct TDocDeleter {
    void operator()(TidyDoc doc) const { tidyRelease(doc); }
};
using TDocPtr = std::unique_ptr<std::remove_pointer_t<TidyDoc>, TDocDeleter>;

struct TBuffer {
    TidyBuffer buf{};
    TBuffer() { tidyBufInit(&buf); }
    ~TBuffer() { tidyBufFree(&buf); }
    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;
};

std::string Str(ctmbstr s) { return s ? std::string(s) : std::string(); }

// An argument as tidy puts it into its own text: by its printf format.
std::string FormatArgument(TidyMessage message, TidyMessageArgument* arg) {
    const std::string format = Str(tidyGetArgFormat(message, arg));
    char out[64];
    switch (tidyGetArgType(message, arg)) {
    case tidyFormatType_STRING:
        return Str(tidyGetArgValueString(message, arg));
    case tidyFormatType_UINT:
        std::snprintf(out, sizeof out, format.empty() ? "%u" : format.c_str(), tidyGetArgValueUInt(message, arg));
        return out;
    case tidyFormatType_INT:
        std::snprintf(out, sizeof out, format.empty() ? "%d" : format.c_str(), tidyGetArgValueInt(message, arg));
        return out;
    case tidyFormatType_DOUBLE:
        std::snprintf(out, sizeof out, format.empty() ? "%g" : format.c_str(), tidyGetArgValueDouble(message, arg));
        return out;
    default:
        return {};
    }
}

Bool TIDY_CALL OnMessage(TidyMessage message) {
    auto* reports = static_cast<std::vector<TTidyReport>*>(tidyGetAppData(tidyGetMessageDoc(message)));
    const TidyReportLevel level = tidyGetMessageLevel(message);
    const bool error = level == TidyError || level == TidyBadDocument || level == TidyFatal;
    if (reports && (error || level == TidyWarning)) {
        TTidyReport r;
        r.Key = Str(tidyGetMessageKey(message));
        r.Line = std::max(0, tidyGetMessageLine(message));
        r.Column = std::max(0, tidyGetMessageColumn(message));
        r.Error = error;
        r.Text = Str(tidyGetMessage(message));
        TidyIterator it = tidyGetMessageArguments(message);
        while (it) {
            TidyMessageArgument arg = tidyGetNextMessageArgument(message, &it);
            r.Args.push_back(FormatArgument(message, &arg));
        }
        reports->push_back(std::move(r));
    }
    return no;  // nothing goes to the error output
}

}  // namespace

std::vector<TTidyReport> TidyCheck(std::string_view utf8) {
    TDocPtr doc(tidyCreate());
    if (!doc) throw std::runtime_error("HTMLの検証を始められませんでした。");
    std::vector<TTidyReport> reports;
    TidyDoc d = doc.get();
    tidySetAppData(d, &reports);
    TBuffer errors;  // tidy's summary lines, which are not wanted
    tidySetErrorBuffer(d, &errors.buf);
    tidySetMessageCallback(d, OnMessage);
    bool ok = tidySetInCharEncoding(d, "utf8") >= 0;
    ok = ok && tidyOptSetValue(d, TidyDoctype, "html5");
    ok = ok && tidyOptSetBool(d, TidyShowWarnings, yes);
    ok = ok && tidyOptSetBool(d, TidyShowInfo, no);
    ok = ok && tidyOptSetBool(d, TidyQuiet, yes);
    ok = ok && tidyOptSetInt(d, TidyShowErrors, kMaxErrorsShown);
    // Columns then count characters, a TAB as one like any other.
    ok = ok && tidyOptSetInt(d, TidyTabSize, 1);
    if (!ok) throw std::runtime_error("HTMLの検証の設定ができませんでした。");

    TBuffer input;
    if (!utf8.empty())
        tidyBufAppend(&input.buf, const_cast<char*>(utf8.data()), static_cast<uint>(utf8.size()));
    int rc = tidyParseBuffer(d, &input.buf);
    if (rc >= 0) rc = tidyCleanAndRepair(d);
    if (rc >= 0) rc = tidyRunDiagnostics(d);
    if (rc < 0) throw std::runtime_error("HTMLの検証に失敗しました。");
    std::stable_sort(reports.begin(), reports.end(), [](const TTidyReport& a, const TTidyReport& b) {
        return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
    });
    return reports;
}

}  // namespace tazel
