// The edit journal: every change of a modified document appended to a file
// in the user's state folder, so that what was typed survives a crash, a
// killed process or a power cut and is offered back at the next start.
//
// A journal file is the magic "TAZELJNL", a version word, then records, each
// [type byte][payload length, 4 bytes][payload][CRC-32 of type, length and
// payload]. The first record is the header (the document's path or untitled
// number, its code and line-end labels, the open choice that reproduces its
// text from its file, and the fingerprint of that file: size, time and a hash
// of its bytes). After it come changes (at byte offset, so many old bytes gave
// way to these new ones, with the CRC of the old bytes), snapshots (the whole
// text, which a change is then applied to instead of the file) and the
// meanings of the user-defined codes the texts use (codes of extension
// characters are given out per run, so the journal says which character each
// stands for, and a later run maps them to its own codes).
//
// A record cut short at the end (the crash came in the middle of a write)
// ends the journal at the last complete record; a bad record with more
// bytes after it, an unknown version or a bad header make the journal
// damaged: it is reported and kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/screen_strings.h"

namespace tazel {

inline constexpr std::string_view kJournalMagic = "TAZELJNL";
inline constexpr uint32_t kJournalVersion = 1;
inline constexpr std::string_view kJournalExtension = ".tzj";
// Subfolders of the recovery folder: journals the user declined (removed
// after kDiscardedDays) and journals that could not be read (kept).
inline constexpr std::string_view kDiscardedFolder = "discarded";
inline constexpr std::string_view kDamagedFolder = "damaged";
inline constexpr int kDiscardedDays = 7;

uint32_t Crc32(std::string_view bytes, uint32_t crc = 0) noexcept;
// A fast 64-bit hash of a file's bytes (eight bytes a step).
uint64_t HashBytes(std::string_view bytes) noexcept;

struct TFileFingerprint {
    bool Exists = false;
    uint64_t Size = 0;
    int64_t TimeNs = 0;  // last write, nanoseconds since 1970
    uint64_t Hash = 0;
    bool SameFile(const TFileFingerprint& other) const noexcept {
        return Exists == other.Exists && Size == other.Size && TimeNs == other.TimeNs && Hash == other.Hash;
    }
};
// Size and time from the file system; Hash stays 0 (see HashBytes).
TFileFingerprint StatFingerprint(const std::string& path);

struct TJournalHeader {
    std::string Path;  // empty: an untitled document
    int Untitled = 0;  // its number in the run that wrote the journal
    std::string CodeLabel;
    std::string ReturnLabel;
    int OpenChoice = 0;          // the open choice that gives the text from the file
    TFileFingerprint Original;   // Exists false: the text starts empty (or at a snapshot)
    int64_t BaseLength = -1;     // the text's length when it is the file's, else -1
    int64_t Pid = 0;
    int64_t Started = 0;         // seconds since 1970
};

struct TJournalChange {
    int64_t Offset = 0;
    int64_t OldLength = 0;
    uint32_t OldCrc = 0;
    std::string NewText;
    int64_t TimeMs = 0;
};

enum class TJournalState { Whole, CutShort, Damaged, WrongVersion };

// What a journal holds, in order: the last snapshot (if any) and the changes
// after it, their texts already in this run's user-defined codes.
struct TJournalContents {
    TJournalState State = TJournalState::Whole;
    bool HasHeader = false;
    TJournalHeader Header;
    bool HasSnapshot = false;
    std::string Snapshot;
    std::vector<TJournalChange> Changes;
    int64_t LastChangeMs = 0;  // the last change or snapshot, ms since 1970
    // Bytes up to the end of the last complete record: a writer that takes
    // the journal over appends there.
    uint64_t CompleteBytes = 0;
};

TJournalContents ReadJournal(std::string_view bytes);

// Applies the changes to `text` (the file's text or the snapshot). False
// when one does not fit the text (it was written against another text):
// `text` then holds the changes before it.
bool ApplyJournalChanges(std::string& text, const std::vector<TJournalChange>& changes);

// Builds the records (exposed for tests that cut journals by hand).
std::string JournalFileStart(const TJournalHeader& header);
std::string JournalChangeRecord(const TJournalChange& change);
std::string JournalSnapshotRecord(std::string_view text, int64_t timeMs);
// The meanings of user-defined codes that `text` uses and `noted` lacks
// (noted then has them), or "" when there are none.
std::string JournalCodeRecord(std::string_view text, std::vector<bool>& noted);

// The journal file of one document, open and locked (flock) for as long as
// this object lives: another program sees it is in use and leaves it alone.
class TJournalFile {
public:
    ~TJournalFile();
    TJournalFile(const TJournalFile&) = delete;
    TJournalFile& operator=(const TJournalFile&) = delete;

    // A new file (mode 0600) holding `start`; throws EInOutError-like
    // std::runtime_error with a Japanese text on failure.
    static std::unique_ptr<TJournalFile> Create(const std::string& path, std::string_view start);
    // An existing journal, locked; nullptr when another program holds it.
    // Throws when it cannot be opened.
    static std::unique_ptr<TJournalFile> OpenLocked(const std::string& path);

