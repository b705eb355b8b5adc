// The edit journal: see edit_journal.h.
#include "app/file/edit_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "platform/extension_chars.h"
#include "platform/file_util.h"
#include "platform/sjis.h"

namespace tazel {

namespace fs = std::filesystem;

namespace {

// Each record begins with one of these type bytes; ReadJournal treats any other byte as damage.
constexpr char kHeaderRecord = 'H';
constexpr char kChangeRecord = 'C';
constexpr char kSnapshotRecord = 'S';
constexpr char kCodeRecord = 'U';
// type, length, CRC
constexpr std::size_t kRecordFrame = 1 + 4 + 4;
// File start is the 8 magic bytes followed by the 32-bit version; the first record, which must be
// the header, begins here.
constexpr std::size_t kFileStart = 8 + 4;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Little-endian, byte by byte, so the file layout does not depend on the machine's byte order.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
// A string is its 64-bit length followed by its bytes, with no terminator.
void PutString(std::string& out, std::string_view s) {
    PutU64(out, s.size());
    out += s;
}

// Reads the fields of a payload; any read past its end marks it bad.
struct Reader {
    std::string_view in;
    std::size_t pos = 0;
    bool bad = false;
    // pos never passes in.size(), because it moves only after a successful check. A short read
    // returns 0 and sets bad, and every later read then fails too.
    uint64_t U64() {
        if (in.size() - pos < 8) {
            bad = true;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t{static_cast<unsigned char>(in[pos + static_cast<std::size_t>(i)])} << (8 * i);
        pos += 8;
        return v;
    }
    uint32_t U32() {
        if (in.size() - pos < 4) {
            bad = true;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<unsigned char>(in[pos + static_cast<std::size_t>(i)])} << (8 * i);
        pos += 4;
        return v;
    }
    // Example: a stated length of 10 with 6 bytes left sets bad and returns an empty view without
    // moving pos.
    std::string_view String() {
        const uint64_t n = U64();
        if (bad || n > in.size() - pos) {
            bad = true;
            return {};
        }
        std::string_view s = in.substr(pos, static_cast<std::size_t>(n));
        pos += static_cast<std::size_t>(n);
        return s;
    }
};

// The layout is the type byte, the 32-bit payload length, the payload, then the CRC of everything
// before it, so a torn type or length byte also fails the check.
std::string Record(char type, std::string_view payload) {
    std::string out;
    out.reserve(payload.size() + kRecordFrame);
    out.push_back(type);
    PutU32(out, static_cast<uint32_t>(payload.size()));
    out += payload;
    PutU32(out, Crc32(out));
    return out;
}

// Walks the characters of code page 932 text from its start and calls `f`
// with the index of each user-defined pair and its offset.
template <class F>
void ForEachUserDefined(std::string_view text, F&& f) {
    // A lead byte counts as a pair only when a trail byte follows it; a lone last byte is stepped
    // over as a single one. Pairs with a negative index are skipped.
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i + 1 < n && IsDBCSLeadByte(c)) {
            if (IsUserDefinedLead(c)) {
                const int index = UserDefinedIndex(c, static_cast<unsigned char>(text[i + 1]));
                if (index >= 0) f(index, i);
            }
            i += 2;
        } else {
            ++i;
        }
    }
}

// The CRC of a text with each user-defined pair counted as the character it
// stands for, so that a text compares equal in a run that gave the same
// character another code.
uint32_t CanonicalCrc(std::string_view text) {
    // The running CRC is passed as the seed of each Crc32 call, so the pieces chain into one
    // value. Each pair is replaced by a 0x01 marker plus its 4-byte meaning. A text without pairs
    // gives plain Crc32.
    if (!HasUserDefinedChars(text)) return Crc32(text);
    uint32_t crc = 0;
    std::size_t from = 0;
    ForEachUserDefined(text, [&](int index, std::size_t at) {
        crc = Crc32(text.substr(from, at - from), crc);
        const char32_t meaning = UserDefinedCodeMeaning(index);
        char word[5] = {'\x01', static_cast<char>(meaning), static_cast<char>(meaning >> 8),
                        static_cast<char>(meaning >> 16), static_cast<char>(meaning >> 24)};
        crc = Crc32(std::string_view(word, sizeof word), crc);
        from = at + 2;
    });
    return Crc32(text.substr(from), crc);
}

// The journal's user-defined codes turned into this run's codes for the
// same characters; the byte length stays (a full table gives "？").
void MapCodes(std::string& text, const std::map<int, char32_t>& meanings) {
    // Each pair is rewritten in place, two bytes for two bytes, so the offsets of later changes
    // stay valid. A pair keeps its bytes when the meaning is unknown or already has the same index
    // here.
    if (meanings.empty() || !HasUserDefinedChars(text)) return;
    ForEachUserDefined(text, [&](int index, std::size_t at) {
        auto it = meanings.find(index);
        if (it == meanings.end()) return;
        const int mine = ExtensionIndexFor(it->second);
        if (mine == index) return;
        if (mine < 0) {
            text[at] = '\x81';
            text[at + 1] = '\x48';
            return;
        }
        const uint16_t code = UserDefinedCode(mine);
        text[at] = static_cast<char>(code >> 8);
        text[at + 1] = static_cast<char>(code & 0xFF);
    });
}

std::string ErrnoText(int err) { return SystemErrorText(err); }

[[noreturn]] void ThrowIo(const std::string& what, int err) {
    throw std::runtime_error(what + "（" + ErrnoText(err) + "）");
}

// Loops until every byte is written, because write may take only part of them; EINTR retries, and
// any other error throws.
void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t k = ::write(fd, bytes.data(), bytes.size());
        if (k < 0) {
            if (errno == EINTR) continue;
            ThrowIo("「" + path + "」に書き込めません", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(k));
    }
}

