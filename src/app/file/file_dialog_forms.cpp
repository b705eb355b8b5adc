// The lists of the code-choice strips, in the order the decoder and encoder
// number their choices.
#include "app/file/file_dialog_forms.h"

namespace tazel {

TOpenDialogExForm::TOpenDialogExForm() {
    CodeList.label = "文字コード:";
    CodeList.items = {"自動判別", "Shift_JIS", "JIS", "EUC", "UTF-8", "UTF-8N", "Unicode"};
}

TSaveDialogExForm::TSaveDialogExForm() {
    CodeList.label = "文字コード:";
    // UTF-8 with its mark comes last, so that the older indexes keep their meaning.
    CodeList.items = {"Shift_JIS", "JIS", "EUC", "UTF-8N", "Unicode", "UTF-8 (BOM付き)"};
    ReturnList.label = "改行コード:";
    ReturnList.items = {"CR+LF", "CR", "LF"};
}

}  // namespace tazel
