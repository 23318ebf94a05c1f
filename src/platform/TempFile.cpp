#include "platform/TempFile.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool isNameChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool validName(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    for (char c : name)
        if (!isNameChar(c))
            return false;
    return true;
}

// Suffixes are ours (".tmp", ".log"), but they end up in a path: no
// separators, no "..", nothing a shell or a file system treats specially.
bool validSuffix(const QString& suffix)
{
    if (suffix.contains(QLatin1String("..")))
        return false;
    for (QChar c : suffix) {
        const char l = c.toLatin1();
        if (c.unicode() > 0x7f || !(isNameChar(l) || l == '.' || l == '_' || l == '-'))
            return false;
    }
    return true;
}

int openExclusiveNow(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The paths of the temporary files that exist, in a table a signal handler
// may read: fixed slots, each guarded by a sequence number that is odd while
// the slot is being written, so a handler never acts on a half-written path.
// A file that finds no free slot is still removed as usual, only not on a
// signal.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<unsigned> sequence{0};
    std::atomic<bool> live{false};
    char path[PATH_MAX] = {};
};
constexpr int kSlots = 256;
Slot g_slots[kSlots];

int registerPath(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = g_slots[i];
        bool expected = false;
        if (!s.taken.compare_exchange_strong(expected, true))
            continue;
        s.sequence.fetch_add(1, std::memory_order_acq_rel);
        std::memcpy(s.path, native.constData(), size_t(native.size()) + 1);
        s.live.store(true, std::memory_order_release);
        s.sequence.fetch_add(1, std::memory_order_acq_rel);
        return i;
    }
    return -1;
}

void unregisterPath(int slot)
{
    if (slot < 0)
        return;
    Slot& s = g_slots[slot];
    s.sequence.fetch_add(1, std::memory_order_acq_rel);
    s.live.store(false, std::memory_order_release);
    s.sequence.fetch_add(1, std::memory_order_acq_rel);
    s.taken.store(false, std::memory_order_release);
}

// Creates the file exclusively, entered in the signal table before it
// exists: a signal that comes while it is being made removes it too. The
// slot in *slot (-1 when the table is full); released again when the file
// could not be made.
int openExclusive(const QString& path, int* slot)
{
    *slot = registerPath(path);
    const int fd = openExclusiveNow(path);
    if (fd < 0) {
        const int err = errno;
        unregisterPath(*slot);
        *slot = -1;
        errno = err;
    }
    return fd;
}

void onTerminationSignal(int signal)
{
    const int savedErrno = errno;
    TempFile::removeAllNow();
    // Ended as the signal would have ended us, so the parent sees why.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    errno = savedErrno;
    raise(signal);
}

} // namespace

void TempFile::removeAllNow()
{
    for (Slot& s : g_slots) {
        const unsigned before = s.sequence.load(std::memory_order_acquire);
        if (before & 1u || !s.live.load(std::memory_order_acquire))
            continue;
        char path[PATH_MAX];
        std::memcpy(path, s.path, sizeof path);
        path[PATH_MAX - 1] = '\0';
        if (s.sequence.load(std::memory_order_acquire) != before)
            continue;
        ::unlink(path);
    }
}