// localtime_r formats the milliseconds as local time down to the second.
std::string LocalTimeText(int64_t ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

// ---------------------------------------------------------------- checksums

uint32_t Crc32(std::string_view bytes, uint32_t crc) noexcept {
    // The 256-entry table of the reflected CRC-32 is built once, at the first call.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The inversion before and after lets the result of one call be passed as `crc` to the next,
    // giving the CRC of the concatenated bytes.
    crc = ~crc;
    for (char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The length is folded in first, whole 8-byte words are mixed in turn, the 0 to 7 leftover bytes
// form one last word, and the final shifts and multiplies spread every bit. memcpy reads in the
// machine's byte order.
uint64_t HashBytes(std::string_view bytes) noexcept {
    constexpr uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
    uint64_t h = k2 ^ (bytes.size() * k1);
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h ^= w * k1;
        h = ((h << 31) | (h >> 33)) * k2;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    h ^= tail * k1 + n;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// An empty path, a stat failure or anything but a regular file gives Exists false and zero fields.
// The time is st_mtim in nanoseconds; Hash is left for the caller.
TFileFingerprint StatFingerprint(const std::string& path) {
    TFileFingerprint f;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return f;
    f.Exists = true;
    f.Size = static_cast<uint64_t>(st.st_size);
    f.TimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return f;
}

// ---------------------------------------------------------------- records

std::string JournalFileStart(const TJournalHeader& h) {
    // The field order must match the header case in ReadJournal one for one.
    std::string payload;
    PutString(payload, h.Path);
    PutU64(payload, static_cast<uint64_t>(h.Untitled));
    PutString(payload, h.CodeLabel);
    PutString(payload, h.ReturnLabel);
    PutU64(payload, static_cast<uint64_t>(h.OpenChoice));
    PutU64(payload, h.Original.Exists ? 1 : 0);
    PutU64(payload, h.Original.Size);
    PutU64(payload, static_cast<uint64_t>(h.Original.TimeNs));
    PutU64(payload, h.Original.Hash);
    PutU64(payload, static_cast<uint64_t>(h.BaseLength));
    PutU64(payload, static_cast<uint64_t>(h.Pid));
    PutU64(payload, static_cast<uint64_t>(h.Started));
    std::string out(kJournalMagic);
    PutU32(out, kJournalVersion);
    out += Record(kHeaderRecord, payload);
    return out;
}

// The fields are Offset, OldLength, OldCrc, TimeMs, then NewText, in the order the change case in
// ReadJournal reads them.
std::string JournalChangeRecord(const TJournalChange& c) {
    std::string payload;
    PutU64(payload, static_cast<uint64_t>(c.Offset));
    PutU64(payload, static_cast<uint64_t>(c.OldLength));
    PutU32(payload, c.OldCrc);
    PutU64(payload, static_cast<uint64_t>(c.TimeMs));
    PutString(payload, c.NewText);
    return Record(kChangeRecord, payload);
}

std::string JournalSnapshotRecord(std::string_view text, int64_t timeMs) {
    std::string payload;
    payload.reserve(text.size() + 16);
    PutU64(payload, static_cast<uint64_t>(timeMs));
    PutString(payload, text);
    return Record(kSnapshotRecord, payload);
}

// `noted` remembers which indexes this file already describes, so each meaning is written once per
// file; the callers clear it when a new file begins. The result is empty when nothing new appears.
std::string JournalCodeRecord(std::string_view text, std::vector<bool>& noted) {
    if (!HasUserDefinedChars(text)) return {};
    if (noted.size() < static_cast<std::size_t>(kUserDefinedCodeCount)) noted.resize(kUserDefinedCodeCount);
    std::string payload;
    ForEachUserDefined(text, [&](int index, std::size_t) {
        if (noted[static_cast<std::size_t>(index)]) return;
        noted[static_cast<std::size_t>(index)] = true;
        PutU32(payload, static_cast<uint32_t>(index));
        PutU32(payload, static_cast<uint32_t>(UserDefinedCodeMeaning(index)));
    });
    return payload.empty() ? std::string() : Record(kCodeRecord, payload);
}

// A file shorter than its start is CutShort when its bytes are a prefix of the magic and Damaged
// otherwise; for example, 5 bytes equal to the magic's first 5 are CutShort.
TJournalContents ReadJournal(std::string_view bytes) {
    TJournalContents out;
    if (bytes.size() < kFileStart) {
        // Cut before its header was written: nothing was journalled yet.
        const std::size_t k = std::min(bytes.size(), kJournalMagic.size());
        out.State = bytes.substr(0, k) == kJournalMagic.substr(0, k) ? TJournalState::CutShort : TJournalState::Damaged;
        return out;
    }
    if (bytes.substr(0, kJournalMagic.size()) != kJournalMagic) {
        out.State = TJournalState::Damaged;
        return out;
    }
    Reader version{bytes.substr(kJournalMagic.size(), 4)};
    if (version.U32() != kJournalVersion) {
        out.State = TJournalState::WrongVersion;
        return out;
    }
    std::map<int, char32_t> meanings;
    std::size_t pos = kFileStart;
    bool haveHeader = false;
    while (pos < bytes.size()) {
        const std::size_t left = bytes.size() - pos;
        if (left < kRecordFrame) {
            out.State = TJournalState::CutShort;
            break;
        }
        Reader frame{bytes.substr(pos + 1, 4)};
        const uint64_t length = frame.U32();
        // A record longer than the bytes left is the tail still being written when the program
        // stopped.
        if (length > left - kRecordFrame) {
            out.State = TJournalState::CutShort;
            break;
        }
        const std::size_t end = pos + kRecordFrame + static_cast<std::size_t>(length);
        Reader crcField{bytes.substr(end - 4, 4)};
        if (Crc32(bytes.substr(pos, end - 4 - pos)) != crcField.U32()) {
            // The last record of the file was being written when the
            // program stopped; a bad one with records after it is damage.
            out.State = end == bytes.size() ? TJournalState::CutShort : TJournalState::Damaged;
            break;
        }
        const char type = bytes[pos];
        Reader in{bytes.substr(pos + 5, static_cast<std::size_t>(length))};
        // The header must be the first record; changes before it would have no base.
        if (!haveHeader && type != kHeaderRecord) {
            out.State = TJournalState::Damaged;
            break;
        }
        switch (type) {
            case kHeaderRecord: {
                if (haveHeader) {
                    in.bad = true;
                    break;
                }
                haveHeader = true;
                TJournalHeader& h = out.Header;
                h.Path = std::string(in.String());
                h.Untitled = static_cast<int>(in.U64());
                h.CodeLabel = std::string(in.String());
                h.ReturnLabel = std::string(in.String());
                h.OpenChoice = static_cast<int>(in.U64());
                h.Original.Exists = in.U64() != 0;
                h.Original.Size = in.U64();
                h.Original.TimeNs = static_cast<int64_t>(in.U64());
                h.Original.Hash = in.U64();
                h.BaseLength = static_cast<int64_t>(in.U64());
                h.Pid = static_cast<int64_t>(in.U64());
                h.Started = static_cast<int64_t>(in.U64());
                // Started is in seconds, so it is multiplied into milliseconds to seed
                // LastChangeMs.
                out.LastChangeMs = h.Started * 1000;
                break;
            }
            case kChangeRecord: {
                TJournalChange c;
                c.Offset = static_cast<int64_t>(in.U64());
                c.OldLength = static_cast<int64_t>(in.U64());
                c.OldCrc = in.U32();
                c.TimeMs = static_cast<int64_t>(in.U64());
                c.NewText = std::string(in.String());
                if (in.bad || c.Offset < 0 || c.OldLength < 0) {
                    in.bad = true;
                    break;
                }
                // Changed writes a change's code record before the change record, so the meanings
                // it needs are already in `meanings` here.
                MapCodes(c.NewText, meanings);
                out.LastChangeMs = std::max(out.LastChangeMs, c.TimeMs);
                out.Changes.push_back(std::move(c));
                break;
            }
            case kSnapshotRecord: {
                const auto time = static_cast<int64_t>(in.U64());
                std::string_view text = in.String();
                if (in.bad) break;
                out.HasSnapshot = true;
                out.Snapshot = std::string(text);
                MapCodes(out.Snapshot, meanings);
                // A snapshot holds every earlier change, so those are dropped and only later ones
                // are replayed on it.
                out.Changes.clear();
                out.LastChangeMs = std::max(out.LastChangeMs, time);
                break;
            }
            case kCodeRecord:
                // A code record is a run of (index, meaning) u32 pairs; an index past the table
                // marks the record bad.
                while (!in.bad && in.pos < in.in.size()) {
                    const uint32_t index = in.U32();
                    const uint32_t meaning = in.U32();
                    if (index >= static_cast<uint32_t>(kUserDefinedCodeCount)) in.bad = true;
                    else meanings[static_cast<int>(index)] = static_cast<char32_t>(meaning);
                }
                break;
            default:
                in.bad = true;
                break;
        }
        // A payload must be used up exactly; leftover bytes count as damage, just like a short
        // one.
        if (in.bad || in.pos != in.in.size()) {
            out.State = TJournalState::Damaged;
            break;
        }
        pos = end;
        // This is the end of the last record that read cleanly; Adopt truncates the file here.
        out.CompleteBytes = pos;
    }
    out.HasHeader = haveHeader;
    if (!haveHeader && out.State == TJournalState::Whole) out.State = TJournalState::Damaged;
    return out;
}

// Every change is checked before it is applied: the range must lie in the current text, and the
// canonical CRC of the bytes it replaces must match. Example: with a 10-byte text, Offset 8 and
// OldLength 3 fails, because only 2 bytes follow. On a failure the text is left partly changed.
bool ApplyJournalChanges(std::string& text, const std::vector<TJournalChange>& changes) {
    for (const TJournalChange& c : changes) {
        const auto size = static_cast<int64_t>(text.size());
        if (c.Offset > size || c.OldLength > size - c.Offset) return false;
        const auto at = static_cast<std::size_t>(c.Offset), old = static_cast<std::size_t>(c.OldLength);
        if (CanonicalCrc(std::string_view(text).substr(at, old)) != c.OldCrc) return false;
        text.replace(at, old, c.NewText);
    }
    return true;
}

// ---------------------------------------------------------------- the file

TJournalFile::~TJournalFile() {
    if (fd_ >= 0) ::close(fd_);
}

// O_EXCL makes creation fail when the name exists. The non-blocking exclusive lock is held for the
// file's whole life, so FindOrphanJournals in another running program skips it.
std::unique_ptr<TJournalFile> TJournalFile::Create(const std::string& path, std::string_view start) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) ThrowIo("復元データ「" + path + "」を作れません", errno);
    std::unique_ptr<TJournalFile> file(new TJournalFile(path, fd, 0));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) ThrowIo("復元データ「" + path + "」をロックできません", errno);
    file->Append(start);
    return file;
}

// Returns null, without an error, when another program holds the lock or the path now names a
// different file than the one that was locked.
std::unique_ptr<TJournalFile> TJournalFile::OpenLocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) ThrowIo("復元データ「" + path + "」を開けません", errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        ThrowIo("復元データ「" + path + "」を開けません", err);
    }
    // Renamed over while we waited (another program compacted it): not ours.
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TJournalFile>(new TJournalFile(path, fd, static_cast<uint64_t>(st.st_size)));
}

