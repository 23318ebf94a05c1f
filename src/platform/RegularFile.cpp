/*
 * Reads a regular file whole, or opens it for reading in pieces, and reports each refusal as a
 * Contents value. A file is refused if it is not a regular file or is larger than the caller's
 * bound. open() checks the path with stat, opens it without blocking, checks type and size again
 * through the descriptor, and wraps the descriptor in a shared OpenFile that closes it when
 * destroyed. read() passes that descriptor to readAll(), which grows its buffer until the file
 * ends or passes the bound; readAt() serves callers that want fixed ranges. message() and
 * sizeText() turn a failed Contents into one sentence.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// Builds a refusal that carries the bound; an error of 0 leaves reason empty, so only outcomes
// that come from a system call get the system's text.
Contents failed(Outcome outcome, qint64 bound, int error = 0)
{
    Contents c;
    c.outcome = outcome;
    c.bound = bound;
    if (error)
        c.reason = QString::fromLocal8Bit(std::strerror(error));
    return c;
}

// TooLarge carries no errno text; size records how much was seen, and message() prints it beside
// the bound.
Contents tooLarge(qint64 bound, qint64 size)
{
    Contents c = failed(Outcome::TooLarge, bound);
    c.size = size;
    return c;
}

} // namespace

OpenFile::OpenFile(int descriptor, qint64 size)
        : fd_(descriptor)
        , size_(size)
{
}

OpenFile::~OpenFile()
{
    ::close(fd_);
}

// Loops because pread may return fewer bytes than asked, and caps each call at 1 GiB (1 << 30): 3
// GiB from offset 0 takes three calls when each one returns in full.
bool OpenFile::readAt(qint64 offset, char* into, qint64 length, QString* reason) const
{
    while (length > 0) {
        // Linux moves at most about 2 GB in one call.
        const std::size_t step = std::size_t(std::min<qint64>(length, qint64(1) << 30));
        const ssize_t n = ::pread(fd_, into, step, off_t(offset));
        // An interrupted call read nothing, so it is retried at the same offset.
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 before length is used up means the file is now shorter than it was when
        // measured.
        if (n <= 0) {
            if (reason)
                *reason = n < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                : QStringLiteral("the file ended early");
            return false;
        }
        into += n;
        offset += n;
        length -= n;
    }
    return true;
}

// file is reset first so that a caller never keeps an earlier OpenFile after a refusal; it is set
// only with the outcome Read.
Contents open(const QString& path, qint64 maxBytes, std::shared_ptr<OpenFile>& file)
{
    file.reset();
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    // The || stops at an empty encoded name, so stat is not called for it and it counts as
    // Missing.
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0)
        return failed(errno == ENOENT || name.isEmpty() ? Outcome::Missing : Outcome::Unreadable, maxBytes,
                      errno);
    if (!S_ISREG(st.st_mode))
        return failed(Outcome::NotRegular, maxBytes);

    // O_NONBLOCK keeps open from waiting for a writer if the path became a FIFO after stat;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return failed(errno == ENOENT ? Outcome::Missing : Outcome::Unreadable, maxBytes, errno);
    // Checked again through the descriptor: a path swapped meanwhile
    // cannot slip a FIFO or a device in.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        if (!S_ISREG(st.st_mode))
            return failed(Outcome::NotRegular, maxBytes);
        if (st.st_size > maxBytes)
            return tooLarge(maxBytes, st.st_size);
        return failed(Outcome::Unreadable, maxBytes, error);
    }
    try {
        // Running out of memory for the wrapper is reported as TooLarge, the same outcome as a
        // readAll that cannot allocate its buffer.
        file = std::make_shared<OpenFile>(fd, qint64(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return tooLarge(maxBytes, st.st_size);
    }
    // Only the outcome and bound are set; bytes stays empty, because the contents are read through
    // file.
    Contents c;
    c.outcome = Outcome::Read;
    c.bound = maxBytes;
    return c;
}

Contents readAll(const OpenFile& file, qint64 maxBytes)
{
    Contents c;
    c.bound = maxBytes;
    try {
        // One byte more than the size tells a file that grew while we read.
        const qint64 room = std::min<qint64>(file.size() + 1, maxBytes + 1);
        // With maxBytes 100, a 10-byte file gets a buffer of 11 bytes; the first pread fills 10,
        // the next returns 0, and the buffer is cut back to 10.
        c.bytes.resize(qsizetype(std::max<qint64>(room, 1)));
        qint64 got = 0;
        for (;;) {
            // A full buffer means the file holds at least that much. Past the bound the file is
            // refused; otherwise the buffer doubles, but never beyond maxBytes + 1. A file that
            // grew from 10 to 50 bytes fills 11, then 22, then 44, ends inside 88, and is cut to
            // 50.
            if (got == c.bytes.size()) {
                if (got > maxBytes)
                    return tooLarge(maxBytes, got);
                c.bytes.resize(qsizetype(std::min<qint64>(2 * got, maxBytes + 1)));
            }
            const ssize_t n
                = ::pread(file.fd_, c.bytes.data() + got, std::size_t(c.bytes.size() - got), off_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return failed(Outcome::Unreadable, maxBytes, errno);
            if (n == 0)
                break;
            got += n;
        }
        if (got > maxBytes)
            return tooLarge(maxBytes, got);
        // truncate drops the spare byte and any room that was not filled.
        c.bytes.truncate(qsizetype(got));
    } catch (const std::bad_alloc&) {
        // An allocation failure is reported as TooLarge, with the size measured at open.
        return tooLarge(maxBytes, file.size());
    }
    c.outcome = Outcome::Read;
    return c;
}

Contents read(const QString& path, qint64 maxBytes)
{
    std::shared_ptr<OpenFile> file;
    Contents c = open(path, maxBytes, file);
    // A set file means open() succeeded; otherwise its refusal is returned as it is.
    return file ? readAll(*file, maxBytes) : c;
}

// Uses decimal units, with 1 kB as 1000 bytes. 3,400,000 bytes is divided twice to 3.4 MB and
// printed with 3 significant digits; values of 100 or more get 4, so 812,000 bytes shows as 812
// kB. Beyond TB the value keeps growing in TB.
QString sizeText(qint64 bytes)
{
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    const char* units[] = {"kB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = -1;
    while (value >= 1000 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(QString::number(value, 'g', value < 100 ? 3 : 4),
                                       QLatin1String(units[unit]));
}

// Read gives an empty text. Unreadable falls through to the sentence with reason, which is empty
// when no errno was recorded.
QString message(const Contents& c, const QString& path)
{
    switch (c.outcome) {
    case Outcome::Read:
        return QString();
    case Outcome::Missing:
        return QStringLiteral("%1 does not exist").arg(path);
    case Outcome::NotRegular:
        return QStringLiteral("%1 is not a regular file").arg(path);
    case Outcome::TooLarge:
        return QStringLiteral("%1 is too large to open (%2; at most %3 can be read)")
            .arg(path, sizeText(c.size), sizeText(c.bound));
    case Outcome::Unreadable:
        break;
    }
    return QStringLiteral("%1 could not be read: %2").arg(path, c.reason);
}

} // namespace RegularFile
