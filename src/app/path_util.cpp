// Path pieces and relative links.
#include "app/path_util.h"

#include <vector>

namespace tazel {

// With no "/" the whole path is the name, and a path ending in "/" gives "".
std::string ExtractFileName(std::string_view path) {
    auto p = path.rfind('/');
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// A file directly under the root gives "/", so it is not mistaken for a path with no folder, which
// gives "".
std::string ExtractFileDir(std::string_view path) {
    auto p = path.rfind('/');
    if (p == std::string_view::npos) return {};
    if (p == 0) return "/";
    return std::string(path.substr(0, p));
}

// The dot is searched for in the name only, so "/a.b/c" gives "" and not ".b/c". The result keeps
// its dot.
std::string ExtractFileExt(std::string_view path) {
    std::string name = ExtractFileName(path);
    auto p = name.rfind('.');
    return p == std::string::npos ? std::string() : name.substr(p);
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    // Only ASCII letters change; every other byte, including those of double-byte characters, is
    // copied as it is.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

namespace {

// Empty pieces from a leading or doubled "/" are dropped: "/a//b/c.html" gives {"a", "b"}.
std::vector<std::string_view> Folders(std::string_view path) {
    std::vector<std::string_view> parts;
    auto last = path.rfind('/');
    std::string_view dir = path.substr(0, last);
    std::size_t start = 0;
    // The test is "<=" so that the piece after the last "/" in dir is also taken. When end reaches
    // dir.size(), start passes it and the loop ends.
    while (start <= dir.size()) {
        auto end = dir.find('/', start);
        if (end == std::string_view::npos) end = dir.size();
        if (end > start) parts.push_back(dir.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::string RelativeLink(std::string_view docPath, std::string_view target) {
    if (docPath.find('/') == std::string_view::npos || target.find('/') == std::string_view::npos)
        return std::string(target);
    // A relative path and an absolute one share no folders.
    if ((docPath.front() == '/') != (target.front() == '/')) return std::string(target);
    auto from = Folders(docPath);
    auto to = Folders(target);
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    std::string link;
    for (std::size_t i = common; i < from.size(); ++i) link += "../";
    for (std::size_t i = common; i < to.size(); ++i) {
        link += to[i];
        link += '/';
    }
    link += ExtractFileName(target);
    return link;
}

bool IsHtmlPath(std::string_view path) {
    const std::string ext = UpperAscii(ExtractFileExt(path));
    return ext == ".HTM" || ext == ".HTML";
}

}  // namespace tazel