// Reads size_ bytes from the start with pread, which leaves the file position alone; it stops
// early at end of file.
std::string TJournalFile::ReadAll() const {
    std::string out;
    out.resize(size_);
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t k = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) ThrowIo("復元データ「" + path_ + "」を読めません", errno);
        if (k == 0) break;
        done += static_cast<std::size_t>(k);
    }
    out.resize(done);
    return out;
}

void TJournalFile::Truncate(uint64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) ThrowIo("復元データ「" + path_ + "」に書き込めません", errno);
    size_ = size;
}

// Writes go at size_, just after the last complete write. On failure the file is cut back there,
// and size_ grows only after success. fdatasync puts the bytes on the disk before returning.
void TJournalFile::Append(std::string_view bytes) {
    if (::lseek(fd_, static_cast<off_t>(size_), SEEK_SET) < 0) ThrowIo("復元データ「" + path_ + "」に書き込めません", errno);
    try {
        WriteAll(fd_, bytes, path_);
    } catch (...) {
        // Half a record must not stay in front of the next one.
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
        }
        throw;
    }
    size_ += bytes.size();
    if (::fdatasync(fd_) != 0) ThrowIo("復元データ「" + path_ + "」を書き込めません", errno);
}

// The new content is written, locked and synced under a temporary name, then renamed over the
// journal, so a crash leaves either the old file or the new one whole. The temporary descriptor,
// and with it the lock, replaces the old one. On failure the old file and descriptor stay as they
// were.
void TJournalFile::Rewrite(std::string_view bytes) {
    const std::string temp = path_ + ".new";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) ThrowIo("復元データ「" + temp + "」を作れません", errno);
    try {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) ThrowIo("復元データ「" + temp + "」をロックできません", errno);
        WriteAll(fd, bytes, temp);
        if (::fdatasync(fd) != 0) ThrowIo("復元データ「" + temp + "」を書き込めません", errno);
        if (::rename(temp.c_str(), path_.c_str()) != 0) ThrowIo("復元データ「" + path_ + "」を置き換えられません", errno);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    ::close(fd_);
    fd_ = fd;
    size_ = bytes.size();
}

