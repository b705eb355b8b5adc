// TDocumentRecovery: the main window's side of the edit journal. It keeps
// the journal of the open document (told by the File commands when the
// document is opened, saved, made new or closed), writes it on the window's
// timer, and at start offers back the journals of programs that ended
// without saving.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/file/edit_journal.h"

namespace tazel {

class TTazelMain;

class TDocumentRecovery {
public:
    explicit TDocumentRecovery(TTazelMain& main) : main_(main) {}
    TDocumentRecovery(const TDocumentRecovery&) = delete;
    TDocumentRecovery& operator=(const TDocumentRecovery&) = delete;

    // Turns the journal on with its folder (the real program does; tests
    // may). Without it nothing is written or offered.
    void Enable(const std::string& folder);
    bool Enabled() const noexcept { return journal_ != nullptr; }
    const std::string& Folder() const noexcept { return folder_; }
    TDocumentJournal* Journal() noexcept { return journal_.get(); }

    // How often the window's timer calls Tick: a change is on the disk
    // within this time and the write that takes it.
    static constexpr int kTickMs = 500;
    void Tick();
    // The document now equals its file, read with `openChoice` (opened,
    // reloaded, saved), or is a new one (`fromFile` false).
    void DocumentReset(int openChoice, bool fromFile);
    // The program ends normally: the journal goes.
    void Close();
    // At start: every journal no running program holds is offered, newest
    // first, until one is restored.
    void RecoverAtStart();

private:
    // Puts the journal's document in place; false (with the user told) when
    // it cannot be rebuilt.
    bool Restore(TFoundJournal& found, TRecoveryBase base);
    void Report(const std::string& text);

    TTazelMain& main_;
    std::string folder_;
    std::unique_ptr<TDocumentJournal> journal_;
    int untitled_ = 0;
};

}  // namespace tazel