    const std::string& Path() const noexcept { return path_; }
    uint64_t Size() const noexcept { return size_; }
    int Fd() const noexcept { return fd_; }
    // Reads the whole file.
    std::string ReadAll() const;
    // Ends the file at `size` (a record cut short goes) and appends after it.
    void Truncate(uint64_t size);
    // Appends and makes the bytes reach the disk (fdatasync).
    void Append(std::string_view bytes);
    // Replaces the contents by `bytes` through a synced temporary file renamed
    // over this one; the lock moves to the new file.
    void Rewrite(std::string_view bytes);
    // Moves the file to `folder` (made if need be); it stays open and locked.
    void MoveTo(const std::string& folder);
    // Removes the file and lets it go.
    void Remove();

private:
    TJournalFile(std::string path, int fd, uint64_t size) : path_(std::move(path)), fd_(fd), size_(size) {}
    std::string path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

// The state folder of the journals: $XDG_STATE_HOME/tazel/recovery, else
// $HOME/.local/state/tazel/recovery.
std::string RecoveryFolderPath(const std::function<std::optional<std::string>(const char*)>& env);
// Makes `folder` (and its parents) with mode 0700. "" when it is usable, else
// the Japanese text of what is wrong (a file in its place, another user's
// folder, no permission).
std::string PreparePrivateFolder(const std::string& folder);

// A journal found at start that no running program holds.
struct TFoundJournal {
    std::unique_ptr<TJournalFile> File;
    TJournalContents Contents;
};
// The journals in `folder` that no running program holds, oldest change
// first. Unreadable and damaged ones are moved to the damaged folder and
// described in `problems`; other users' files are described and left alone.
std::vector<TFoundJournal> FindOrphanJournals(const std::string& folder, std::vector<std::string>& problems);
// Removes discarded journals older than kDiscardedDays.
void PruneDiscardedJournals(const std::string& folder, int64_t nowSeconds);

// What to do with a found journal.
enum class TRecoveryBase {
    File,             // the document's file is as the journal found it: reopen it and apply
    Snapshot,         // the journal holds the text: the document with its path
    SnapshotUntitled, // the file changed since: the text as a new untitled document
    Unusable,         // the text the journal was written against is gone
};
// `current`: the fingerprint of the document's file now (with its hash) when
// the header names a file.
TRecoveryBase DecideRecovery(const TJournalContents& contents, const TFileFingerprint& current);
// The question shown for a journal (Yes restores; No keeps it for
// kDiscardedDays): which document, and when it was last changed (local time).
std::string RecoveryQuestion(const TJournalContents& contents, TRecoveryBase base);
std::string DocumentNameOf(const TJournalHeader& header);

// The journal of one document, fed from the document's change path and
// told about loads, saves and closing. Changes collect in memory; Tick (the
// main window calls it twice a second) appends them and syncs, so the disk
// sees a write at most twice a second while the user types. A document
// that has a file starts its journal with the header alone (the file is the
// text it applies to); the first whole-text snapshot is written only when
// the journal grows past the document's size or the file changes on disk.
class TDocumentJournal {
public:
    TDocumentJournal(TEditorScreenStrings& document, std::string folder);
    ~TDocumentJournal();
    TDocumentJournal(const TDocumentJournal&) = delete;
    TDocumentJournal& operator=(const TDocumentJournal&) = delete;

    // The document now equals its file (opened, reloaded or saved as
    // `header`'s path with its fingerprint) or is a new empty document
    // (header.Path empty or a file that does not exist yet): the journal so
    // far goes, the next change starts a new one.
    void Reset(const TJournalHeader& header);
    // The edits were dropped by the user's choice or the program ends
    // normally: the journal goes.
    void Discard();
    // Takes over a journal restored at start: changes are appended to it.
    void Adopt(std::unique_ptr<TJournalFile> file, const TJournalContents& contents);
    // Writes what has collected. `nowMs`: the clock, for the record times.
    void Tick(int64_t nowMs);
    // A journal that cannot be written is reported once (this text, then "");
    // the document and its saves go on without it.
    std::string TakeProblem();

    bool Active() const noexcept { return file_ != nullptr; }
    const std::string& FilePath() const;
    bool Pending() const noexcept { return !pending_.empty() || snapshotDue_; }
    // The whole text when a journal becomes bigger than max(this, text).
    static constexpr uint64_t kMinCompactBytes = 1u << 20;
    void SetMinCompactBytes(uint64_t bytes) { minCompact_ = bytes; }
    // The clock of the change records; tests fix it.
    std::function<int64_t()> Clock;

private:
    void Changed(const TEditorScreenStrings::TTextChange& change);
    void Start();
    void WriteSnapshot();
    void Fail(const std::string& text);

    TEditorScreenStrings& document_;
    std::string folder_;
    TJournalHeader header_;
    std::unique_ptr<TJournalFile> file_;
    std::string pending_;
    bool snapshotDue_ = false;   // the text changed as a whole: the next write is a snapshot
    bool hasSnapshot_ = false;   // the journal's text no longer depends on the file
    bool failed_ = false;
    bool reported_ = false;
    std::string problem_;
    uint64_t compactedSize_ = 0;  // the file's size after its last snapshot
    std::vector<bool> noted_;    // user-defined codes whose meaning the journal holds
    uint64_t minCompact_ = kMinCompactBytes;
    int64_t lastChangeMs_ = 0;
    int64_t lastStatMs_ = 0;
};

}  // namespace tazel
