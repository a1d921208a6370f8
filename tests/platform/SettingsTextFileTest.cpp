/*
 * Tests the settings text file: readSettingsFile, writeSettingsFile with entries built by
 * SettingsTextWriter, and the settingsBoolean, settingsInteger and settingsReal conversions.
 * Writing produces the two-line header followed by one "key: value" line per entry, each ended by
 * CR LF. The file is replaced whole, so a failure or refusal leaves the previous file and no extra
 * file behind. Reading splits at CR, LF or CR LF, drops blank lines, splits each line at its first
 * colon, refuses anything but a regular file, gives way to an ExclusiveFile holder and stops at
 * kSettingsFileBound. Each case is built in the fixture's temporary folder, and the folder is
 * inspected afterwards.
 */
#include "ExclusiveFile.h"
#include "SettingsTextFile.h"

#include "FolderTest.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace {

// The exact bytes every written file begins with; read back, they give two lines.
const std::string kHeader =
    "Inproper modification of this file may lead to SW malfunction\r\n"
    "-------------------------------------------------------------\r\n";

class SettingsTextFileTest : public FolderTest {
protected:
    // Writes the bytes to s.ini and returns only each read line's text, for checking how lines are
    // split.
    std::vector<std::string> texts(const std::string& bytes) const {
        write(path("s.ini"), bytes);
        std::vector<std::string> out;
        for (const auto& line : rm::readSettingsFile(path("s.ini")).lines)
            out.push_back(line.text);
        return out;
    }
    // Counts the entries in the temporary folder, so a test can see that no temporary or extra
    // file was left.
    size_t filesInFolder() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(TempFolder::path()), {}));
    }
};

TEST_F(SettingsTextFileTest, WritesHeaderLinesAndKeyLinesEachEndedWithCrLf) {
    rm::SettingsTextWriter writer;
    writer.addBoolean("Grid", true);
    writer.addBoolean("MakeAvg", false);
    // -1294967296 is within int32 (minimum -2147483648) and is written as plain decimal.
    writer.addInteger("MeasurementLength", -1294967296);
    // Reals are written with an uppercase E exponent where needed and without trailing zeros:
    // 1.5E-7 and 200.
    writer.addReal("TriggerLevelA", 1.5E-7);
    writer.addReal("TriggerLevelB", 200);
    writer.addReal("ARMLevelA", -0.25);
    ASSERT_EQ(rm::writeSettingsFile(path("s.ini"), writer.entries()), rm::SettingsWriteResult::Written);

    EXPECT_EQ(read(path("s.ini")), kHeader +
                                       "Grid: true\r\n"
                                       "MakeAvg: false\r\n"
                                       "MeasurementLength: -1294967296\r\n"
                                       "TriggerLevelA: 1.5E-7\r\n"
                                       "TriggerLevelB: 200\r\n"
                                       "ARMLevelA: -0.25\r\n");
    EXPECT_EQ(filesInFolder(), 1u);  // no temporary file left behind
}

TEST_F(SettingsTextFileTest, ReplacingKeepsThePermissionsOfTheOldFile) {
    write(path("s.ini"), "old");
    std::filesystem::permissions(path("s.ini"), std::filesystem::perms(0640));
    // An empty entry list still writes the header, and the replacement takes the old file's 0640
    // rather than a default mode.
    ASSERT_EQ(rm::writeSettingsFile(path("s.ini"), {}), rm::SettingsWriteResult::Written);
    EXPECT_EQ(read(path("s.ini")), kHeader);
    EXPECT_EQ(std::filesystem::status(path("s.ini")).permissions(), std::filesystem::perms(0640));
}

TEST_F(SettingsTextFileTest, ALineIsSplitAtTheFirstColonAndTheCharacterAfterItIsSkipped) {
    // Seven lines: with and without a space after the colon, a trailing space, two empty values, a
    // second colon and no colon at all.
    write(path("s.ini"), "Grid: true\r\nGrid:true\r\nGrid: true \r\nGrid:\r\nGrid: \r\nA: b: c\r\nno colon\r\n");
    const auto lines = rm::readSettingsFile(path("s.ini")).lines;
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].key, "Grid");
    EXPECT_EQ(lines[0].value, "true");
    // The one character after the colon is skipped whatever it is, so Grid:true loses its t.
    EXPECT_EQ(lines[1].value, "rue");
    // Trailing blanks are kept in the value.
    EXPECT_EQ(lines[2].value, "true ");
    EXPECT_EQ(lines[3].value, "");
    EXPECT_EQ(lines[4].value, "");
    // An empty value still sets hasColon, which tells "Grid: " apart from a line with no colon.
    EXPECT_TRUE(lines[4].hasColon);
    EXPECT_EQ(lines[5].key, "A");
    // Only the first colon splits; later colons stay in the value.
    EXPECT_EQ(lines[5].value, "b: c");
    EXPECT_FALSE(lines[6].hasColon);
    // Without a colon the key is empty and the whole line stays in text.
    EXPECT_EQ(lines[6].key, "");
    EXPECT_EQ(lines[6].text, "no colon");
}

