// Fuzz target for the settings files that fill the menus at start-up: the
// input is "Key.ini\0Tag.ini\0Tazel.ini" (any bytes each). The main window's
// logic starts over them; then every shortcut must be empty or in its one
// text form, at most twenty tags and ten files show, each shown tag inserts
// its expanded texts, and what the dialogs would write reads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/options/key_assign.h"
#include "app/options/option_commands.h"
#include "app/options/registered_items.h"
#include "app/scripted_host.h"
#include "app/options/shortcut_text.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "platform/ini_file.h"

using namespace tazel;

namespace {

std::string_view NextField(std::string_view& rest) {
    const std::size_t zero = rest.find('\0');
    const std::string_view field = rest.substr(0, zero);
    rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    return field;
}

// The program folder, on tmpfs when there is one, removed at exit.
struct Folder {
    std::filesystem::path path;
    Folder() {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        path = base / ("fuzz_menu_ini_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& Home() {
    static const Folder folder;
    return folder.path;
}

void Put(const char* name, std::string_view bytes) {
    std::ofstream(Home() / name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    Put("Key.ini", NextField(rest));
    Put("Tag.ini", NextField(rest));
    Put("Tazel.ini", NextField(rest));

    TScriptedHost host;
    TTazelMain main(host, Home().string() + "/");
    main.FormCreate();

    ForEachMenuItem(main.MainMenu(), [](TMenuItem& item) {
        Check(item.ShortCut.empty() || NormalizeShortCut(item.ShortCut) == item.ShortCut, "shortcut form");
    });

    TOptionCommands& options = main.OptionCommands();
    const auto& tags = options.Tags();
    Check(tags.size() <= static_cast<std::size_t>(kMaxRegisteredTags), "tag count");
    Check(main.MenuItem("mnuRsvTag0").Enabled == !tags.empty(), "tag menu enabled");
    for (int i = 1; i <= kMaxRegisteredTags; ++i)
        Check(main.MenuItem("RsvTag" + std::to_string(i)).Visible == (i <= static_cast<int>(tags.size())), "tag item");
    const auto& files = options.Files();
    Check(files.size() <= static_cast<std::size_t>(kMaxRegisteredFiles), "file count");

    // Each tag inserted into an empty document.
    for (std::size_t i = 0; i < tags.size(); ++i) {
        main.Editor1().SetText({});
        main.MenuClick(main.MenuItem("RsvTag" + std::to_string(i + 1)));
        const std::string expected =
            ExpandTagEscapes(tags[i].Start) + (tags[i].Close.empty() ? "" : ExpandTagEscapes(tags[i].Close));
        Check(main.Editor1().GetText() == expected, "inserted tag");
    }

    // What OK would write reads back as it was; the key page's writes too.
    try {
        TIniFile tagIni(Home() / "Tag.ini");
        WriteRegisteredTags(tagIni, tags);
        Check(ReadRegisteredTags(tagIni) == tags, "tags read back");
        TIniFile mainIni(Home() / "Tazel.ini");
        WriteRegisteredFiles(mainIni, files);
        Check(ReadRegisteredFiles(mainIni) == files, "files read back");
        // Every item as the key page writes it ("name=text" in section Key).
        std::string keys = "[Key]\r\n";
        ForEachMenuItem(main.MainMenu(), [&](TMenuItem& item) {
            if (!item.Name.empty() && !item.IsSeparator()) keys += item.Name + "=" + item.ShortCut + "\r\n";
        });
        Put("Key.ini", keys);
        TScriptedHost host2;
        TTazelMain again(host2, Home().string() + "/");
        again.FormCreate();
        // The two menus have the same items in the same order.
        std::vector<std::string> first, second;
        ForEachMenuItem(main.MainMenu(), [&](TMenuItem& item) { first.push_back(item.Name + "=" + item.ShortCut); });
        ForEachMenuItem(again.MainMenu(), [&](TMenuItem& item) { second.push_back(item.Name + "=" + item.ShortCut); });
        Check(first == second, "shortcuts read back");
    } catch (const std::invalid_argument&) {
        // A text with a line break cannot be stored; the files never give one.
        Check(false, "unstorable text");
    }
    return 0;
}
