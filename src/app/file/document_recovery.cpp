// The main window's side of the edit journal: see document_recovery.h.
#include "app/file/document_recovery.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "app/document.h"
#include "app/file/file_commands.h"
#include "app/tazel_main.h"
#include "platform/file_util.h"

namespace tazel {

namespace {

// Wall-clock milliseconds since the epoch; the journal times use it as it is, and RecoverAtStart
// turns it into seconds for pruning.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The listener lambda captures `this`, so it must be removed before the object goes; without a
// listener there is nothing to remove.
TDocumentRecovery::~TDocumentRecovery() {
    if (listener_) main_.Documents().RemoveListener(listener_);
}

// A second call does nothing once a listener is registered. Documents already open get their
// journals through ForEach, after the listener exists, so later ones arrive through the Opened
// event.
void TDocumentRecovery::Enable(const std::string& folder) {
    if (listener_) return;
    folder_ = folder;
    listener_ = main_.Documents().AddListener([this](TDocumentEvent event, TDocument& doc) {
        if (event == TDocumentEvent::Opened) {
            Attach(doc);
        } else if (event == TDocumentEvent::Closing) {
            // Closed by the user's choice (saved, or its edits declined).
            auto it = journals_.find(&doc);
            if (it == journals_.end()) return;
            // Discard deletes the journal file, so a document closed on purpose is not offered at
            // the next start.
            it->second->Discard();
            journals_.erase(it);
        }
    });
    main_.Documents().ForEach([this](TDocument& doc) { Attach(doc); });
}

// The header names the path, or the untitled number when there is none. Reset leaves no file yet;
// TDocumentJournal::Start creates one only when the first change has to be written.
void TDocumentRecovery::Attach(TDocument& doc) {
    auto journal = std::make_unique<TDocumentJournal>(doc.Text(), folder_);
    TJournalHeader h;
    if (doc.Untitled()) h.Untitled = doc.UntitledNumber;
    else h.Path = doc.Path;
    h.CodeLabel = doc.CodeLabel;
    h.ReturnLabel = doc.ReturnLabel;
    journal->Reset(h);
    journals_[&doc] = std::move(journal);
}

TDocumentJournal* TDocumentRecovery::Journal(const TDocument& doc) {
    auto it = journals_.find(&doc);
    return it == journals_.end() ? nullptr : it->second.get();
}

// Every problem is shown as a beep followed by a modal warning with only an OK button.
void TDocumentRecovery::Report(const std::string& text) {
    main_.Host().Beep(TBeepKind::Exclamation);
    main_.Ask(TMsgDlgType::mtWarning, text, mbOK);
}

// Every journal ticks with the same time, and TakeProblem empties each one's problem. Only the
// first non-empty text is shown, so when two journals fail in one tick, the second message is
// dropped rather than kept for later.
void TDocumentRecovery::Tick() {
    std::string problem;
    const int64_t now = NowMs();
    for (auto& [doc, journal] : journals_) {
        journal->Tick(now);
        const std::string p = journal->TakeProblem();
        if (problem.empty()) problem = p;
    }
    if (!problem.empty()) Report(problem);
}

// Only the current document is reset, and nothing happens when it has no journal. A new document
// leaves Original not existing, which DecideRecovery reads as "start from the snapshot". A
// document read from a file records the file's size, time and text length as the base; Start adds
// the hash.
void TDocumentRecovery::DocumentReset(int openChoice, bool fromFile) {
    TDocument& doc = main_.CurrentDocument();
    TDocumentJournal* journal = Journal(doc);
    if (!journal) return;
    TJournalHeader h;
    const std::string& path = doc.Path;
    if (!doc.Untitled()) h.Path = path;
    else h.Untitled = doc.UntitledNumber;
    h.CodeLabel = main_.Panel(5);
    h.ReturnLabel = main_.Panel(6);
    h.OpenChoice = openChoice;
    if (fromFile) {
        h.Original = StatFingerprint(path);
        h.BaseLength = doc.Text().GetTextLen();
    }
    journal->Reset(h);
}

// Each file is removed, but the map keeps its entries.
void TDocumentRecovery::Close() {
    for (auto& [doc, journal] : journals_) journal->Discard();
}

// Does nothing while the journal is off (no folder). found is sorted by last change, oldest first,
// and walked in reverse, so the newest is offered first.
void TDocumentRecovery::RecoverAtStart() {
    if (folder_.empty()) return;
    const std::string problem = PreparePrivateFolder(folder_);
    if (!problem.empty()) {
        Report("編集内容の復元データを置くフォルダを使えないため、自動の記録は行いません。\n" + problem +
               "\nファイルの保存はこれまでどおり行えます。");
        return;
    }
    PruneDiscardedJournals(folder_, NowMs() / 1000);
    std::vector<std::string> problems;
    std::vector<TFoundJournal> found = FindOrphanJournals(folder_, problems);
    for (const std::string& p : problems) Report(p);
    const std::string discarded = folder_ + "/" + std::string(kDiscardedFolder);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        TFoundJournal& f = *it;
        const TJournalHeader& h = f.Contents.Header;
        if (!f.Contents.HasSnapshot && f.Contents.Changes.empty()) {
            // Nothing was typed into it.
            f.File->Remove();
            continue;
        }
        // The file is hashed only when its size and time still match. If reading fails, it counts
        // as gone, so DecideRecovery cannot take it for the same file.
        TFileFingerprint now;
        if (h.Original.Exists) {
            now = StatFingerprint(h.Path);
            if (now.Exists && now.Size == h.Original.Size && now.TimeNs == h.Original.TimeNs) {
                try {
                    now.Hash = HashBytes(ReadFileBytes(h.Path));
                } catch (const std::exception&) {
                    now.Exists = false;
                }
            }
        }
        const TRecoveryBase base = DecideRecovery(f.Contents, now);
        if (base == TRecoveryBase::Unusable) {
            f.File->MoveTo(discarded);
            Report("「" + DocumentNameOf(h) + "」の保存されていない編集内容が見つかりましたが、元のファイルがその後変更されたため復元できません。\n復元データは「" +
                   f.File->Path() + "」に" + std::to_string(kDiscardedDays) + "日間保管されます。");
            continue;
        }
        if (main_.Ask(TMsgDlgType::mtConfirmation, RecoveryQuestion(f.Contents, base), mbYesNo, mbYes) !=
            TModalResult::mrYes) {
            f.File->MoveTo(discarded);
            continue;
        }
        // Without tabs, the first successful restore ends the walk; the journals not yet reached
        // stay in the folder and are offered at the next start.
        if (Restore(f, base) && !main_.OpenInTabs()) break;
    }
}

// Runs inside RunCommand. With tabs, an unmodified open tab of the same file is reused, and a new
// tab is made otherwise. The File base reloads the file and keeps going only when the path and
// text length equal the recorded ones; the snapshot bases start from the stored text. The changes
// are then replayed and checked, the result becomes the editor text, and the current document's
// journal adopts the file so that later edits are appended to it.
bool TDocumentRecovery::Restore(TFoundJournal& found, TRecoveryBase base) {
    const TJournalContents& c = found.Contents;
    const TJournalHeader& h = c.Header;
    TFileCommands& files = main_.FileCommands();
    std::string text;
    bool ok = true;
    main_.RunCommand([&] {
        // With tabs a restored document gets one of its own, unless the
        // window shows nothing yet.
        if (main_.OpenInTabs() && !files.CurrentIsBlank()) {
            if (TDocument* open = base == TRecoveryBase::SnapshotUntitled ? nullptr : main_.Documents().FindFile(h.Path);
                open && !open->Modified)
                main_.SwitchTo(*open);
            else
                main_.NewDocument();
        }
        if (base == TRecoveryBase::File) {
            files.LoadDocument(h.Path, h.OpenChoice);
            const TEditorScreenStrings& doc = main_.Editor1().Control().Lines().Document();
            ok = main_.CurrentPath() == h.Path && doc.GetTextLen() == h.BaseLength;
            if (ok) text = doc.GetText();
        } else {
            files.ResetDocument();
            text = c.Snapshot;
        }
        ok = ok && ApplyJournalChanges(text, c.Changes);
        if (!ok) return;
        main_.Editor1().Control().Lines().SetText(std::move(text));
        // SnapshotUntitled drops the path, so the restored text opens as an untitled document and
        // cannot overwrite the changed file.
        const std::string path = base == TRecoveryBase::SnapshotUntitled ? std::string() : h.Path;
        files.RestoredDocument(path, h.CodeLabel, h.ReturnLabel);
        if (TDocumentJournal* journal = Journal(main_.CurrentDocument())) journal->Adopt(std::move(found.File), c);
    });
    // When Restore fails, the file was never handed to Adopt, so it is still owned here and can be
    // moved.
    if (!ok) {
        // The text it was written against is not the one found: kept as it is.
        found.File->MoveTo(folder_ + "/" + std::string(kDamagedFolder));
        Report("「" + DocumentNameOf(h) + "」の編集内容を復元できませんでした（元の文書の内容が記録と一致しません）。\n復元データは「" +
               found.File->Path() + "」に残してあります。");
    }
    return ok;
}

}  // namespace tazel