TEST_F(SettingsTextFileTest, CrLfAndCrLfLineEndsAndBlankLinesReadAlike) {
    const std::vector<std::string> expected{"a: 1", "b: 2", "c: 3"};
    EXPECT_EQ(texts("a: 1\r\nb: 2\r\nc: 3\r\n"), expected);
    EXPECT_EQ(texts("a: 1\nb: 2\nc: 3\n"), expected);
    EXPECT_EQ(texts("a: 1\rb: 2\rc: 3\r"), expected);
    // Runs of mixed and repeated CR and LF only separate lines; they never yield empty ones.
    EXPECT_EQ(texts("\r\n\r\na: 1\n\n\rb: 2\r\r\r\nc: 3\n\r\n"), expected);
    // A last line without an end is read when it has more than one character.
    EXPECT_EQ(texts("a: 1\r\nb: 2\r\nc: 3"), expected);
    // Lines longer than one read block keep every byte, binary ones included.
    const std::string longLine = "k: " + std::string(100, 'x') + std::string("\x01\xff\t", 3);
    // The expected line is the same bytes without the CR LF, so the 0x01, 0xFF and tab bytes
    // survive.
    EXPECT_EQ(texts(longLine + "\r\n"), (std::vector<std::string>{longLine}));
}

TEST_F(SettingsTextFileTest, OneUnreadByteEndsTheReading) {
    // An empty file gives no lines.
    EXPECT_TRUE(texts("").empty());
    // A single byte with no line end is dropped, alone or after an LF, while the two bytes xy
    // after CR LF are kept.
    EXPECT_TRUE(texts("x").empty());
    EXPECT_EQ(texts("a: 1\nx"), (std::vector<std::string>{"a: 1"}));
    EXPECT_EQ(texts("a: 1\r\nxy"), (std::vector<std::string>{"a: 1", "xy"}));
    // The header reads as two lines; its line of dashes has no colon.
    EXPECT_EQ(texts(kHeader).size(), 2u);
}

TEST_F(SettingsTextFileTest, MissingOrHeldFileIsNotOpenedAndAReadFileIsClosed) {
    EXPECT_FALSE(rm::readSettingsFile(path("none.ini")).opened);

    write(path("s.ini"), kHeader);
    {
        rm::ExclusiveFile holder;
        ASSERT_EQ(holder.open(path("s.ini"), rm::ExclusiveFile::Mode::ReadOnly), rm::ExclusiveFile::Result::Ok);
        // While another ExclusiveFile holds the file, the read reports opened false instead of
        // waiting.
        EXPECT_FALSE(rm::readSettingsFile(path("s.ini")).opened);
    }
    // Once the holder goes out of scope, the read succeeds.
    EXPECT_TRUE(rm::readSettingsFile(path("s.ini")).opened);
    rm::ExclusiveFile after;
    // This exclusive open succeeds only because the read closed its own handle.
    EXPECT_EQ(after.open(path("s.ini"), rm::ExclusiveFile::Mode::ReadOnly), rm::ExclusiveFile::Result::Ok);
}

