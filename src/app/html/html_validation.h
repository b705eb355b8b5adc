// HTML validation of the document: its text (code page 932) goes to the
// checker as UTF-8, the checker's places come back as the document's lines
// and the status bar's columns, and its messages are worded in Japanese
// where we know them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/html/tidy_check.h"

namespace tazel {

struct TValidationMessage {
    // The document line (1-based) and the column as the status bar counts it
    // in line mode: the byte in the line + 1. 0: the document as a whole.
    int Line = 0;
    int Column = 0;
    bool Error = false;
    std::string Text;  // UTF-8
};

// Validates `cp932` (the editor's text) as an HTML5 document. Characters
// without a Unicode form of their own (a stray byte kept from a broken
// file) reach the checker as U+FFFD, so they count as the one character
// they are and the columns after them stay right.
std::vector<TValidationMessage> ValidateHtml(std::string_view cp932);

// The Japanese wording of a checker's message, or the checker's own text
// for a message we do not know or whose arguments do not fit.
std::string ValidationMessageText(const TTidyReport& report);

// "エラー" or "警告".
std::string ValidationLevelText(bool error);

}  // namespace tazel
