// TDocumentRecovery: the main window's side of the edit journal. It keeps a
// journal for every open document (following the document list: a journal
// comes with each document and goes when the document is closed; the File
// commands tell it when the current one is opened, saved or made new),
// writes them on the window's timer, and at start offers back the journals
// of programs that ended without saving.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/file/edit_journal.h"

namespace tazel {

class TTazelMain;
class TDocument;

class TDocumentRecovery {
public:
    explicit TDocumentRecovery(TTazelMain& main) : main_(main) {}
    ~TDocumentRecovery();
    TDocumentRecovery(const TDocumentRecovery&) = delete;
    TDocumentRecovery& operator=(const TDocumentRecovery&) = delete;

    // Turns the journal on with its folder (the real program does; tests
    // may). Without it nothing is written or offered.
    void Enable(const std::string& folder);
    bool Enabled() const noexcept { return listener_ != 0; }
    const std::string& Folder() const noexcept { return folder_; }
    // The journal of an open document; null when the journal is off.
    TDocumentJournal* Journal(const TDocument& doc);

    // How often the window's timer calls Tick: a change is on the disk
    // within this time and the write that takes it.
    static constexpr int kTickMs = 500;
    void Tick();
    // The current document now equals its file, read with `openChoice`
    // (opened, reloaded, saved), or is a new one (`fromFile` false).
    void DocumentReset(int openChoice, bool fromFile);
    // The program ends normally: every journal goes.
    void Close();
    // At start: every journal no running program holds is offered, newest
    // first; with tabs each restored one gets a tab, else the first restored
    // one is the document and the others wait for the next start.
    void RecoverAtStart();

private:
    // Puts the journal's document in place; false (with the user told) when
    // it cannot be rebuilt.
    bool Restore(TFoundJournal& found, TRecoveryBase base);
    void Report(const std::string& text);
    void Attach(TDocument& doc);

    TTazelMain& main_;
    std::string folder_;
    int listener_ = 0;
    std::map<const TDocument*, std::unique_ptr<TDocumentJournal>> journals_;
};

}  // namespace tazel
