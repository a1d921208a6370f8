/*
 * Checks a PDF output path, finds a free name beside it, and writes the PDF through
 * rm::replaceFile. refusal only looks at the path with stat and access, never opening it, and
 * compares it with the layout file through sameFile so the layout is never written over.
 * freeNameBeside offers numbered alternatives. write reports the outcome as a string: empty on
 * success, else a reason from PrintManagerStrings or strerror.
 */
#include "PdfFileOutput.h"

#include "ReplaceFile.h"
#include "printmgr/PrintManagerStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace printmgr::pdf_file {
namespace {

QString systemReason(int error) { return QString::fromUtf8(std::strerror(error)); }

// Both name the same file: one inode, or the same path once every link and
// "." or ".." in it is resolved (for a file not there yet).
bool sameFile(const QString& a, const QString& b)
{
    const QByteArray nameA = QFile::encodeName(a);
    const QByteArray nameB = QFile::encodeName(b);
    struct stat one {}, two {};
    // When both paths exist, device and inode decide, so hard links and symbolic links to one file
    // match.
    if (::stat(nameA.constData(), &one) == 0 && ::stat(nameB.constData(), &two) == 0)
        return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
    // realpath allocates when passed nullptr, hence the frees below; if either call fails, only
    // identical strings count as the same file.
    char* realA = ::realpath(nameA.constData(), nullptr);
    char* realB = ::realpath(nameB.constData(), nullptr);
    const bool same = realA && realB && std::strcmp(realA, realB) == 0;
    std::free(realA);
    std::free(realB);
    return same || a == b;
}

} // namespace

QString refusal(const QString& path, const QString& layoutPath)
{
    if (sameFile(path, layoutPath))
        return QString::fromUtf8(PrintManagerStrings::IsLayoutFile);
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // A missing file may be written; any other stat failure, such as a loop of links, becomes the
    // reason given.
    if (::stat(name.constData(), &status) != 0)
        return errno == ENOENT ? QString() : systemReason(errno);
    if (!S_ISREG(status.st_mode))
        return QString::fromUtf8(PrintManagerStrings::NotRegularFile);
    // Read-only for everybody is read-only for the superuser too.
    if ((status.st_mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0)
        return QString::fromUtf8(PrintManagerStrings::FileReadOnly);
    return {};
}

QString freeNameBeside(const QString& path)
{
    constexpr int kNamesTried = 100;
    const QFileInfo info(path);
    // Tries numbers 2 through 101. completeBaseName drops only the last suffix, so "a.b.pdf" gives
    // "a.b-2.pdf".
    for (int number = 2; number <= kNamesTried + 1; ++number) {
        const QString name = info.dir().filePath(QStringLiteral("%1-%2.pdf").arg(info.completeBaseName()).arg(number));
        struct stat status {};
        // lstat, not stat, so a dangling link counts as taken; a name is only free on ENOENT, and
        // any other error skips it.
        if (::lstat(QFile::encodeName(name).constData(), &status) != 0 && errno == ENOENT)
            return name;
    }
    return {};
}

QString write(const QString& path, const QByteArray& pdf)
{
    int writeError = 0;
    // Cleared first so a CannotCreate that set no errno falls back to the generic message below.
    errno = 0;
    const rm::ReplaceResult result = rm::replaceFile(QFile::encodeName(path).toStdString(), [&](int fd) {
        if (rm::writeWhole(fd, pdf.constData(), static_cast<size_t>(pdf.size())))
            return true;
        // Saved at once, so the reason reported is the write's own errno, not whatever errno holds
        // after replaceFile returns.
        writeError = errno;
        return false;
    });
    const int lastError = errno;
    switch (result) {
    case rm::ReplaceResult::Written:
        return {};
    case rm::ReplaceResult::WriteFailed:
        // A zero writeError means writeWhole failed without setting errno; that is reported as not
        // written whole.
        return writeError ? systemReason(writeError) : QString::fromUtf8(PrintManagerStrings::NotWrittenWhole);
    case rm::ReplaceResult::CannotCreate:
        break;
    }
    return lastError ? systemReason(lastError) : QString::fromUtf8(PrintManagerStrings::CannotCreate);
}

} // namespace printmgr::pdf_file
