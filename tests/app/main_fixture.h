// The main window's logic with a scripted host, a private program folder and
// a folder for documents: the fixture the tests of every menu start from.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/editor_ex_main.h"
#include "app/file/file_commands.h"
#include "app/scripted_host.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "../platform/temp_dir.h"

namespace tazel::test {

// A host whose event processing can stand for the user pressing a key or a
// button while long work (a macro, a grep) runs.
class PumpingHost : public TScriptedHost {
public:
    std::function<void()> onProcessMessages;
    void ProcessMessages() override {
        TScriptedHost::ProcessMessages();
        if (onProcessMessages) onProcessMessages();
    }
};

class MainWindowTest : public testing::Test {
protected:
    // Starts (or restarts) the program with the current settings folder, on
    // a screen of that available area (empty: no screen).
    TTazelMain& Start(TWindowBounds screen = {}) {
        main_.reset();
        host = PumpingHost();
        host.screen = screen;
        main_ = std::make_unique<TTazelMain>(host, home.path().string() + "/");
        main_->FormCreate();
        // The menus' tests check one document per window ("タブで開く" off)
        // unless they ask for tabs.
        main_->Settings().TabOpen = openInTabs;
        main_->FormShow({});
        return *main_;
    }
    TTazelMain& M() { return *main_; }
    // The editor control.
    TEditorEx& E() { return main_->Editor1().Control(); }
    std::string Text() { return E().Lines().Text(); }
    void Click(std::string_view name) { main_->MenuClick(main_->MenuItem(name)); }
    // Opens a file as a document, as the File menu does.
    void Open(const std::string& path) {
        main_->RunCommand([&] { main_->FileCommands().LoadDocument(path, 0); });
    }

    // Whether Start gives a window with "タブで開く" on.
    bool openInTabs = false;
    TempDir home;
    TempDir docs;
    PumpingHost host;
    std::unique_ptr<TTazelMain> main_;
};

}  // namespace tazel::test
