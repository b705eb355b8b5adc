// Path pieces the main window works with (paths use "/"), and RelativeLink,
// the link from a document to another file.
#pragma once

#include <string>
#include <string_view>

namespace tazel {

// "/a/b/c.html" -> "c.html"
std::string ExtractFileName(std::string_view path);
// "/a/b/c.html" -> "/a/b" ("" when there is no folder part)
std::string ExtractFileDir(std::string_view path);
// "/a/b/c.tar.GZ" -> ".GZ"; "" when the name has no dot.
std::string ExtractFileExt(std::string_view path);
std::string UpperAscii(std::string_view s);
// Whether the name ends in .htm or .html, in any case.
bool IsHtmlPath(std::string_view path);

// The link from the document at `docPath` to `target`: the folders both share
// are skipped, "../" climbs out of each remaining folder of the document, then
// the target's remaining folders and its name follow. File names on this
// system are case-sensitive, so folders are compared exactly. A document
// path without a folder (an untitled document) gives the target itself.
std::string RelativeLink(std::string_view docPath, std::string_view target);

}  // namespace tazel
