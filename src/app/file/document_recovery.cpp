// The main window's side of the edit journal: see document_recovery.h.
#include "app/file/document_recovery.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "app/file/file_commands.h"
#include "app/tazel_main.h"
#include "platform/file_util.h"

namespace tazel {

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void TDocumentRecovery::Enable(const std::string& folder) {
    folder_ = folder;
    journal_ = std::make_unique<TDocumentJournal>(main_.Editor1().Control().Lines().Document(), folder);
    DocumentReset(0, false);
}

void TDocumentRecovery::Report(const std::string& text) {
    main_.Host().Beep(TBeepKind::Exclamation);
    main_.Ask(TMsgDlgType::mtWarning, text, mbOK);
}

void TDocumentRecovery::Tick() {
    if (!journal_) return;
    journal_->Tick(NowMs());
    const std::string problem = journal_->TakeProblem();
    if (!problem.empty()) Report(problem);
}

void TDocumentRecovery::DocumentReset(int openChoice, bool fromFile) {
    if (!journal_) return;
    TJournalHeader h;
    const std::string& path = main_.CurrentPath();
    if (path != UntitledName) h.Path = path;
    else h.Untitled = ++untitled_;
    h.CodeLabel = main_.Panel(5);
    h.ReturnLabel = main_.Panel(6);
    h.OpenChoice = openChoice;
    if (fromFile) {
        h.Original = StatFingerprint(path);
        h.BaseLength = main_.Editor1().Control().Lines().Document().GetTextLen();
    }
    journal_->Reset(h);
}

void TDocumentRecovery::Close() {
    if (journal_) journal_->Discard();
}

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
        if (Restore(f, base)) break;
    }
}

bool TDocumentRecovery::Restore(TFoundJournal& found, TRecoveryBase base) {
    const TJournalContents& c = found.Contents;
    const TJournalHeader& h = c.Header;
    TFileCommands& files = main_.FileCommands();
    std::string text;
    bool ok = true;
    main_.RunCommand([&] {
        if (base == TRecoveryBase::File) {
            files.LoadDocument(h.Path, h.OpenChoice);
            const TEditorScreenStrings& doc = main_.Editor1().Control().Lines().Document();
            ok = main_.CurrentPath() == h.Path && doc.GetTextLen() == h.BaseLength;
            if (ok) text = doc.GetText();
        } else {
            files.New1Click();
            text = c.Snapshot;
        }
        ok = ok && ApplyJournalChanges(text, c.Changes);
        if (!ok) return;
        main_.Editor1().Control().Lines().SetText(std::move(text));
        const std::string path = base == TRecoveryBase::SnapshotUntitled ? std::string() : h.Path;
        files.RestoredDocument(path, h.CodeLabel, h.ReturnLabel);
        journal_->Adopt(std::move(found.File), c);
    });
    if (!ok) {
        // The text it was written against is not the one found: kept as it is.
        found.File->MoveTo(folder_ + "/" + std::string(kDamagedFolder));
        Report("「" + DocumentNameOf(h) + "」の編集内容を復元できませんでした（元の文書の内容が記録と一致しません）。\n復元データは「" +
               found.File->Path() + "」に残してあります。");
    }
    return ok;
}

}  // namespace tazel
