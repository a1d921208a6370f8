/*
 * Tests rm::ExclusiveFile and rm::SharedLibrary, each test working in its own temporary folder
 * reached through FolderTest's path(). The file tests check several behaviours. A second open of a
 * held file is refused with SharingViolation before anything is truncated. Positioned reads and
 * writes work past 4 GiB. Pipes, devices, sockets and folders are refused at once with NotRegular,
 * while links to regular files are followed. A file with no write bit refuses writing opens even
 * for root. The descriptor is close-on-exec, and isFile matches the open file under any of its
 * names. The library test covers module-name mapping, load failures and moving an open library.
 */
#include "ExclusiveFile.h"
#include "FolderTest.h"
#include "ProgramFolder.h"
#include "SharedLibrary.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>

namespace {

// Adds nothing to FolderTest; each test starts from an empty temporary folder.
class ExclusiveFileTest : public FolderTest {};

TEST_F(ExclusiveFileTest, SecondHolderGetsSharingViolationAndNothingIsTruncated) {
    const auto file = path("held.rmd");
    std::ofstream(file) << "0123456789";
    // first holds the file read-only, and that alone is enough to refuse the second open, so
    // holding does not depend on write access.
    rm::ExclusiveFile first;
    ASSERT_EQ(first.open(file, rm::ExclusiveFile::Mode::ReadOnly), rm::ExclusiveFile::Result::Ok);

    rm::ExclusiveFile second;
    // Create with the third argument true empties the file once it opens (size 0 below); the
    // unchanged size of 10 shows the refusal came before any truncation.
    EXPECT_EQ(second.open(file, rm::ExclusiveFile::Mode::Create, true),
              rm::ExclusiveFile::Result::SharingViolation);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(std::filesystem::file_size(file), 10u);

    // Once first lets go, the same call succeeds, so the refusal came from the other holder and
    // not from the mode.
    first.close();
    EXPECT_EQ(second.open(file, rm::ExclusiveFile::Mode::Create, true), rm::ExclusiveFile::Result::Ok);
    EXPECT_EQ(second.size(), 0);
}

TEST_F(ExclusiveFileTest, PositionedReadsAndWritesBeyondFourGigabytes) {
    const auto file = path("big.bin");
    rm::ExclusiveFile f;
    ASSERT_EQ(f.open(file, rm::ExclusiveFile::Mode::Create), rm::ExclusiveFile::Result::Ok);
    // 5 << 30 is 5,368,709,120; plus 3 gives 5,368,709,123, above 2^32, so a 32-bit offset would
    // wrap. Only three bytes are written; everything before them is a hole.
    const int64_t far = (int64_t{5} << 30) + 3;  // sparse file
    const char data[] = "abc";
    ASSERT_EQ(f.writeAt(far, data, 3), 3);
    EXPECT_EQ(f.size(), far + 3);
    char back[8] = {};
    // Asking for 8 bytes at far - 1 gets the hole's zero byte plus abc, 4 bytes, because the file
    // ends at far + 3.
    EXPECT_EQ(f.readAt(far - 1, back, 8), 4);  // short only at the end
    EXPECT_EQ(std::string(back + 1, 3), "abc");
    // append writes at the current end, far + 3, not at the last positioned write, so the size
    // grows to far + 5.
    EXPECT_EQ(f.append("de", 2), 2);
    EXPECT_EQ(f.size(), far + 5);
}

TEST_F(ExclusiveFileTest, MissingFileAndFailedAppend) {
    rm::ExclusiveFile f;
    // A missing name gives NotFound, distinct from Failed, and the same object opens another file
    // afterwards.
    EXPECT_EQ(f.open(path("none.rmd"), rm::ExclusiveFile::Mode::ReadOnly), rm::ExclusiveFile::Result::NotFound);
    std::ofstream(path("read.rmd")) << "r";
    ASSERT_EQ(f.open(path("read.rmd"), rm::ExclusiveFile::Mode::ReadOnly), rm::ExclusiveFile::Result::Ok);
    // A read-only descriptor cannot append: append reports 0 bytes written and keeps the system
    // error in lastErrno.
    EXPECT_EQ(f.append("xy", 2), 0);
    EXPECT_NE(f.lastErrno(), 0);
}

// Nothing but a regular file is taken, in any mode, and the open never waits:
// a named pipe without its other end would block an open for good.
TEST_F(ExclusiveFileTest, PipesDevicesSocketsAndFoldersAreRefusedAtOnceAndLinksFollowed) {
    // Five non-regular names follow: a named pipe, a folder, a bound Unix socket, a link to
    // /dev/zero and a link to the pipe.
    ASSERT_EQ(mkfifo(path("pipe.rmd").c_str(), 0644), 0);
    std::filesystem::create_directory(path("folder.rmd"));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketName = path("socket.rmd");
    // sun_path is a fixed array that must also hold the terminating NUL, so a longer temporary
    // path stops the test before strcpy and bind.
    ASSERT_LT(socketName.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketName.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_symlink("/dev/zero", path("zero.rmd"));
    std::filesystem::create_symlink(path("pipe.rmd"), path("pipe-link.rmd"));

    for (const char* name : {"pipe.rmd", "folder.rmd", "socket.rmd", "zero.rmd", "pipe-link.rmd"})
        for (const auto mode : {rm::ExclusiveFile::Mode::ReadOnly, rm::ExclusiveFile::Mode::ReadWrite,
                                rm::ExclusiveFile::Mode::Create}) {
            rm::ExclusiveFile f;
            EXPECT_EQ(f.open(path(name), mode, true), rm::ExclusiveFile::Result::NotRegular) << name;
            EXPECT_FALSE(f.isOpen());
            // Folders report EISDIR and every other refused kind EINVAL, in every mode.
            EXPECT_EQ(f.lastErrno(), std::string(name) == "folder.rmd" ? EISDIR : EINVAL) << name;
        }
    close(listener);

    std::ofstream(path("data.rmd")) << "0123";
    std::filesystem::create_symlink("data.rmd", path("link.rmd"));
    rm::ExclusiveFile linked;
    // A link to a regular file is followed: the open succeeds and size reports the target's 4
    // bytes.
    ASSERT_EQ(linked.open(path("link.rmd"), rm::ExclusiveFile::Mode::ReadWrite), rm::ExclusiveFile::Result::Ok);
    EXPECT_EQ(linked.size(), 4);
    // isFile matches the link's target, so the open file is the target itself.
    EXPECT_TRUE(linked.isFile(path("data.rmd")));
    // The open must not leave O_NONBLOCK on the descriptor, even though opening a pipe is refused
    // without waiting.
    EXPECT_FALSE(fcntl(linked.fd(), F_GETFL) & O_NONBLOCK);
}

// No write bit: no writing open for anybody, the superuser included (the
// tests may run as root); reading stays possible; nothing is truncated.
TEST_F(ExclusiveFileTest, AFileWithoutAWriteBitIsOpenedForReadingOnly) {
    const auto file = path("kept.rmd");
    // 0444 removes only the write bits; 0 removes every bit, which also blocks reading for anyone
    // but root.
    for (const auto mode : {std::filesystem::perms(0444), std::filesystem::perms(0)}) {
        std::ofstream(file) << "0123";
        std::filesystem::permissions(file, mode);
        for (const auto writing : {rm::ExclusiveFile::Mode::ReadWrite, rm::ExclusiveFile::Mode::Create}) {
            rm::ExclusiveFile f;
            // Every writing open gives Failed with EACCES, whatever the effective user, so the
            // refusal goes by the mode bits and not only by what open() would allow.
            EXPECT_EQ(f.open(file, writing, true), rm::ExclusiveFile::Result::Failed);
            EXPECT_FALSE(f.isOpen());
            EXPECT_EQ(f.lastErrno(), EACCES);
        }
        rm::ExclusiveFile reader;
        // With mode 0, reading succeeds only under effective user 0; with 0444 it always succeeds.
        EXPECT_EQ(reader.open(file, rm::ExclusiveFile::Mode::ReadOnly),
                  geteuid() == 0 || mode != std::filesystem::perms(0) ? rm::ExclusiveFile::Result::Ok
                                                                       : rm::ExclusiveFile::Result::Failed);
        std::filesystem::permissions(file, std::filesystem::perms(0644));
        // Still 4 bytes after every refused writing open, so none of them truncated the file.
        EXPECT_EQ(std::filesystem::file_size(file), 4u);
        std::filesystem::remove(file);
    }
}

TEST_F(ExclusiveFileTest, DescriptorIsCloseOnExec) {
    const auto file = path("cloexec.bin");
    rm::ExclusiveFile f;
    ASSERT_EQ(f.open(file, rm::ExclusiveFile::Mode::Create), rm::ExclusiveFile::Result::Ok);
    // FD_CLOEXEC keeps the descriptor out of any program started with exec from this process.
    EXPECT_TRUE(fcntl(f.fd(), F_GETFD) & FD_CLOEXEC);
}

// The open file is known by its identity, not by the name it was opened with.
TEST_F(ExclusiveFileTest, KnowsTheOpenFileUnderEveryNameOfIt) {
    const auto file = path("data.rmd");
    rm::ExclusiveFile f;
    // With nothing open, isFile is false for any name.
    EXPECT_FALSE(f.isFile(file));
    ASSERT_EQ(f.open(file, rm::ExclusiveFile::Mode::Create), rm::ExclusiveFile::Result::Ok);
    std::ofstream(path("other.rmd")) << "x";
    std::filesystem::create_hard_link(file, path("data.ind"));
    std::filesystem::create_symlink(file, path("link.rmd"));
    EXPECT_TRUE(f.isFile(file));
    // A path with /./ inside names the same file differently, so the comparison is by file and not
    // by text.
    EXPECT_TRUE(f.isFile(TempFolder::path() + "/./data.rmd"));
    // data.ind is a hard link: the same file under another name.
    EXPECT_TRUE(f.isFile(path("data.ind")));
    EXPECT_TRUE(f.isFile(path("link.rmd")));
    // other.rmd is a different file and none.rmd does not exist; both are false.
    EXPECT_FALSE(f.isFile(path("other.rmd")));
    EXPECT_FALSE(f.isFile(path("none.rmd")));
    f.close();
    // After close the open file's identity is forgotten.
    EXPECT_FALSE(f.isFile(file));
}

TEST(SharedLibrary, ModuleNamesAndLoading) {
    // moduleFileName lowercases the name, drops a .dll extension in any case, and adds the lib
    // prefix and the .so suffix: printdll.DLL gives libprintdll.so.
    EXPECT_EQ(rm::SharedLibrary::moduleFileName("QuorvRMDrv.dll"), "libquorvrmdrv.so");
    EXPECT_EQ(rm::SharedLibrary::moduleFileName("ulmex.dll"), "libulmex.so");
    EXPECT_EQ(rm::SharedLibrary::moduleFileName("printdll.DLL"), "libprintdll.so");

    rm::SharedLibrary missing;
    // A module that cannot be loaded leaves a non-empty lastError, and symbol then returns null.
    EXPECT_FALSE(missing.openModule("NoSuchModule.dll"));
    EXPECT_FALSE(missing.lastError().empty());
    EXPECT_EQ(missing.symbol("anything"), nullptr);

    rm::SharedLibrary libc;
    ASSERT_TRUE(libc.open("libc.so.6"));
    EXPECT_NE(libc.symbol("strlen"), nullptr);
    // Moving hands the handle over: the source reports closed and the target open.
    rm::SharedLibrary moved(std::move(libc));
    EXPECT_FALSE(libc.isOpen());
    EXPECT_TRUE(moved.isOpen());
    // programFolder is the folder holding the running test binary, named platform_tests.
    EXPECT_TRUE(std::filesystem::exists(rm::programFolder() + "/platform_tests"));
}

} // namespace
