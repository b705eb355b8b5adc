// FileListUp: folder walk in name order with link-loop protection.
#include "search/file_list_up.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace tazel {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

using FolderId = std::pair<dev_t, ino_t>;

void ListFolder(const std::string& folder, std::vector<std::string>& list, bool recurse, const std::string& mask,
                std::vector<FolderId>& open, std::vector<std::string>* unreadable) {
    auto skipped = [unreadable](const std::string& name) {
        if (unreadable) unreadable->push_back(name);
    };
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) {
        skipped(folder);
        return;
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        dirent* e = readdir(dir.get());
        if (!e) {
            if (errno != 0) skipped(folder);  // the rest of the folder could not be read
            break;
        }
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        names.push_back(std::move(name));
    }
    dir.reset();
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string full = folder + name;
        struct stat st {};
        // stat follows links: a link counts as what it names; a dangling one
        // is dropped. A name too long for the system, or in a place we may
        // not look into, is reported.
        if (stat(full.c_str(), &st) != 0) {
            if (errno != ENOENT) skipped(full);
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!recurse) continue;
            FolderId id{st.st_dev, st.st_ino};
            if (std::find(open.begin(), open.end(), id) != open.end()) continue;  // a loop
            open.push_back(id);
            ListFolder(full + "/", list, recurse, mask, open, unreadable);
            open.pop_back();
        } else if (S_ISREG(st.st_mode)) {
            if (mask == "*" || fnmatch(mask.c_str(), name.c_str(), 0) == 0) list.push_back(std::move(full));
        }
    }
}

}  // namespace

void FileListUp(const std::string& folder, std::vector<std::string>& list, bool recurse, bool clearList,
                const std::string& nameMask, std::vector<std::string>* unreadable) {
    if (clearList) list.clear();
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    std::vector<FolderId> open;
    struct stat st {};
    if (stat(base.c_str(), &st) == 0) open.push_back({st.st_dev, st.st_ino});
    ListFolder(base, list, recurse, nameMask, open, unreadable);
}

}  // namespace tazel