// An unusable folder or a failed rename leaves the file where it is; path_ changes only on
// success, and the descriptor and lock stay held.
void TJournalFile::MoveTo(const std::string& folder) {
    if (!PreparePrivateFolder(folder).empty()) return;
    const std::string target = folder + "/" + fs::path(path_).filename().string();
    if (::rename(path_.c_str(), target.c_str()) == 0) path_ = target;
}

// fd_ becomes -1 so the destructor does not close the descriptor a second time.
void TJournalFile::Remove() {
    ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

// ---------------------------------------------------------------- the folder

std::string RecoveryFolderPath(const std::function<std::optional<std::string>(const char*)>& env) {
    // XDG_STATE_HOME is used only when it is an absolute path; a relative value such as "state"
    // falls through to HOME, or to /tmp when HOME is missing or empty.
    if (auto state = env("XDG_STATE_HOME"); state && !state->empty() && state->front() == '/')
        return *state + "/tazel/recovery";
    auto home = env("HOME");
    return (home && !home->empty() ? *home : std::string("/tmp")) + "/.local/state/tazel/recovery";
}

// Returns an empty string when the folder is usable, and a message otherwise. Parent creation
// errors are ignored, because mkdir reports the failure that matters, and EEXIST from a concurrent
// creation is accepted. lstat makes a symlink fail the folder check. A folder owned by this user
// gets mode 0700.
std::string PreparePrivateFolder(const std::string& folder) {
    std::error_code ec;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        fs::create_directories(fs::path(folder).parent_path(), ec);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return "フォルダ「" + folder + "」を作れません（" + ErrnoText(errno) + "）";
        if (::lstat(folder.c_str(), &st) != 0) return "フォルダ「" + folder + "」を作れません（" + ErrnoText(errno) + "）";
    }
    if (!S_ISDIR(st.st_mode)) return "「" + folder + "」はフォルダではありません";
    if (st.st_uid != ::geteuid()) return "フォルダ「" + folder + "」は別のユーザーのものです";
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return "フォルダ「" + folder + "」の権限を変えられません（" + ErrnoText(errno) + "）";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "フォルダ「" + folder + "」に書き込めません";
    return {};
}