// A folder, a named pipe (which would block the open for good) or a device
// is no settings file: a read error with no lines, at once.
TEST_F(SettingsTextFileTest, AnythingButARegularFileIsAReadError) {
    std::filesystem::create_directory(path("folder.ini"));
    ASSERT_EQ(mkfifo(path("pipe.ini").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", path("zero.ini"));
    for (const char* name : {"folder.ini", "pipe.ini", "zero.ini"}) {
        const auto result = rm::readSettingsFile(path(name));
        // The name exists, so opened is true; readError is set and no lines are returned.
        EXPECT_TRUE(result.opened) << name;
        EXPECT_TRUE(result.readError) << name;
        EXPECT_TRUE(result.lines.empty()) << name;
    }
}

// One long line, anywhere, ends no reading: every line of a file up to the
// bound is read.
TEST_F(SettingsTextFileTest, ALongLineDoesNotEndTheReading) {
    // 6 + 70,000 = 70,006 characters, more than 65,536.
    const std::string longLine = "Note: " + std::string(70000, 'x');
    // A mebibyte of empty lines sits between the two keys; they give no lines but count toward the
    // size, which still stays under the bound, as tooLarge false shows.
    const std::string tail = "PeriodA: 456\r\n" + std::string(1 << 20, '\n') + "PeriodB: 789\r\n";
    write(path("s.ini"), kHeader + "Grid: true\r\n" + longLine + "\r\n" + tail);
    const auto result = rm::readSettingsFile(path("s.ini"));
    EXPECT_FALSE(result.tooLarge);
    std::vector<std::string> out;
    for (const auto& line : result.lines)
        out.push_back(line.text);
    // The two header lines come first, then every key line, with nothing after the long line lost.
    EXPECT_EQ(out, (std::vector<std::string>{"Inproper modification of this file may lead to SW malfunction",
                                             std::string(61, '-'), "Grid: true", longLine, "PeriodA: 456",
                                             "PeriodB: 789"}));
}

// A file over the bound is read up to it (the line the bound cuts is
// dropped), however large it is (a sparse gigabyte here), and says it is too
// large; it is never written over.
TEST_F(SettingsTextFileTest, AFileOverTheBoundIsReadUpToItAndNeverWrittenOver) {
    const std::string first = kHeader + "a: 1\r\n";
    // first is the header plus "a: 1" CR LF. The filler is "f: ", then bound - first.size() - 8
    // x's, then CR LF, so first + filler ends 3 bytes short of the bound. The next line, "cut:
    // 12345678", crosses the bound and is dropped.
    const std::string filler = "f: " + std::string(rm::kSettingsFileBound - first.size() - 8, 'x') + "\r\n";
    write(path("s.ini"), first + filler + "cut: 12345678\r\nbeyond: 2\r\n");
    const auto lines = rm::readSettingsFile(path("s.ini"));
    EXPECT_TRUE(lines.tooLarge);
    // Two header lines, then a: 1 and the filler; the cut line and the one beyond it are gone.
    ASSERT_EQ(lines.lines.size(), 4u);
    EXPECT_EQ(lines.lines[2].text, "a: 1");
    EXPECT_EQ(lines.lines[3].key, "f");

    write(path("big.ini"), first);
    // resize_file extends to 1 GiB with zero bytes; the read stops at the bound instead of reading
    // it all.
    std::filesystem::resize_file(path("big.ini"), uintmax_t{1} << 30);
    const auto big = rm::readSettingsFile(path("big.ini"));
    EXPECT_TRUE(big.tooLarge);
    EXPECT_FALSE(big.readError);
    // The zero bytes have no line end before the bound, so they form the cut line and are dropped.
    ASSERT_EQ(big.lines.size(), 3u);
    EXPECT_EQ(big.lines[2].text, "a: 1");

    // One byte over the bound is too large; a file of the bound is not.
    write(path("edge.ini"), first);
    // Exactly kSettingsFileBound bytes is still allowed, both for reading and for replacing.
    std::filesystem::resize_file(path("edge.ini"), rm::kSettingsFileBound);
    EXPECT_FALSE(rm::readSettingsFile(path("edge.ini")).tooLarge);
    EXPECT_EQ(rm::writeSettingsFile(path("edge.ini"), {}), rm::SettingsWriteResult::Written);

    std::filesystem::create_symlink("big.ini", path("link.ini"));
    for (const char* name : {"s.ini", "big.ini", "link.ini"})
        EXPECT_EQ(rm::writeSettingsFile(path(name), {}), rm::SettingsWriteResult::TooLarge) << name;
    EXPECT_EQ(std::filesystem::file_size(path("big.ini")), uintmax_t{1} << 30);
    EXPECT_EQ(read(path("s.ini")), first + filler + "cut: 12345678\r\nbeyond: 2\r\n");
    // s.ini, big.ini, edge.ini and link.ini: no temporary was left by any refusal.
    EXPECT_EQ(filesInFolder(), 4u);
}

// A read-only file, a folder, a pipe or a device in the file's place is
// neither replaced nor written: CannotCreate, and everything stays as it was.
TEST_F(SettingsTextFileTest, WhatMayNotBeReplacedStaysAsItIs) {
    write(path("readonly.ini"), "kept\r\n");
    std::filesystem::permissions(path("readonly.ini"), std::filesystem::perms(0444));
    std::filesystem::create_directory(path("folder.ini"));
    ASSERT_EQ(mkfifo(path("pipe.ini").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", path("zero.ini"));
    // A link to itself, which never resolves.
    std::filesystem::create_symlink("loop.ini", path("loop.ini"));
    const size_t files = filesInFolder();
    for (const char* name : {"readonly.ini", "folder.ini", "pipe.ini", "zero.ini", "loop.ini"})
        EXPECT_EQ(rm::writeSettingsFile(path(name), {}), rm::SettingsWriteResult::CannotCreate) << name;
    // The folder count is unchanged, so no refusal left a temporary behind.
    EXPECT_EQ(filesInFolder(), files);
    EXPECT_EQ(read(path("readonly.ini")), "kept\r\n");
    // The read-only file keeps both its bytes and its mode.
    EXPECT_EQ(std::filesystem::status(path("readonly.ini")).permissions(), std::filesystem::perms(0444));
    EXPECT_TRUE(std::filesystem::is_directory(path("folder.ini")));
    EXPECT_TRUE(std::filesystem::is_fifo(path("pipe.ini")));
    EXPECT_EQ(std::filesystem::read_symlink(path("zero.ini")), "/dev/zero");
}

// A link is written through: the file it points to gets the new text (with
// its own permissions) and the link stays; a dangling link gets its file,
// with the process's default permissions.
TEST_F(SettingsTextFileTest, ALinkIsWrittenThrough) {
    std::filesystem::create_directory(path("real"));
    write(path("real/s.ini"), "old");
    std::filesystem::permissions(path("real/s.ini"), std::filesystem::perms(0640));
    std::filesystem::create_symlink("real/s.ini", path("s.ini"));
    // chain.ini points to s.ini, which points to real/s.ini, so the chain is followed to its end.
    std::filesystem::create_symlink("s.ini", path("chain.ini"));
    ASSERT_EQ(rm::writeSettingsFile(path("chain.ini"), {}), rm::SettingsWriteResult::Written);
    EXPECT_TRUE(std::filesystem::is_symlink(path("chain.ini")));
    EXPECT_TRUE(std::filesystem::is_symlink(path("s.ini")));
    EXPECT_EQ(read(path("real/s.ini")), kHeader);
    // The target keeps its own 0640, and both links still exist.
    EXPECT_EQ(std::filesystem::status(path("real/s.ini")).permissions(), std::filesystem::perms(0640));

    std::filesystem::create_symlink("real/new.ini", path("dangling.ini"));
    // The expected 0640 below is 0666 with the umask 027 taken away, so the new target gets the
    // process's default permissions.
    const mode_t previous = umask(027);
    const auto result = rm::writeSettingsFile(path("dangling.ini"), {});
    umask(previous);
    ASSERT_EQ(result, rm::SettingsWriteResult::Written);
    EXPECT_TRUE(std::filesystem::is_symlink(path("dangling.ini")));
    EXPECT_EQ(read(path("real/new.ini")), kHeader);
    EXPECT_EQ(std::filesystem::status(path("real/new.ini")).permissions(), std::filesystem::perms(0640));
    // real holds only s.ini and new.ini; nothing else was left in the target's folder.
    EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path("real")), {})), 2u);
}

