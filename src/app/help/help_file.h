// The program's help: Japanese HTML pages in the folder "HELP" of the program
// folder, one page a topic ("HLP000001.html" ...) and a contents page. What
// the help window shows and searches is worked out here, without a toolkit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tazel {

inline constexpr std::string_view kHelpFolderName = "HELP";
inline constexpr std::string_view kHelpContentsPage = "index.html";
// The topic the Help menu opens.
inline constexpr std::string_view kHelpFirstTopic = "HLP000001";
// The settings dialog's pages have the help contexts 18, 19, ... in page order.
inline constexpr int kSettingHelpContext = 18;

// The topic of a numbered help context: 18 -> "HLP000018".
std::string HelpContextTopic(int context);
// `programFolder` ends with "/"; the result ends with "/".
std::string HelpFolder(const std::string& programFolder);
// The page of a topic ("HLP000012" -> ".../HELP/HLP000012.html").
std::string HelpTopicPath(const std::string& programFolder, std::string_view topic);
// The folder the help is read from: the program folder's "HELP" when it is
// there; else the first copy installed with the program (`installed`: the
// package's data folder, the program's own folder; each + "HELP/"), so that
// a program folder named by hand or left without its help still has one;
// when none is there, the program folder's (where a message says the help
// belongs).
std::string ResolveHelpFolder(const std::string& programFolder, const std::vector<std::string>& installed);

// The title of a page (its <title>, blanks collapsed; "" when it has none).
std::string HelpPageTitle(std::string_view html);
// The text a reader sees: tags dropped, character references decoded, runs
// of blanks and line breaks made one blank. Script and style contents are
// not text.
std::string HelpPageText(std::string_view html);

struct THelpHit {
    std::string file;   // the page's file name inside the help folder
    std::string title;
    int count = 0;      // how often the words occur on the page
    std::string excerpt;  // the text around the first occurrence
};

// The pages holding every word of `query` (words split at blanks, ASCII
// letters matched without regard to case), most occurrences first, then in
// file-name order. The contents page is not a hit. An empty query finds
// nothing; a missing folder neither.
std::vector<THelpHit> SearchHelp(const std::string& helpFolder, std::string_view query);

}  // namespace tazel
