/*
 * Checks how TLargeFileWrapper opens files and reads from them. It covers the result code each
 * kind of path gives, and shows that an opened file keeps other read-write opens out until it is
 * closed or replaced. It also shows that ReadAt takes 64-bit positions and returns only the bytes
 * that exist. ExclusiveFile plays the other party that holds a file open or creates one.
 */
#include "ExclusiveFile.h"
#include "LargeFileWrapper.h"
#include "ViewerTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

namespace rm::viewer {
namespace {

TEST(LargeFileWrapper, OpenResultsAndLocks) {
    TempFolder dir;
    TLargeFileWrapper file;
    EXPECT_EQ(file.OpenFile(dir.file("missing.rmd")), kOpenFileNotFound);
    // A missing folder on the path gives the same result as a missing file.
    EXPECT_EQ(file.OpenFile(dir.file("missing/x.rmd")), kOpenFileNotFound);
    EXPECT_FALSE(file.FileOpened());
    // Paths that are not regular files come back as errno values rather than as kOpen constants.
    EXPECT_EQ(file.OpenFile(dir.path()), EISDIR);  // a folder is no data file
    EXPECT_FALSE(file.FileOpened());
    // Nor is a named pipe or a device; the open of a pipe does not wait.
    ASSERT_EQ(mkfifo(dir.file("x.rmd").c_str(), 0644), 0);
    EXPECT_EQ(file.OpenFile(dir.file("x.rmd")), EINVAL);
    EXPECT_EQ(file.OpenFile("/dev/zero"), EINVAL);
    EXPECT_FALSE(file.FileOpened());

    test::writeBytes(dir.file("empty.rmd"), {});
    EXPECT_EQ(file.OpenFile(dir.file("empty.rmd")), kOpenFileEmpty);
    EXPECT_FALSE(file.FileOpened());
    // The empty file was refused, yet another party must still get read-write access to it, so the
    // failed open leaves no lock behind.
    ExclusiveFile other;
    EXPECT_EQ(other.open(dir.file("empty.rmd"), ExclusiveFile::Mode::ReadWrite), ExclusiveFile::Result::Ok)
        << "an empty file is released at once";

    test::writeBytes(dir.file("held.rmd"), {1, 2});
    ExclusiveFile recorder;
    // The recorder keeps held.rmd open read-write; it is closed afterwards so the wrapper can open
    // this same file further down.
    ASSERT_EQ(recorder.open(dir.file("held.rmd"), ExclusiveFile::Mode::ReadWrite), ExclusiveFile::Result::Ok);
    EXPECT_EQ(file.OpenFile(dir.file("held.rmd")), kOpenSharingViolation);
    recorder.close();

    test::writeBytes(dir.file("a.rmd"), std::vector<uint8_t>(100, 7));
    ASSERT_EQ(file.OpenFile(dir.file("a.rmd")), kOpenOk);
    EXPECT_TRUE(file.FileOpened());
    EXPECT_EQ(file.OpenFileSize(), 100);
    // While the wrapper has a.rmd open, a read-write open from elsewhere is refused.
    EXPECT_EQ(other.open(dir.file("a.rmd"), ExclusiveFile::Mode::ReadWrite), ExclusiveFile::Result::SharingViolation);
    ASSERT_EQ(file.OpenFile(dir.file("held.rmd")), kOpenOk);  // opening a second file closes the first
    EXPECT_EQ(other.open(dir.file("a.rmd"), ExclusiveFile::Mode::ReadWrite), ExclusiveFile::Result::Ok);
}

TEST(LargeFileWrapper, ReadAtStopsAtTheEndAndCarries64BitPositions) {
    TempFolder dir;
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    test::writeBytes(dir.file("a.rmd"), bytes);
    TLargeFileWrapper file;
    ASSERT_EQ(file.OpenFile(dir.file("a.rmd")), kOpenOk);
    std::vector<uint8_t> buffer(1000);
    // Byte i holds i, so asking for 1000 bytes from position 10 yields the 90 that are left, the
    // first of them 10.
    EXPECT_EQ(file.ReadAt(buffer.data(), 1000, 10), 90);
    EXPECT_EQ(buffer[0], 10);
    // 5 << 32 is 21,474,836,480; cut to 32 bits it would be position 0 and 10 bytes would come
    // back, so 0 shows the whole position reached the read.
    EXPECT_EQ(file.ReadAt(buffer.data(), 10, int64_t{5} << 32), 0);
}

TEST(LargeFileWrapper, PositionsAboveFourGibibytesAreReadWithoutLoss) {
    TempFolder dir;
    const std::string name = dir.file("sparse.rmd");
    {
        ExclusiveFile f;
        ASSERT_EQ(f.open(name, ExclusiveFile::Mode::Create), ExclusiveFile::Result::Ok);
        const uint16_t word = 0xBEEF;
        // The file's size becomes (5 << 32) + 8 = 21,474,836,488 bytes.
        ASSERT_EQ(f.writeAt((int64_t{5} << 32) + 6, &word, 2), 2);  // a sparse file: no real disk use
    }
    TLargeFileWrapper file;
    ASSERT_EQ(file.OpenFile(name), kOpenOk);
    EXPECT_EQ(file.OpenFileSize(), (int64_t{5} << 32) + 8);
    uint16_t word = 0;
    EXPECT_EQ(file.ReadAt(&word, 2, (int64_t{5} << 32) + 6), 2);
    EXPECT_EQ(word, 0xBEEF);
}

} // namespace
} // namespace rm::viewer
