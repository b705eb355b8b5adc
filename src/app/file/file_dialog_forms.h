// The code-choice strips of the open and save dialogs, without a toolkit:
// the lists with their labels and defaults, and the indexes the caller reads
// after the dialog closed (CCindex, RCindex). The Qt dialogs bind combo boxes
// to these.
#pragma once

#include <string>
#include <vector>

namespace tazel {

struct TChoiceList {
    std::string label;
    std::vector<std::string> items;
    int itemIndex = 0;

    // An index outside the list is taken as the first entry.
    void Select(int index) { itemIndex = index >= 0 && index < static_cast<int>(items.size()) ? index : 0; }
};

class TOpenDialogExForm {
public:
    TOpenDialogExForm();
    TChoiceList CodeList;
    int CCindex = 0;

    // Every showing starts at the first entry: choices are not remembered.
    void Show() { CodeList.Select(0); }
    void Close() { CCindex = CodeList.itemIndex; }
};

class TSaveDialogExForm {
public:
    TSaveDialogExForm();
    TChoiceList CodeList;
    TChoiceList ReturnList;
    int CCindex = 0;
    int RCindex = 0;

    // Starts at the given entries (the document's own code and line end).
    void Show(int code = 0, int ret = 0) {
        CodeList.Select(code);
        ReturnList.Select(ret);
    }
    void Close() {
        CCindex = CodeList.itemIndex;
        RCindex = ReturnList.itemIndex;
    }
};

}  // namespace tazel
