/*
 * Tests the settings file code: IniDocument parses and edits settings text in memory, and IniFile
 * ties it to a path through an open, read and write, close cycle that touches the file only when
 * something was written. The tests trace what a rewrite keeps (comments, unknown keys, order, line
 * endings, a byte-order mark), how values parse and format, and how writers whose sessions overlap
 * keep each other's keys. They also cover truncated, binary, oversized, unreadable and unwritable
 * files. Problems found at open come from take_warning, once for each IniFile; failed closes leave
 * their reason in last_error, and finish names the keys that were never saved.
 */
#include "engine/settings/ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "test_folder.h"
#include "tests/temp_dir.h"

using engine::IniDocument;
using engine::IniFile;
using engine_test::read_file;
using engine_test::TempFolder;
using engine_test::write_file;

namespace {

// Each test gets a fresh folder; tests that need existing text write it to ini first.
class IniFileTest : public ::testing::Test {
protected:
    TempFolder dir;
    // This is initialized from dir, so dir must stay declared above it.
    std::filesystem::path ini = dir / "qelt.ini";
};

// A rewrite keeps every hand-written line; only an edited key is reformatted, so "left = 65   "
// comes back as "left=68". A new key goes after the last key of its section, before the blank
// line, and a new section is appended after a blank line.
TEST_F(IniFileTest, WriteKeepsCommentsUnknownKeysAndOrder) {
    write_file(ini,
               "; written by hand\n"
               "[CONTROLS]\n"
               "left = 65   \n"
               "extra=keep me\n"
               "\n"
               "# another comment\n"
               "[MODS]\n"
               "colour=blue\n");
    IniFile f;
    f.open(ini);
    // The stored 65 wins over the default 37, with the spaces after it trimmed.
    EXPECT_EQ(f.read_real("CONTROLS", "left", 37), 65);
    f.write_real("CONTROLS", "left", 68);
    f.write_real("CONTROLS", "jump", 16);
    f.write_real("QELT", "volume", 0.5);
    ASSERT_TRUE(f.close());
    EXPECT_EQ(read_file(ini),
              "; written by hand\n"
              "[CONTROLS]\n"
              "left=68\n"
              "extra=keep me\n"
              "jump=16\n"
              "\n"
              "# another comment\n"
              "[MODS]\n"
              "colour=blue\n"
              "\n"
              "[QELT]\n"
              "volume=0.5\n");
}

// A close after reads alone must not leave an empty file behind; the first real write creates the
// file holding only its section and key.
TEST_F(IniFileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
    IniFile f;
    f.open(ini);
    EXPECT_FALSE(f.section_exists("CONTROLS"));
    EXPECT_EQ(f.read_real("CONTROLS", "left", 37), 37);
    ASSERT_TRUE(f.close());
    EXPECT_FALSE(std::filesystem::exists(ini)) << "an access without writes leaves no file";

    f.open(ini);
    f.write_real("CONTROLS", "left", 37);
    ASSERT_TRUE(f.close());
    EXPECT_EQ(read_file(ini), "[CONTROLS]\nleft=37\n");
}

// In the overlapping case, game's close must keep the key tool saved after game's open. Its writes
// therefore land on what is on disk at the close, not on the text read at the open.
TEST_F(IniFileTest, TwoWritersKeepEachOthersKeys) {
    IniFile game, tool;
    // In turn.
    game.open(ini);
    game.write_real("QELT", "volume", 100);
    ASSERT_TRUE(game.close());
    tool.open(ini);
    tool.write_real("CONTROLS", "left", 65);
    ASSERT_TRUE(tool.close());
    // Overlapping: the tool writes while the game has the file open.
    game.open(ini);
    tool.open(ini);
    tool.write_real("CONTROLS", "right", 68);
    ASSERT_TRUE(tool.close());
    game.write_real("QELT", "muvolume", 0);
    ASSERT_TRUE(game.close());

    IniFile check;
    check.open(ini);
    EXPECT_EQ(check.read_real("QELT", "volume", -1), 100);
    EXPECT_EQ(check.read_real("QELT", "muvolume", -1), 0);
    EXPECT_EQ(check.read_real("CONTROLS", "left", -1), 65);
    EXPECT_EQ(check.read_real("CONTROLS", "right", -1), 68);
}

// Section and key names match without regard to case. A number may carry spaces, quotes, an
// exponent, a plus sign or a trailing comment after ';'. TRUE and false read as 1 and 0. Words,
// empty values, trailing letters, nan, inf and hex give the default. Of two equal keys, the first
// counts.
TEST(IniDocument, ReadsValuesOrTheDefault) {
    IniDocument doc(
        "[S]\n"
        "plain=37\n"
        "spaced =  -0.25 \n"
        "quoted=\"5\"\n"
        "exp=1e3\n"
        "plus=+3\n"
        "commented=40 ; down arrow\n"
        "yes=TRUE\n"
        "no=false\n"
        "word=abc\n"
        "empty=\n"
        "tail=12abc\n"
        "nan=nan\n"
        "inf=inf\n"
        "hex=0x10\n"
        "twice=1\n"
        "twice=2\n");
    struct Case {
        const char* section;
        const char* key;
        double expected;
    };
    const Case cases[] = {
        {"S", "plain", 37},   {"s", "PLAIN", 37}, {"S", "spaced", -0.25}, {"S", "quoted", 5},
        {"S", "exp", 1000},   {"S", "plus", 3},   {"S", "commented", 40}, {"S", "yes", 1},
        {"S", "no", 0},       {"S", "word", -9},  {"S", "empty", -9},     {"S", "tail", -9},
        {"S", "nan", -9},     {"S", "inf", -9},   {"S", "hex", -9},       {"S", "twice", 1},
        {"S", "missing", -9}, {"T", "plain", -9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.read_real(c.section, c.key, -9), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_TRUE(doc.has_section("s"));
    EXPECT_FALSE(doc.has_section("T"));
}

// Whole numbers are written without a point and negative zero as "0". Others get 15 significant
// digits, so 1/3 becomes 0.333333333333333, and 1e20 switches to exponent form while the 15-digit
// 123456789012345 stays plain.
TEST(IniFormat, WholeNumbersPlainOthersFifteenDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {37, "37"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {1e20, "1e+20"},
        {255, "255"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::ini_format_real(c.value), c.text) << c.value;
    // What is written reads back.
    for (const Case& c : cases) {
        // The tolerance is relative. For 1/3 the written text is off by about 3.3e-16, inside
        // 0.333 * 1e-14; for the zeros the tolerance is 0, so they must read back exactly. The
        // dereference means every formatted text has to parse.
        EXPECT_NEAR(*engine::ini_parse_real(engine::ini_format_real(c.value)), c.value,
                    std::fabs(c.value) * 1e-14);
    }
}

// The mark stays in front, and the added key takes the CRLF ending its neighbours use.
TEST(IniDocument, KeepsLineEndingsAndByteOrderMark) {
    IniDocument doc("\xEF\xBB\xBF[A]\r\nx=1\r\n");
    EXPECT_EQ(doc.read_real("A", "x", 0), 1);
    doc.write_real("A", "y", 2);
    EXPECT_EQ(doc.serialize(), "\xEF\xBB\xBF[A]\r\nx=1\r\ny=2\r\n");
}

TEST_F(IniFileTest, TruncatedOrBinaryFilesDoNotBreakReadingOrWriting) {
    // Each text must still allow a read, a write and a reread of the written key; the first read's
    // result depends on the junk, so it is thrown away.
    const std::string junk[] = {
        std::string("[CONTROLS]\nleft=6", 17),                      // cut mid-value
        std::string("[CONTR"),                                      // cut mid-header
        std::string("\0\0\xff\xfe[\x01]\n=\n==\n[]\nk\0=1\n", 20),  // binary
        std::string("\n\n\r\r\r\n[CONTROLS]]]\nleft=65\n"),
    };
    for (const std::string& text : junk) {
        write_file(ini, text);
        IniFile f;
        f.open(ini);
        (void)f.read_real("CONTROLS", "left", 37);
        f.write_real("QELT", "intro", 1);
        ASSERT_TRUE(f.close());
        f.open(ini);
        EXPECT_EQ(f.read_real("QELT", "intro", 0), 1);
        f.close();
    }
    // A file cut after "left=6" with no final newline still yields 6.
    write_file(ini, "[CONTROLS]\nleft=6");
    IniFile f;
    f.open(ini);
    EXPECT_EQ(f.read_real("CONTROLS", "left", 37), 6);
}

// Text past kIniMaxBytes is not parsed, so [B] beyond the filler is unseen. The warning comes at
// the first open only, and close refuses to write, leaving the file byte for byte.
TEST_F(IniFileTest, HugeFileIsReadOnlyUpToTheCapAndNeverWritten) {
    std::string text = "[A]\nfirst=1\n";
    text += "; " + std::string(engine::kIniMaxBytes, 'x') + "\n";
    text += "[B]\nlate=2\n";
    write_file(ini, text);
    IniFile f;
    for (int i = 0; i < 2; ++i) {
        f.open(ini);
        EXPECT_EQ(f.take_warning().empty(), i == 1) << "told once";
        EXPECT_EQ(f.read_real("A", "first", 0), 1);
        EXPECT_FALSE(f.section_exists("B"));
        EXPECT_EQ(f.read_real("B", "late", 0), 0);
        f.write_real("A", "first", 5);
        EXPECT_FALSE(f.close()) << "not saved";
        EXPECT_EQ(read_file(ini), text);
    }
    // Exactly at the cap is still whole, and written as usual.
    const std::string at_cap =
        "[A]\nfirst=1\n" + std::string(engine::kIniMaxBytes - 13, ';') + "\n";
    // "[A]\nfirst=1\n" is 12 bytes and the closing newline one more, hence kIniMaxBytes - 13.
    ASSERT_EQ(at_cap.size(), engine::kIniMaxBytes);
    write_file(ini, at_cap);
    f.open(ini);
    EXPECT_EQ(f.take_warning(), "");
    // Replacing 1 with 5 keeps the size at the cap, so this write is allowed.
    f.write_real("A", "first", 5);
    EXPECT_TRUE(f.close());
    f.open(ini);
    EXPECT_EQ(f.read_real("A", "first", 0), 5);
    f.close();
}

// A write the reader could not read back whole is refused with the reason, and the file stays
// readable and writable: the settings never freeze themselves.
TEST_F(IniFileTest, AWritePastTheReadersCapIsRefused) {
    // 15 bytes of header and key, the filler and a newline make kIniMaxBytes - 4, so any new
    // section pushes the text past the cap.
    const std::string near_cap =
        "[QELT]\nintro=1\n" + std::string(engine::kIniMaxBytes - 20, ';') + "\n";
    write_file(ini, near_cap);
    IniFile f;
    // Only the first refusal hands the reason out through close's argument; last_error keeps it on
    // both rounds, and the file is never changed.
    for (int i = 0; i < 2; ++i) {
        f.open(ini);
        f.write_real("CONTROLS", "left", 37);  // a new section: past the cap
        std::string error;
        EXPECT_FALSE(f.close(&error)) << i;
        EXPECT_EQ(error.find("past the 1048576") != std::string::npos, i == 0) << error;
        EXPECT_NE(f.last_error().find("past the 1048576"), std::string::npos) << i;
        EXPECT_EQ(read_file(ini), near_cap);
    }
    f.open(ini);
    EXPECT_EQ(f.take_warning(), "");
    // Swapping 1 for 0 keeps the size; a successful close clears last_error.
    f.write_real("QELT", "intro", 0);  // the same size: still written
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.last_error().empty());
    f.open(ini);
    EXPECT_EQ(f.read_real("QELT", "intro", -1), 0);
}

// A file that is there but is never replaced, as it cannot be read whole: the changes made to
// it are told once, at the open, and named at exit with the reason, each key once.
TEST_F(IniFileTest, ChangesToAFileNeverReplacedAreNamedAtExit) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* says;
    };
    // make builds what sits at the path; says is the reason the messages must contain.
    const Case cases[] = {
        {"one byte past the cap",
         [](const std::filesystem::path& p) {
             // 15 bytes, the filler and a newline give kIniMaxBytes + 1, one byte over.
             write_file(p,
                        "[QELT]\nintro=1\n" + std::string(engine::kIniMaxBytes - 15, ';') + "\n");
         },
         "larger than 1048576 bytes"},
        {"a folder in its place",
         [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "a folder, not a file"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(ini);
        c.make(ini);
        // The size check applies only to the file case, since a folder has no file size.
        if (std::filesystem::is_regular_file(ini)) {
            ASSERT_EQ(std::filesystem::file_size(ini), engine::kIniMaxBytes + 1) << c.name;
        }
        IniFile f;
        // Three sessions write volume, and the middle one also writes music. Only the first open
        // warns, and each close fails with an empty error, as the reason was already told;
        // last_error still carries it.
        for (const double volume : {40, 30, 20}) {
            f.open(ini);
            EXPECT_EQ(f.take_warning().empty(), volume != 40) << c.name << ": told once";
            f.write_real("QELT", "volume", volume);
            if (volume == 30) f.write_real("QELT", "music", 50);
            std::string error;
            EXPECT_FALSE(f.close(&error)) << c.name;
            EXPECT_EQ(error, "") << c.name << ": told at the open";
            EXPECT_NE(f.last_error().find(c.says), std::string::npos) << c.name;
        }
        // With a zero wait, finish must start with the path, then each key once in the order first
        // written (volume before music), then the reason. rfind at 0 tests for a prefix, and find
        // from 1 proves the path appears only once.
        const std::string named = f.finish(std::chrono::milliseconds(0));
        EXPECT_EQ(named.rfind(ini.string() + " (QELT volume, QELT music): " + c.says, 0), 0)
            << c.name << ": " << named;
        EXPECT_EQ(named.find(ini.string(), 1), std::string::npos) << c.name << ": named once";
    }
}

// However often a write fails, the keys it held are named once per file at exit, in the order
// they first failed, with the latest reason for each.
TEST_F(IniFileTest, KeysOfFailedWritesAreNamedOnce) {
    // The file is made read-only. resolution is written in every session and volume on every tenth
    // from i = 3, and each close is expected to fail.
    write_file(ini, "[QELT]\nresolution=0\n");
    ::chmod(ini.c_str(), 0444);
    IniFile f;
    for (int i = 0; i < 250; ++i) {
        f.open(ini);
        f.write_real("QELT", "resolution", i % 4);
        if (i % 10 == 3) f.write_real("QELT", "volume", i);
        EXPECT_FALSE(f.close());
    }
    // last_error reads "<path>: <reason>"; the prefix is cut off to get the bare reason for the
    // expected text.
    std::string why = f.last_error();
    ASSERT_EQ(why.rfind(ini.string() + ": ", 0), 0) << why;
    why.erase(0, ini.string().size() + 2);
    EXPECT_EQ(f.finish(std::chrono::milliseconds(0)),
              ini.string() + " (QELT resolution, QELT volume): " + why);

    // The same key failing for another reason is named with that one alone.
    std::filesystem::remove(ini);
    // With a folder in place, resolution fails for another reason and moves into its own entry,
    // while volume keeps the earlier reason; the entries are joined by "; ".
    std::filesystem::create_directory(ini);
    f.open(ini);
    f.write_real("QELT", "resolution", 1);
    EXPECT_FALSE(f.close());
    const std::string named = f.finish(std::chrono::milliseconds(0));
    EXPECT_EQ(named.rfind(ini.string() + " (QELT volume): " + why + "; " + ini.string() +
                              " (QELT resolution): a folder, not a file",
                          0),
              0)
        << named;
}

// Settings text the reader cannot use is told once, naming what is wrong and where; the text
// stays as it is, and the game's own keys are written and read beside it.
TEST_F(IniFileTest, UnusableTextIsToldOnce) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // Each text has one fault the reader names, either by line number or as an encoding.
    const Case cases[] = {
        {"CR line ends", "[QELT]\rintro=1\rresolution=2\r", "line 1: its lines end in a lone CR"},
        {"unclosed header", "[CONTROLS]\nleft=65\n[QELT\nintro=1\n",
         "line 3: a section header without ']'"},
        {"key before any section", "; mine\nintro=1\n[QELT]\nresolution=2\n",
         "line 2: the key 'intro' comes before any [section]"},
        {"UTF-16", std::string("\xFF\xFE[\0Q\0E\0L\0T\0]\0\n\0", 16), "UTF-16"},
        {"UTF-16 without a mark", std::string("[\0Q\0]\0\n\0", 8), "UTF-16"},
    };
    // For every case the warning names the fault and the file, intro is not read, and the game's
    // key is still written and read back. The original text must remain as the start of the file.
    for (const Case& c : cases) {
        write_file(ini, c.text);
        IniFile f;
        f.open(ini);
        const std::string told = f.take_warning();
        EXPECT_NE(told.find(c.says), std::string::npos) << c.name << ": " << told;
        EXPECT_NE(told.find("qelt.ini"), std::string::npos) << c.name << ": " << told;
        EXPECT_EQ(f.read_real("QELT", "intro", 7), 7) << c.name;
        f.write_real("QELT", "volume", 50);
        EXPECT_TRUE(f.close()) << c.name;
        f.open(ini);
        EXPECT_EQ(f.take_warning(), "") << c.name << ": told once";
        EXPECT_EQ(f.read_real("QELT", "volume", -1), 50) << c.name;
        f.close();
        EXPECT_EQ(read_file(ini).substr(0, c.text.size()), c.text) << c.name;
    }
    // The keys under a header without ']' do not count for the section before it.
    IniDocument doc("[CONTROLS]\nleft=65\n[QELT\nintro=1\n");
    // Keys after "[QELT" without ']' are not credited to CONTROLS, so intro is missing there while
    // left is found.
    EXPECT_EQ(doc.read_real("CONTROLS", "intro", 0), 0);
    EXPECT_EQ(doc.read_real("CONTROLS", "left", 0), 65);
    // Mixed CRLF and LF endings with a blank line raise no problem.
    EXPECT_EQ(IniDocument("[QELT]\r\nintro=1\r\n\r\n[A]\nx=1\n").problem(), "");
}

// A stray NUL byte (a crash mid-write, a careless editor) spoils at most its line: the file is
// not said to be unreadable, its settings are read and used, and the byte is told where it is.
TEST_F(IniFileTest, ANulByteIsToldWhereItIsAndTheSettingsAreRead) {
    write_file(ini, std::string("[QELT]\nintro=1\n; note\0\nresolution=2\n", 36));
    IniFile f;
    f.open(ini);
    const std::string told = f.take_warning();
    EXPECT_NE(told.find("line 3: holds a NUL byte"), std::string::npos) << told;
    EXPECT_EQ(told.find("cannot be read"), std::string::npos) << told;
    EXPECT_EQ(f.read_real("QELT", "intro", -1), 1);
    EXPECT_EQ(f.read_real("QELT", "resolution", -1), 2);
}

// A file that is there but cannot be read is not replaced with what little was read.
TEST_F(IniFileTest, UnreadableFileIsToldAndLeftAlone) {
    // A folder cannot be read as the file. Writes to it are refused, so the folder and its content
    // stay as they were.
    std::filesystem::create_directory(ini);  // a folder in its place
    write_file(ini / "inside", "keep");
    IniFile f;
    f.open(ini);
    EXPECT_NE(f.take_warning().find("qelt.ini"), std::string::npos);
    EXPECT_EQ(f.read_real("A", "b", 3), 3);
    f.write_real("A", "b", 4);
    EXPECT_FALSE(f.close()) << "not saved";
    EXPECT_TRUE(std::filesystem::is_directory(ini));
    EXPECT_EQ(read_file(ini / "inside"), "keep");

    // A file without read permission: only unreadable when not running as root.
    const std::filesystem::path locked = dir / "locked.ini";
    write_file(locked, "[A]\nb=1\n");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // access succeeds for root despite the cleared permissions, and the test ends there.
    if (::access(locked.c_str(), R_OK) == 0) return;  // root reads it anyway
    f.open(locked);
    EXPECT_NE(f.take_warning().find("locked.ini"), std::string::npos);
    f.write_real("A", "b", 4);
    EXPECT_FALSE(f.close()) << "not saved";
    // Read permission is restored only so read_file can check the untouched text.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    EXPECT_EQ(read_file(locked), "[A]\nb=1\n");
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileIntact) {
    const std::string old = "[CONTROLS]\nleft=65\n; padding so the new text is larger\n";
    write_file(ini, old);
    IniFile f;
    f.open(ini);
    f.write_real("QELT", "volume", 50);

    // Running as root, permissions cannot stop the write; a file-size limit can.
    std::string error;
    // The size limit makes writing the new text fail. The old file must stay whole, and the folder
    // must hold only qelt.ini afterwards.
    bool ok = test_support::with_file_size_limit(8, [&] { return f.close(&error); });

    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read_file(ini), old);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1) << "the temporary file is removed";
}

TEST_F(IniFileTest, UnwritableFolderReportsFailure) {
    write_file(dir / "plain", "a file, not a folder");
    IniFile f;
    // The parent "plain" is a file, so the path cannot be created. The read gives the default, and
    // the close fails with an error naming the file.
    f.open(dir / "plain" / "qelt.ini");
    EXPECT_EQ(f.read_real("A", "b", 3), 3);
    f.write_real("A", "b", 4);
    std::string error;
    EXPECT_FALSE(f.close(&error));
    EXPECT_NE(error.find("qelt.ini"), std::string::npos);
}

}  // namespace
