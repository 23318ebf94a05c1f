#include "platform/AtomicFile.h"

#include "platform/TempFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// A temporary file untouched this long, and held by nobody, is what a
// killed save left. The wait keeps clear of a file another instance has
// just made and not locked yet.
constexpr int kStaleAfterSeconds = 30;

// Files announced at least this large go to the disk by direct I/O: below
// it the page cache costs little and a small file is better left to it.
constexpr qint64 kDirectFrom = qint64(8) << 20;
// The aligned buffer of direct I/O: large enough that each write keeps the
// disk busy, small enough to stay cheap to fill.
constexpr qint64 kStageBytes = qint64(8) << 20;
// Written through the page cache, each finished piece of this size is
// handed to the disk at once, so that the final sync finds little left.
constexpr qint64 kWritebackPiece = qint64(8) << 20;

bool isNoRoom(int err)
{
    return err == ENOSPC || err == EDQUOT || err == EFBIG;
}

// The alignment direct I/O asks of file offsets and of memory on this
// file's file system; 0 when it offers no direct I/O.
qint64 directAlignment(int fd)
{
    qint64 align = 4096; // what every file system that has direct I/O accepts
#ifdef STATX_DIOALIGN
    struct statx sx = {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &sx) == 0 && (sx.stx_mask & STATX_DIOALIGN)) {
        if (sx.stx_dio_offset_align == 0)
            return 0;
        align = std::max<qint64>({align, sx.stx_dio_offset_align, sx.stx_dio_mem_align});
    }
#endif
    return (align & (align - 1)) == 0 && align <= (qint64(2) << 20) ? align : 0;
}

// Closes fd on a helper thread of its own, which ends with it. The stack is
// small: a thread's stack stays mapped for reuse after it ends.
bool closeLater(int fd)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    const bool started = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0
        && pthread_attr_setstacksize(&attributes, 64 * 1024) == 0
        && pthread_create(
               &thread, &attributes,
               [](void* what) -> void* {
                   ::close(int(reinterpret_cast<std::intptr_t>(what)));
                   return nullptr;
               },
               reinterpret_cast<void*>(std::intptr_t(fd)))
            == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

bool setDirect(int fd, bool on)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

QByteArray randomName()
{
    static const char letters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray name(12, Qt::Uninitialized);
    for (char& c : name)
        c = letters[QRandomGenerator::system()->bounded(62)];
    return name;
}

// The process's file-creation mask, read without changing it (umask() can
// only be read by setting it, which other threads would see).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
    return 022;
}

// Where the bytes really go: the file a chain of links ends at.
QString resolvedTarget(const QString& target)
{
    const QFileInfo info(target);
    if (!info.isSymLink())
        return target;
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A dangling link: the file it names is made.
    QString path = target;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo link(path);
        if (!link.isSymLink())
            return path;
        path = link.symLinkTarget();
    }
    return target;
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

// The bytes on their way to a file written by direct I/O: memory aligned
// as the file system asks, sent whenever it is full. Mapped by itself on
// 2 MB pages: a few faults instead of one per 4 KB, and the heap's
// thresholds stay as they were (freeing a large block from the heap raises
// them, and the heap then keeps what later large blocks leave).
class AtomicFile::Stage {
public:
    // Null when the memory cannot be had.
    static std::unique_ptr<Stage> make(qint64 alignment)
    {
        constexpr std::size_t huge = std::size_t(2) << 20;
        const std::size_t size = std::size_t(kStageBytes) + huge;
        void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        char* start = static_cast<char*>(mapped);
        char* aligned
            = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + huge - 1) & ~(huge - 1));
        if (aligned > start)
            ::munmap(start, std::size_t(aligned - start));
        char* end = aligned + kStageBytes;
        if (start + size > end)
            ::munmap(end, std::size_t(start + size - end));
        ::madvise(aligned, std::size_t(kStageBytes), MADV_HUGEPAGE);
        return std::unique_ptr<Stage>(new Stage(aligned, alignment));
    }
    ~Stage() { ::munmap(data_, std::size_t(kStageBytes)); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    char* data() { return data_; }

    const qint64 align;
    qint64 filled = 0;
    bool direct = true; // false once the file system refused a direct write

private:
    Stage(char* memory, qint64 alignment)
            : align(alignment)
            , data_(memory)
    {
    }

    char* data_;
};

