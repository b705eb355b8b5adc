// FileListUp: the list of files under a folder that grep searches, in name
// order so that results are repeatable.
#pragma once

#include <string>
#include <vector>

namespace tazel {

// Appends the full names of the regular files in `folder` (hidden ones
// included) to `list`, and with `recurse` those of its sub-folders
// depth-first, each sub-folder listed where its name falls. Folder names are
// built with a trailing "/". A symbolic link to a folder is followed unless it
// leads back into a folder already being listed, so that a link loop ends.
// Pipes, devices and sockets are left out: reading them could block the
// search. Folders that cannot be opened and names that cannot be looked at
// (no permission, longer than the system allows) are passed over; with
// `unreadable` they are added to it, so that the user can be told. `nameMask`
// is a shell pattern for the file names ("*" for all).
void FileListUp(const std::string& folder, std::vector<std::string>& list, bool recurse = true,
                bool clearList = true, const std::string& nameMask = "*",
                std::vector<std::string>* unreadable = nullptr);

}  // namespace tazel