// lstat skips symlinks and anything but regular files. The later stable sort orders by last
// change, and journals with equal times keep their file-name order.
std::vector<TFoundJournal> FindOrphanJournals(const std::string& folder, std::vector<std::string>& problems) {
    std::vector<TFoundJournal> found;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > kJournalExtension.size() && name.ends_with(kJournalExtension)) names.push_back(it->path().string());
    }
    std::sort(names.begin(), names.end());
    const std::string damaged = folder + "/" + std::string(kDamagedFolder);
    for (const std::string& path : names) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::string name = fs::path(path).filename().string();
        if (st.st_uid != ::geteuid()) {
            problems.push_back("復元データ「" + path + "」は別のユーザーのものなので使いません。");
            continue;
        }
        std::unique_ptr<TJournalFile> file;
        TJournalContents contents;
        try {
            file = TJournalFile::OpenLocked(path);
            if (!file) continue;  // another Tazel is running with it
            contents = ReadJournal(file->ReadAll());
        } catch (const std::exception& e) {
            problems.push_back(std::string(e.what()) + "。");
            continue;
        }
        // A header that was cut short means nothing was journalled, so the file is deleted without
        // a word.
        if (!contents.HasHeader && contents.State == TJournalState::CutShort) {
            // Cut before its header was complete: nothing was written to it.
            file->Remove();
            continue;
        }
        if (contents.State == TJournalState::Damaged || contents.State == TJournalState::WrongVersion) {
            file->MoveTo(damaged);
            problems.push_back(std::string(contents.State == TJournalState::WrongVersion
                                               ? "復元データ「" + name + "」はこのバージョンのTazelでは読めない形式です。"
                                               : "復元データ「" + name + "」は壊れているため復元できません。") +
                               "\nファイルは「" + file->Path() + "」に残してあります。");
            continue;
        }
        found.push_back({std::move(file), std::move(contents)});
    }
    std::stable_sort(found.begin(), found.end(), [](const TFoundJournal& a, const TFoundJournal& b) {
        return a.Contents.LastChangeMs < b.Contents.LastChangeMs;
    });
    return found;
}

