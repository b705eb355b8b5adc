// The code-choice strips: their lists match the decoder's and encoder's
// numbering, and every showing starts from the first entry.
#include <gtest/gtest.h>

#include "app/file/file_dialog_forms.h"
#include "jcode/file_text.h"

namespace tazel {
namespace {

TEST(FileDialogForms, OpenListFollowsTheOpenChoices) {
    TOpenDialogExForm f;
    EXPECT_EQ(f.CodeList.label, "文字コード:");
    ASSERT_EQ(f.CodeList.items.size(), 7u);
    EXPECT_EQ(f.CodeList.items[ocAuto], "自動判別");
    EXPECT_EQ(f.CodeList.items[ocSjis], "Shift_JIS");
    EXPECT_EQ(f.CodeList.items[ocUtf8], "UTF-8");
    EXPECT_EQ(f.CodeList.items[ocUtf8N], "UTF-8N");
    EXPECT_EQ(f.CodeList.items[ocUnicode], "Unicode");
    f.Show();
    f.CodeList.Select(4);
    f.Close();
    EXPECT_EQ(f.CCindex, 4);
    f.Show();
    EXPECT_EQ(f.CodeList.itemIndex, 0);
    f.CodeList.Select(7);
    f.Close();
    EXPECT_EQ(f.CCindex, 0);
}

TEST(FileDialogForms, SaveListsFollowTheSaveChoices) {
    TSaveDialogExForm f;
    EXPECT_EQ(f.CodeList.label, "文字コード:");
    EXPECT_EQ(f.ReturnList.label, "改行コード:");
    EXPECT_EQ(f.CodeList.items, (std::vector<std::string>{"Shift_JIS", "JIS", "EUC", "UTF-8N", "Unicode", "UTF-8 (BOM付き)"}));
    EXPECT_EQ(f.ReturnList.items, (std::vector<std::string>{"CR+LF", "CR", "LF"}));
    EXPECT_EQ(f.CodeList.items[scUnicode], "Unicode");
    EXPECT_EQ(f.ReturnList.items[srLf], "LF");
    f.Show();
    f.CodeList.Select(scUnicode);
    f.ReturnList.Select(srLf);
    f.Close();
    EXPECT_EQ(f.CCindex, scUnicode);
    EXPECT_EQ(f.RCindex, srLf);
    // Saving with these choices writes UTF-16 LE with LF line ends only.
    TEncodedText e = EncodeFileText("a\r\nb", f.CCindex, f.RCindex);
    EXPECT_EQ(e.Bytes, std::string("\xFF\xFE" "a\0\n\0b\0", 8));
    f.Show();
    EXPECT_EQ(f.CodeList.itemIndex, 0);
    EXPECT_EQ(f.ReturnList.itemIndex, 0);
}

}  // namespace
}  // namespace tazel
