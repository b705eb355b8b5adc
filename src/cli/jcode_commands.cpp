// tazel-cli detect and convert.
#include "cli/jcode_commands.h"

#include <cstring>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "jcode/file_convert.h"
#include "jcode/file_text.h"
#include "platform/file_util.h"

namespace tazel::cli {

namespace {

// Pairs a label with the code constant it selects; all three tables share this shape, so Lookup
// and Choices serve each of them.
struct Label {
    std::string_view name;
    int choice;
};

// Lookup compares names exactly and case-sensitively, so "sjis" or "utf-8" is unknown; the table
// order is also the order of the usage text.
constexpr Label kOpenLabels[] = {
    {"auto", ocAuto}, {"SJIS", ocSjis}, {"JIS", ocJis}, {"EUC", ocEuc},
    {"UTF-8", ocUtf8}, {"UTF-8N", ocUtf8N}, {"Unicode", ocUnicode},
};
// The save labels have no "auto": the output code is always named, and it defaults to scSjis.
constexpr Label kSaveLabels[] = {
    {"SJIS", scSjis}, {"JIS", scJis}, {"EUC", scEuc}, {"UTF-8N", scUtf8N}, {"Unicode", scUnicode}, {"UTF-8", scUtf8},
};
constexpr Label kEolLabels[] = {{"CRLF", srCrLf}, {"CR", srCr}, {"LF", srLf}};

// A linear scan that returns the first matching label's choice, or nullopt when no name matches.
template <std::size_t N>
std::optional<int> Lookup(const Label (&table)[N], std::string_view name) {
    for (const Label& l : table)
        if (l.name == name) return l.choice;
    return std::nullopt;
}

// Joins the names with '|' in table order: kEolLabels gives "CRLF|CR|LF".
template <std::size_t N>
std::string Choices(const Label (&table)[N]) {
    std::string s;
    for (const Label& l : table) s += (s.empty() ? "" : "|") + std::string(l.name);
    return s;
}

}  // namespace

// Each file is tried in turn; an exception sets status 1 but the remaining files are still tried,
// and only a failed output stream stops the loop early.
int RunDetect(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "usage: tazel-cli detect FILE...\n";
        return 2;
    }
    int status = 0;
    for (const std::string& name : args) {
        try {
            TDecodedText decoded = DecodeFileText(ReadFileBytes(name), ocAuto);
            out << name << '\t' << decoded.CodeLabel << ' ' << decoded.ReturnLabel << '\n';
        } catch (const std::exception& e) {
            err << "tazel-cli: " << e.what() << '\n';
            status = 1;
        }
        // Once out has failed, further lines would be lost, so the rest of the files are not
        // opened.
        if (!out) break;
    }
    if (!OutputWritten(out, err, "detect")) return 1;
    return status;
}

int RunConvert(const Args& args, std::ostream& out, std::ostream& err) {
    // Defaults: automatic recognition on input, Shift_JIS and CR LF on output.
    int from = ocAuto, to = scSjis, eol = srCrLf;
    bool references = false;
    std::optional<std::string> output;
    std::optional<std::string> file;
    // Returns 2 so that each failing branch can end with return usage(...).
    auto usage = [&](const std::string& why) {
        err << "tazel-cli convert: " << why << "\n"
            << "usage: tazel-cli convert [--from " << Choices(kOpenLabels) << "] [--to " << Choices(kSaveLabels)
            << "] [--eol " << Choices(kEolLabels) << "] [--ncr] [-o OUT] FILE\n";
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::optional<std::string> value;
        // Only "--" options are split at the first '=': "--to=UTF-8" gives opt "--to" and value
        // "UTF-8", while "-o=x" stays whole and is reported as an unknown option.
        if (opt.rfind("--", 0) == 0 && opt.find('=') != std::string::npos) {
            value = opt.substr(opt.find('=') + 1);
            opt = opt.substr(0, opt.find('='));
        }
        // In the separate form the next argument is taken as the value even when it begins with
        // '-'.
        const bool takesValue = opt == "--from" || opt == "--to" || opt == "--eol" || opt == "-o";
        if (takesValue && !value) {
            if (i + 1 >= args.size()) return usage(opt + " needs a value");
            value = args[++i];
        }
        if (opt == "--from") {
            auto c = Lookup(kOpenLabels, *value);
            if (!c) return usage("unknown code for --from: " + *value);
            from = *c;
        } else if (opt == "--to") {
            auto c = Lookup(kSaveLabels, *value);
            if (!c) return usage("unknown code for --to: " + *value);
            to = *c;
        } else if (opt == "--eol") {
            auto c = Lookup(kEolLabels, *value);
            if (!c) return usage("unknown line end for --eol: " + *value);
            eol = *c;
        } else if (opt == "-o") {
            output = *value;
        } else if (opt == "--ncr" && !value) {
            references = true;
        } else if (opt.size() > 1 && opt[0] == '-' && !value) {
            return usage("unknown option: " + opt);
        } else if (value) {
            return usage("unknown option: " + args[i]);
        } else if (file) {
            return usage("only one FILE may be given");
        } else {
            file = opt;
        }
    }
    if (!file) return usage("no FILE given");

    try {
        // The file is converted a block at a time, each written as it is
        // made; the warnings follow, once the counts are known.
        const TMappedFile input(*file);
        TFileConversion done;
        auto convert = [&](const TByteSink& write) {
            // ConvertFileText runs once, called either by ByteProducer inside WriteFileAtomic or
            // directly below; its counts land in done for the warnings.
            done = ConvertFileText(input.Bytes(), from, to, eol, references, write);
        };
        if (output) {
            // With -o the write drives the conversion, so done holds the counts only after
            // WriteFileAtomic returns.
            WriteFileAtomic(*output, ByteProducer(convert));
        } else {
            convert([&](std::string_view piece) {
                // Once out fails, later pieces are dropped, but the conversion still runs to the
                // end so the counts are complete.
                if (out) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            });
        }
        // The warnings go to err and leave the status at 0.
        if (done.Malformed > 0)
            err << "tazel-cli: " << *file << ": " << done.Malformed << " malformed UTF-8 bytes (the first on line "
                << done.MalformedLine << ") were kept as they are\n";
        if (done.Replaced > 0)
            err << "tazel-cli: " << *file << ": " << done.Replaced
                << " characters have no Shift_JIS form and were replaced\n";
        if (done.Unwritable > 0)
            err << "tazel-cli: " << *file << ": " << done.Unwritable
                << " characters have no form in the chosen code and were written as ?"
                << (references ? "" : " (--ncr writes character references)") << "\n";
        if (done.Unencodable > 0)
            err << "tazel-cli: " << *file << ": " << done.Unencodable
                << " bytes have no Unicode form and were replaced\n";
        // Only standard output is checked here; a failed -o write arrives as an exception and
        // gives status 1.
        if (!output && !OutputWritten(out, err, "convert")) return 1;
    } catch (const std::exception& e) {
        err << "tazel-cli: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace tazel::cli