AtomicFile::AtomicFile(const QString& target)
        : target_(resolvedTarget(target))
{
}

AtomicFile::~AtomicFile()
{
    if (direct_ >= 0)
        ::close(direct_);
}

bool AtomicFile::fail(int err)
{
    return fail(QString::fromLocal8Bit(std::strerror(err)));
}

bool AtomicFile::fail(const QString& reason)
{
    if (!failed_)
        error_ = QStringLiteral("%1 could not be written: %2").arg(target_, reason);
    failed_ = true;
    stage_.reset();
    temp_.reset();
    return false;
}

bool AtomicFile::open()
{
    const QByteArray native = QFile::encodeName(target_);
    struct stat st = {};
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            // Opened without waiting: a pipe that nobody reads would hold
            // the open (and the program) for ever. Once open, the writes
            // wait for the reader as usual.
            direct_ = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (direct_ < 0)
                return fail(errno == ENXIO && S_ISFIFO(st.st_mode)
                                ? QStringLiteral("nobody reads from the pipe")
                                : QString::fromLocal8Bit(std::strerror(errno)));
            const int flags = ::fcntl(direct_, F_GETFL);
            if (flags < 0 || ::fcntl(direct_, F_SETFL, flags & ~O_NONBLOCK) < 0)
                return fail(errno);
            return true;
        }
        if (!S_ISREG(st.st_mode))
            return fail(QStringLiteral("it is not a regular file"));
    }
    // A save killed half-way left its temporary file here; a big document
    // leaves hundreds of megabytes that nothing else would ever remove.
    const QString folder = QFileInfo(target_).absolutePath();
    TempFile::removeStale(folder, kStaleAfterSeconds);
    Outcome made;
    std::tie(temp_, made) = TempFile::create(randomName, QStringLiteral(".tmp"), folder);
    if (!temp_)
        return fail(QStringLiteral("no temporary file can be made beside it (%1)").arg(made.message()));
    return true;
}

bool AtomicFile::write(const char* data, qint64 size)
{
    if (failed_)
        return false;
    const int fd = direct_ >= 0 ? direct_ : temp_ ? temp_->descriptor() : -1;
    if (fd < 0)
        return fail(EBADF);
    if (!stage_) {
        if (!writeAll(fd, data, size))
            return fail(errno);
        written_ += size;
        startWriteback(fd);
        return true;
    }
    while (size > 0) {
        const qint64 n = std::min(size, kStageBytes - stage_->filled);
        std::memcpy(stage_->data() + stage_->filled, data, std::size_t(n));
        stage_->filled += n;
        data += n;
        size -= n;
        if (stage_->filled == kStageBytes && !flushStage(false))
            return false;
    }
    return true;
}

bool AtomicFile::reserve(qint64 bytes)
{
    if (failed_)
        return false;
    if (direct_ >= 0 || bytes <= 0)
        return true; // a device or a pipe has no room to take
    if (!temp_)
        return fail(EBADF);
    const int fd = temp_->descriptor();
    if (::fallocate(fd, 0, 0, off_t(bytes)) == 0)
        reserved_ = true;
    else if (isNoRoom(errno))
        return fail(errno);
    if (bytes < kDirectFrom || written_ > 0 || stage_)
        return true;
    const qint64 align = directAlignment(fd);
    if (align == 0)
        return true;
    auto stage = Stage::make(align);
    if (!stage || !setDirect(fd, true))
        return true;
    stage_ = std::move(stage);
    return true;
}