// The age is taken from the file's modification time, which rename does not change, so the count
// of days runs from the journal's last write, not from when it was moved here.
void PruneDiscardedJournals(const std::string& folder, int64_t nowSeconds) {
    std::error_code ec;
    const std::string discarded = folder + "/" + std::string(kDiscardedFolder);
    for (fs::directory_iterator it(discarded, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        const std::string path = it->path().string();
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (nowSeconds - st.st_mtim.tv_sec > int64_t{kDiscardedDays} * 24 * 3600) ::unlink(path.c_str());
    }
}

// ---------------------------------------------------------------- the decision

TRecoveryBase DecideRecovery(const TJournalContents& contents, const TFileFingerprint& current) {
    // Snapshot is chosen when there was no file, or the file is unchanged and a snapshot exists.
    // File is chosen for an unchanged file with changes only. A changed file leaves a snapshot to
    // open untitled, or nothing usable.
    const TJournalHeader& h = contents.Header;
    if (!h.Original.Exists) return TRecoveryBase::Snapshot;  // untitled, or a file not written yet: starts empty
    if (h.Original.SameFile(current)) return contents.HasSnapshot ? TRecoveryBase::Snapshot : TRecoveryBase::File;
    return contents.HasSnapshot ? TRecoveryBase::SnapshotUntitled : TRecoveryBase::Unusable;
}

std::string DocumentNameOf(const TJournalHeader& header) {
    if (header.Path.empty()) return "無題 " + std::to_string(header.Untitled);
    return header.Path;
}

std::string RecoveryQuestion(const TJournalContents& contents, TRecoveryBase base) {
    std::string text = "前回 Tazel が正しく終了しなかったため、保存されていない編集内容が残っています。\n\n文書: " +
                       DocumentNameOf(contents.Header) + "\n最終変更: " + LocalTimeText(contents.LastChangeMs) + "\n\n";
    if (base == TRecoveryBase::SnapshotUntitled)
        text += "元のファイルはその後ほかのプログラムで変更されているため、新規文書として開きます。\n\n";
    text += "この内容を復元しますか？\n（「いいえ」を選ぶと、復元データは「" + std::string(kDiscardedFolder) + "」フォルダに" +
            std::to_string(kDiscardedDays) + "日間保管されます。）";
    return text;
}

// ---------------------------------------------------------------- a document's journal

TDocumentJournal::TDocumentJournal(TEditorScreenStrings& document, std::string folder)
    : Clock(NowMs), document_(document), folder_(std::move(folder)) {
    // Every text change of the document goes to Changed; the destructor clears the hook again.
    document_.OnTextChange = [this](const TEditorScreenStrings::TTextChange& change) { Changed(change); };
}

TDocumentJournal::~TDocumentJournal() { document_.OnTextChange = nullptr; }

// A function-local static empty string, so the reference stays valid when there is no file.
const std::string& TDocumentJournal::FilePath() const {
    static const std::string none;
    return file_ ? file_->Path() : none;
}

void TDocumentJournal::Reset(const TJournalHeader& header) {
    Discard();
    header_ = header;
}

// reported_ is not cleared, so a later failure in the same run still stays silent.
void TDocumentJournal::Discard() {
    if (file_) file_->Remove();
    file_.reset();
    pending_.clear();
    noted_.clear();
    snapshotDue_ = false;
    hasSnapshot_ = false;
    failed_ = false;
}

// Truncating to CompleteBytes drops a torn or damaged tail, so later appends follow the last good
// record.
void TDocumentJournal::Adopt(std::unique_ptr<TJournalFile> file, const TJournalContents& contents) {
    Discard();
    header_ = contents.Header;
    hasSnapshot_ = contents.HasSnapshot;
    file_ = std::move(file);
    try {
        file_->Truncate(contents.CompleteBytes);
        compactedSize_ = file_->Size();
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

// Nothing is recorded after a failure until Reset or Adopt clears failed_.
void TDocumentJournal::Changed(const TEditorScreenStrings::TTextChange& change) {
    if (failed_) return;
    lastChangeMs_ = Clock();
    if (change.Whole || snapshotDue_) {
        // The whole text is written at the next tick; what collected is in it.
        pending_.clear();
        snapshotDue_ = true;
        return;
    }
    // Only the bytes that differ: typing into a long row records the key,
    // not the row. The cut stays on character boundaries of the new text.
    std::string_view o = change.OldText, n = change.NewText;
    std::size_t prefix = 0;
    const std::size_t common = std::min(o.size(), n.size());
    while (prefix < common && o[prefix] == n[prefix]) ++prefix;
    std::size_t start = 0;
    while (start < prefix) {
        const std::size_t len = CharLengthAt(n, start);
        if (start + len > prefix) break;
        start += len;
    }
    std::size_t suffix = 0;
    while (suffix < common - start && o[o.size() - 1 - suffix] == n[n.size() - 1 - suffix]) ++suffix;
    std::size_t newEnd = start;
    while (newEnd < n.size() - suffix) newEnd += CharLengthAt(n, newEnd);
    newEnd = std::min(newEnd, n.size());
    const std::size_t tail = n.size() - newEnd;
    const std::size_t oldEnd = o.size() - tail;
    TJournalChange c;
    c.Offset = change.Offset + static_cast<int64_t>(start);
    c.OldLength = static_cast<int64_t>(oldEnd - start);
    c.OldCrc = CanonicalCrc(o.substr(start, oldEnd - start));
    c.NewText = std::string(n.substr(start, newEnd - start));
    c.TimeMs = lastChangeMs_;
    // The code record goes first, because ReadJournal maps the change's codes with the meanings it
    // has read so far.
    pending_ += JournalCodeRecord(c.NewText, noted_);
    pending_ += JournalChangeRecord(c);
}

// Stops this document's journal and deletes its file. Tick catches every write error and sends it
// here.
void TDocumentJournal::Fail(const std::string& text) {
    failed_ = true;
    pending_.clear();
    snapshotDue_ = false;
    if (file_) file_->Remove();
    file_.reset();
    // Reported once a run: later failures stay silent.
    if (!reported_) {
        reported_ = true;
        problem_ = "編集内容の復元データを書き込めないため、自動の記録を止めました。\n" + text +
                   "\nファイルの保存はこれまでどおり行えます。";
    }
}

std::string TDocumentJournal::TakeProblem() {
    std::string p = std::move(problem_);
    problem_.clear();
    return p;
}

void TDocumentJournal::Start() {
    // The per-process serial keeps the names apart when several journals start in the same
    // millisecond.
    static int serial = 0;
    const std::string problem = PreparePrivateFolder(folder_);
    if (!problem.empty()) throw std::runtime_error(problem);
    header_.Pid = static_cast<int64_t>(::getpid());
    header_.Started = Clock() / 1000;
    const std::string path = folder_ + "/" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + "-" +
                             std::to_string(Clock()) + std::string(kJournalExtension);
    noted_.clear();
    // Before a journal records only changes to the file, the file is checked against the
    // fingerprint taken when it was read: the size and time must match, then it is hashed, then
    // stat runs again to catch a write during the read. Any mismatch makes the first write a
    // snapshot.
    if (header_.Original.Exists && !snapshotDue_) {
        // The file the changes apply to, as it is now: when it is no longer
        // the one the document was read from, the journal holds the text.
        const TFileFingerprint before = StatFingerprint(header_.Path);
        bool same = before.Exists && before.Size == header_.Original.Size && before.TimeNs == header_.Original.TimeNs;
        if (same) {
            try {
                header_.Original.Hash = HashBytes(ReadFileBytes(header_.Path));
                const TFileFingerprint after = StatFingerprint(header_.Path);
                same = after.Size == before.Size && after.TimeNs == before.TimeNs;
            } catch (const std::exception&) {
                same = false;
            }
        }
        if (!same) snapshotDue_ = true;
    }
    // Create throws when the name exists or cannot be locked; Tick turns that into Fail.
    file_ = TJournalFile::Create(path, JournalFileStart(header_));
    compactedSize_ = file_->Size();
}

void TDocumentJournal::WriteSnapshot() {
    const std::string text = document_.GetText();
    noted_.clear();
    // Builds a whole new file (header, the meanings of the codes in the text, then the text), so
    // everything appended before it is dropped.
    std::string bytes = JournalFileStart(header_);
    bytes += JournalCodeRecord(text, noted_);
    bytes += JournalSnapshotRecord(text, lastChangeMs_ ? lastChangeMs_ : Clock());
    // With no file yet, Start creates one holding only the header, and Rewrite then replaces it.
    if (!file_) Start();
    file_->Rewrite(bytes);
    compactedSize_ = file_->Size();
    pending_.clear();
    snapshotDue_ = false;
    hasSnapshot_ = true;
}

void TDocumentJournal::Tick(int64_t nowMs) {
    if (failed_) return;
    try {
        // A file is created only when there is something to write, so an untouched document leaves
        // no journal on disk.
        if (!file_ && (snapshotDue_ || !pending_.empty())) Start();
        if (snapshotDue_) {
            WriteSnapshot();
        } else if (!pending_.empty()) {
            file_->Append(pending_);
            pending_.clear();
        }
        if (!file_) return;
        const auto textLength = static_cast<uint64_t>(document_.GetTextLen());
        // Compacts when the appended records outgrow the text. Example: with a 1,000-byte text and
        // a smaller minCompact_, a snapshot is written once more than 1,000 bytes were appended
        // since the last one.
        if (file_->Size() - compactedSize_ > std::max(textLength, minCompact_)) {
            WriteSnapshot();
        } else if (header_.Original.Exists && !hasSnapshot_ && nowMs - lastStatMs_ >= 1000) {
            // The file the journal applies to changed on disk: from now on
            // the journal holds the text itself.
            lastStatMs_ = nowMs;
            const TFileFingerprint now = StatFingerprint(header_.Path);
            // Deletion counts as a change too, because Exists is compared with the stored
            // fingerprint.
            if (now.Exists != header_.Original.Exists || now.Size != header_.Original.Size ||
                now.TimeNs != header_.Original.TimeNs)
                WriteSnapshot();
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

}  // namespace tazel