TEST_F(SettingsTextFileTest, FailedWritesKeepThePreviousFileWhole) {
    write(path("s.ini"), "previous settings\r\n");
    rm::SettingsTextWriter writer;
    // One hundred short key lines plus the header are well past the 300-byte limit set below.
    for (int i = 0; i < 100; ++i)
        writer.addInteger("Key" + std::to_string(i), i);

    // A file-size limit makes the write fail part-way.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    // Only the soft limit is lowered, so the previous limits can be set back afterwards.
    limit.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto result = rm::writeSettingsFile(path("s.ini"), writer.entries());
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    // WriteFailed, with the previous text whole and no temporary left in the folder.
    EXPECT_EQ(result, rm::SettingsWriteResult::WriteFailed);
    EXPECT_EQ(read(path("s.ini")), "previous settings\r\n");
    EXPECT_EQ(filesInFolder(), 1u);

    // A missing folder gives CannotCreate, not WriteFailed.
    EXPECT_EQ(rm::writeSettingsFile(path("no-folder/s.ini"), writer.entries()),
              rm::SettingsWriteResult::CannotCreate);
}

TEST_F(SettingsTextFileTest, ValueConversions) {
    // Only the exact lowercase true counts as true; other cases, blanks, 1 and the empty string
    // are all false.
    EXPECT_TRUE(rm::settingsBoolean("true"));
    for (const char* text : {"True", "TRUE", "true ", " true", "1", ""})
        EXPECT_FALSE(rm::settingsBoolean(text)) << text;

    EXPECT_EQ(rm::settingsInteger("-2147483648"), INT32_MIN);
    EXPECT_EQ(rm::settingsInteger("2147483647"), INT32_MAX);
    // Values beyond int32, fractions, trailing text, empty, a lone sign and hex each give no
    // value.
    for (const char* text : {"2147483648", "99999999999999999999", "1.5", "12abc", "", "-", "0x10"})
        EXPECT_FALSE(rm::settingsInteger(text)) << text;

    EXPECT_EQ(rm::settingsReal("1.5E-7"), 1.5E-7);
    EXPECT_EQ(rm::settingsReal("-2500.25"), -2500.25);
    // A decimal comma, an overflow past double, words and the NAN and INF spellings each give no
    // value.
    for (const char* text : {"1,5", "1e400", "abc", "", "NAN", "INF"})
        EXPECT_FALSE(rm::settingsReal(text)) << text;
}

} // namespace
