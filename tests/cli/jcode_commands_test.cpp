// tazel-cli detect and convert, run on files in a temporary folder.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands.h"
#include "../platform/temp_dir.h"

namespace {

using namespace std::string_literals;
using tazel::test::TempDir;

// Holds what one in-process run of Main produced: the exit status and the bytes written to each
// stream. A test can then check all three after a single call.
struct CliRun {
    int status;
    std::string out, err;
};

// Main writes into string streams here instead of the real standard streams, so no process starts
// and each string holds exactly the bytes written.
CliRun Cli(const tazel::cli::Args& args) {
    std::ostringstream out, err;
    int status = tazel::cli::Main(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(CliDetect, OneLinePerFile) {
    TempDir dir;
    // The expected line for each file is its code name and line-end name. Files with no break at
    // all (d.txt, f.txt and the empty g.txt) are expected to report CRLF.
    struct Case {
        std::string name, bytes, line;
    } cases[] = {
        {"a.html", "\xE3\x81\x82\n"s, "UTF-8N LF"},
        {"b.txt", "\xEF\xBB\xBF" "x\r\n"s, "UTF-8 CRLF"},
        {"c.txt", "\x1b$B$\"\x1b(J\r"s, "JIS CR"},
        {"d.txt", "\xA4\xA2\xB0\xF0"s, "EUC CRLF"},
        {"e.txt", "\x82\xA0\n"s, "SJIS LF"},
        {"f.txt", "\xFF\xFE" "a\0"s, "Unicode CRLF"},
        {"g.txt", "", "SJIS CRLF"},
    };
    // All files go to one detect call. The output must therefore list them in argument order, one
    // tab-separated line per path.
    tazel::cli::Args args{"detect"};
    std::string expected;
    for (const Case& c : cases) {
        args.push_back(dir.Write(c.name, c.bytes).string());
        // The expected text is built in the same loop from args.back(), so it uses the full path
        // exactly as it was passed.
        expected += args.back() + "\t" + c.line + "\n";
    }
    CliRun r = Cli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

// The missing file comes first, yet the good file's line is still printed. Detect carries on past
// a file it cannot read, then returns non-zero and names the failed file on the error stream.
TEST(CliDetect, MissingFileIsAnErrorButTheOthersAreListed) {
    TempDir dir;
    auto good = dir.Write("good.txt", "a\n").string();
    CliRun r = Cli({"detect", (dir / "missing.txt").string(), good});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, good + "\tSJIS LF\n");
    EXPECT_NE(r.err.find("missing.txt"), std::string::npos);
    // Detect with no files is a usage mistake, which returns status 2 rather than the status for
    // an unreadable file.
    EXPECT_EQ(Cli({"detect"}).status, 2);
}

// No case passes -o, so the converted bytes are what convert writes to standard output. Both
// option spellings, "--eol LF" and "--eol=CR", are covered.
TEST(CliConvert, ReadsAndWritesAsOpenAndSaveDo) {
    struct Case {
        const char* what;
        std::string bytes;
        tazel::cli::Args options;
        std::string out;
    } cases[] = {
        {"defaults: automatic to Shift_JIS and CR LF", "\xE3\x81\x82\n\xE3\x81\x84"s, {}, "\x82\xA0\r\n\x82\xA2"s},
        {"every line end becomes the chosen one", "a\rb\nc\r\nd"s, {"--eol", "LF"}, "a\nb\nc\nd"},
        {"to JIS", "\x82\xA0\r\n"s, {"--to", "JIS", "--eol=CR"}, "\x1b$B$\"\x1b(J\r"},
        {"to EUC", "\x82\xA0"s, {"--to=EUC"}, "\xA4\xA2"s},
        {"to UTF-8N, the mark dropped", "\xEF\xBB\xBF\xE3\x81\x82"s, {"--to", "UTF-8N"}, "\xE3\x81\x82"s},
        {"to Unicode", "a\n"s, {"--to", "Unicode", "--eol", "LF"}, "\xFF\xFE" "a\0\n\0"s},
        {"forced open choice", "\x1b$@$\"\x1b(J"s, {"--from", "JIS"}, "\x82\xA0"s},
        {"old JIS stays as it is under auto", "\x1b$@$\"\x1b(J"s, {}, "\x1b$@$\"\x1b(J"s},
        {"forced EUC", "\xA4\xA2"s, {"--from", "EUC", "--to", "UTF-8N"}, "\xE3\x81\x82"s},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so every run reads its own in.txt.
        TempDir dir;
        tazel::cli::Args args{"convert"};
        // Options go between the subcommand and the input path.
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir.Write("in.txt", c.bytes).string());
        CliRun r = Cli(args);
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.what;
    }
}

TEST(CliConvert, WritesTheOutputFile) {
    TempDir dir;
    auto in = dir.Write("in.txt", "\x82\xA0\r\n"s).string();
    auto out = dir.Write("out.txt", "old").string();
    // With -o, the converted text replaces the old content of out.txt and nothing goes to standard
    // output.
    CliRun r = Cli({"convert", "-o", out, "--to", "UTF-8N", in});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(dir.Read("out.txt"), "\xE3\x81\x82\r\n"s);
}

// With both codes forced to UTF-8N, bytes that are not valid UTF-8 are copied through. The status
// stays 0, but the error stream gives their count and the line of the first one.
TEST(CliConvert, MalformedUtf8UnderAForcedChoiceIsKept) {
    TempDir dir;
    auto in = dir.Write("in.txt", "ok\n\xE3\x41"s).string();
    auto out = dir.Write("out.txt", "untouched").string();
    CliRun r = Cli({"convert", "--from", "UTF-8N", "--to", "UTF-8N", "--eol", "LF", "-o", out, in});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tazel-cli: " + in + ": 1 malformed UTF-8 bytes (the first on line 2) were kept as they are\n");
    EXPECT_EQ(dir.Read("out.txt"), "ok\n\xE3\x41"s);
}

TEST(CliConvert, CharactersWithoutAShiftJisFormAreQuestionMarksOrReferences) {
    TempDir dir;
    auto in = dir.Write("in.txt", "\xF0\x9F\x98\x80\xE3\x81\x82\xE3\x80\x9C"s).string();  // 😀あ〜
    // The default output is Shift_JIS. The one character with no form there becomes "?", and the
    // error stream counts it.
    CliRun r = Cli({"convert", "--from", "UTF-8N", in});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "?\x82\xA0\x81\x60"s);
    EXPECT_NE(r.err.find("1 characters"), std::string::npos);
    // This call and the next give no --from, so the input is detected. With --ncr the character is
    // written as a hexadecimal reference, and no warning is printed.
    r = Cli({"convert", "--ncr", "--to", "EUC", in});
    EXPECT_EQ(r.out, "&#x1F600;\xA4\xA2\xA1\xC1"s);
    EXPECT_EQ(r.err, "");
    // Output as UTF-8 starts with the byte order mark and keeps every character.
    r = Cli({"convert", "--to", "UTF-8", in});
    EXPECT_EQ(r.out, "\xEF\xBB\xBF\xF0\x9F\x98\x80\xE3\x81\x82\xE3\x80\x9C"s);
}

TEST(CliConvert, UsageErrors) {
    TempDir dir;
    auto in = dir.Write("in.txt", "a").string();
    // Each entry is a usage mistake: no input, an unknown code or line-end name, an option without
    // its value, an unknown option, or two inputs.
    const tazel::cli::Args bad[] = {
        {"convert"},
        {"convert", "--to", "UTF-8BOM", in},
        {"convert", "--from", "latin1", in},
        {"convert", "--eol", "NL", in},
        {"convert", "--to"},
        {"convert", "--frobnicate", in},
        {"convert", in, in},
    };
    for (const auto& args : bad) {
        CliRun r = Cli(args);
        // args.back() identifies the failing case, except for the lone "convert" entry.
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("usage"), std::string::npos);
    }
    // A missing input is a file error, not a usage error, so convert returns 1 and does not print
    // the usage text.
    CliRun missing = Cli({"convert", (dir / "missing").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("missing"), std::string::npos);
}

}  // namespace
