// The open documents of the main window.
#include "app/document.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/path_util.h"

namespace tazel {

namespace fs = std::filesystem;

namespace {

// The path a file is known by whatever names it: links resolved, "." and
// ".." gone. A file that does not exist (a new page) keeps its plain form.
std::string RealPathOf(const std::string& path) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return fs::path(path).lexically_normal().string();
    return real.string();
}

}  // namespace

std::string TDocument::Name() const {
    if (!Untitled()) return ExtractFileName(Path);
    std::string name(UntitledName);
    if (UntitledNumber > 1) name += " (" + std::to_string(UntitledNumber) + ")";
    return name;
}

std::size_t TDocumentList::IndexOf(const TDocument& doc) const noexcept {
    for (std::size_t i = 0; i < docs_.size(); ++i)
        if (docs_[i].get() == &doc) return i;
    return docs_.size();
}

TDocument* TDocumentList::FindFile(const std::string& path) const {
    if (path.empty() || path == UntitledName) return nullptr;
    const std::string real = RealPathOf(path);
    for (const auto& d : docs_)
        if (!d->Untitled() && (d->Path == path || RealPathOf(d->Path) == real)) return d.get();
    return nullptr;
}

int TDocumentList::FreeUntitledNumber() const {
    std::set<int> used;
    for (const auto& d : docs_)
        if (d->Untitled()) used.insert(d->UntitledNumber);
    int n = 1;
    while (used.count(n)) ++n;
    return n;
}

int TDocumentList::AddListener(TListener listener) {
    listeners_.emplace_back(nextHandle_, std::move(listener));
    return nextHandle_++;
}

void TDocumentList::RemoveListener(int handle) {
    std::erase_if(listeners_, [handle](const auto& l) { return l.first == handle; });
}

void TDocumentList::Notify(TDocumentEvent event, TDocument& doc) {
    // A listener may add or remove listeners: the ones present now are called.
    const auto listeners = listeners_;
    for (const auto& l : listeners)
        if (l.second) l.second(event, doc);
}

TDocument& TDocumentList::Add(std::unique_ptr<TDocument> doc) {
    docs_.push_back(std::move(doc));
    return *docs_.back();
}

std::unique_ptr<TDocument> TDocumentList::Remove(TDocument& doc) {
    const std::size_t i = IndexOf(doc);
    if (i == docs_.size()) return nullptr;
    std::unique_ptr<TDocument> taken = std::move(docs_[i]);
    docs_.erase(docs_.begin() + static_cast<std::ptrdiff_t>(i));
    if (current_ > i) --current_;
    if (current_ >= docs_.size()) current_ = docs_.empty() ? 0 : docs_.size() - 1;
    return taken;
}

}  // namespace tazel