// Sends the staged bytes at the end of the file; the last piece is padded
// to the alignment with zeros, which commit() cuts off again. A direct
// write the file system refuses is made through the page cache instead.
bool AtomicFile::flushStage(bool last)
{
    Stage& s = *stage_;
    const qint64 length = s.filled;
    qint64 out = length;
    if (last && s.direct) {
        out = (length + s.align - 1) / s.align * s.align;
        std::memset(s.data() + length, 0, std::size_t(out - length));
    }
    const int fd = temp_->descriptor();
    for (qint64 done = 0; done < out;) {
        const ssize_t n = ::pwrite(fd, s.data() + done, std::size_t(out - done), off_t(written_ + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EINVAL && s.direct) {
            if (!setDirect(fd, false))
                return fail(errno);
            s.direct = false;
            continue;
        }
        if (n < 0)
            return fail(errno);
        if (n == 0)
            return fail(EIO);
        done += n;
        // The padding need not reach the file (a size limit may cut it off).
        if (done >= length)
            break;
        // What follows a short write no longer starts on the alignment.
        if (s.direct && done % s.align != 0 && done < out) {
            if (!setDirect(fd, false))
                return fail(errno);
            s.direct = false;
        }
    }
    written_ += length;
    s.filled = 0;
    if (!s.direct)
        startWriteback(fd);
    return true;
}

void AtomicFile::startWriteback(int fd)
{
    if (direct_ >= 0)
        return;
    while (written_ - writtenBack_ >= kWritebackPiece) {
        // Only a start: errors show in the sync that commit() waits for.
        ::sync_file_range(fd, off_t(writtenBack_), off_t(kWritebackPiece), SYNC_FILE_RANGE_WRITE);
        writtenBack_ += kWritebackPiece;
    }
}

bool AtomicFile::commit()
{
    if (failed_)
        return false;
    if (direct_ >= 0) {
        const int fd = direct_;
        direct_ = -1;
        return ::close(fd) == 0 || fail(errno);
    }
    if (!temp_)
        return fail(EBADF);
    const int fd = temp_->descriptor();
    if (stage_ && !flushStage(true))
        return false;
    // The file ends where the writes ended, not at the room reserved nor
    // at the padding of the last direct write.
    if ((reserved_ || stage_) && ::ftruncate(fd, off_t(written_)) != 0)
        return fail(errno);
    stage_.reset();
    const QByteArray native = QFile::encodeName(target_);
    struct stat st = {};
    const bool replaced = ::stat(native.constData(), &st) == 0;
    if (replaced) {
        // The replaced file's permissions, and its owner and group as far
        // as we may give them: root saving a user's document leaves it the
        // user's.
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            return fail(errno);
        const bool owner = st.st_uid != ::geteuid() && ::fchown(fd, st.st_uid, st.st_gid) == 0;
        const bool group = !owner && st.st_gid != ::getegid() && ::fchown(fd, uid_t(-1), st.st_gid) == 0;
        if (owner || group)
            ::fchmod(fd, st.st_mode & 07777); // an owner change may clear set-id bits
    } else if (::fchmod(fd, 0666 & ~currentUmask()) != 0) {
        return fail(errno);
    }
    // The data reach the disk before the name does: after a crash the
    // target is the old file or the new one, never an empty one.
    if (::fsync(fd) != 0)
        return fail(errno);
    if (!temp_->close())
        return fail(errno);
    // Replacing a large file frees all its blocks (and drops its cached
    // pages) inside the rename: about 90 ms for 160 MB here, as long as
    // writing it. Held open, the old file goes only when let go, which a
    // helper does while the caller carries on.
    const int old
        = replaced && st.st_size >= kDirectFrom ? ::open(native.constData(), O_PATH | O_CLOEXEC) : -1;
    const bool renamed = temp_->renameTo(target_);
    const int renameError = errno;
    if (old >= 0) {
        if (!renamed || !closeLater(old))
            ::close(old);
    }
    if (!renamed)
        return fail(renameError);
    temp_.reset();
    const QByteArray dir = QFile::encodeName(QFileInfo(target_).absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

Outcome AtomicFile::writeFile(const QString& target, const QByteArray& data)
{
    AtomicFile file(target);
    const bool ok = file.open() && file.reserve(data.size()) && file.write(data) && file.commit();
    return ok ? Outcome::done() : Outcome::failed(file.errorString());
}