void TempFile::removeAllOnTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the program was started to ignore (nohup) stays ignored.
        struct sigaction previous = {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

TempFile::TempFile(QString path, int fd, int slot)
        : path_(std::move(path))
        , fd_(fd)
{
    slots_.push_back(slot);
    // The lock lives on a descriptor of its own, so that closing the file
    // for writing does not give it up. A file system without locks only
    // costs the clean-up of what a killed writer left.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

namespace {

// vexa2_<12 letters and digits>.tmp: the program's own temporary files.
bool isTempFileName(const char* name)
{
    static constexpr char prefix[] = "vexa2_";
    static constexpr char suffix[] = ".tmp";
    const std::size_t n = std::strlen(name);
    const std::size_t p = sizeof prefix - 1, q = sizeof suffix - 1;
    if (n != p + 12 + q || std::strncmp(name, prefix, p) != 0 || std::strcmp(name + n - q, suffix) != 0)
        return false;
    for (std::size_t i = p; i < n - q; ++i)
        if (!isNameChar(name[i]))
            return false;
    return true;
}

// Entries of one folder looked at by a clean-up: a save does not read a
// folder of millions of files to its end.
constexpr int kMaxEntriesLooked = 1 << 16;

} // namespace

int TempFile::removeStale(const QString& dir, int minAgeSeconds)
{
    DIR* folder = ::opendir(QFile::encodeName(dir).constData());
    if (!folder)
        return 0;
    const int dfd = ::dirfd(folder);
    const uid_t me = ::geteuid();
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    int looked = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (++looked > kMaxEntriesLooked)
            break;
        if (!isTempFileName(entry->d_name))
            continue;
        const int fd
            = ::openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held = {};
        struct stat named = {};
        // Only this user's plain files, long untouched, that no writer
        // holds; the name must still be that file when it goes.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == me
            && now - held.st_mtime >= minAgeSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dfd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino && ::unlinkat(dfd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(folder);
    return removed;
}

std::pair<std::unique_ptr<TempFile>, Outcome> TempFile::create(const std::function<QByteArray()>& nameSource,
                                                               const QString& suffix, const QString& dir)
{
    auto refused = [](const QString& why) {
        return std::pair{std::unique_ptr<TempFile>(), Outcome::failed(why)};
    };
    if (!nameSource)
        return refused(QStringLiteral("no source of temporary names"));
    if (!validSuffix(suffix))
        return refused(QStringLiteral("invalid temporary file suffix \"%1\"").arg(suffix));
    QString base = dir.isEmpty() ? QDir::tempPath() : dir;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);

    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        const QByteArray name = nameSource();
        if (!validName(name))
            return refused(
                QStringLiteral("invalid temporary file name \"%1\"").arg(QString::fromLatin1(name)));
        const QString path = base + QStringLiteral("/vexa2_") + QString::fromLatin1(name) + suffix;
        int slot = -1;
        const int fd = openExclusive(path, &slot);
        if (fd >= 0)
            return {std::unique_ptr<TempFile>(new TempFile(path, fd, slot)), Outcome::done()};
        const int err = errno;
        if (err != EEXIST)
            return refused(QStringLiteral("cannot create %1: %2").arg(path, errnoText(err)));
    }
    return refused(
        QStringLiteral("cannot create a temporary file in %1: every name tried was taken").arg(base));
}

TempFile::~TempFile()
{
    close();
    for (const QString& p : std::as_const(companions_))
        ::unlink(QFile::encodeName(p).constData());
    if (!path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
    // Let go only once the file is gone: unlocked, it would look abandoned.
    if (lock_ >= 0)
        ::close(lock_);
    for (int slot : slots_)
        unregisterPath(slot);
}

bool TempFile::renameTo(const QString& target)
{
    if (path_.isEmpty())
        return false;
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    // The file is the target now: a signal must not remove it, nor this
    // object when it goes.
    unregisterPath(slots_.front());
    slots_.front() = -1;
    path_.clear();
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
    return true;
}

bool TempFile::write(const QByteArray& data)
{
    if (fd_ < 0)
        return false;
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

bool TempFile::close()
{
    if (fd_ < 0)
        return true;
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports EINTR; never retry.
    return ::close(fd) == 0;
}

std::pair<QString, Outcome> TempFile::createCompanion(const QString& extraSuffix)
{
    auto refused = [](const QString& why) { return std::pair{QString(), Outcome::failed(why)}; };
    if (extraSuffix.isEmpty() || !validSuffix(extraSuffix))
        return refused(QStringLiteral("invalid companion suffix \"%1\"").arg(extraSuffix));
    const QString path = path_ + extraSuffix;
    int slot = -1;
    const int fd = openExclusive(path, &slot);
    if (fd < 0) {
        const int err = errno;
        return refused(QStringLiteral("cannot create %1: %2").arg(path, errnoText(err)));
    }
    ::close(fd);
    companions_ << path;
    slots_.push_back(slot);
    return {path, Outcome::done()};
}
