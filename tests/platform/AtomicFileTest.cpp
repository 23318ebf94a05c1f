#include "platform/AtomicFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString scratch(const QString& name)
{
    return TestSupport::scratchDir() + QStringLiteral("/atomic/") + name;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void put(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

struct stat statOf(const QString& path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Everything in the folder besides the expected files: a temporary file
// left behind shows up here.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

// A group this process may give its files other than its own.
gid_t otherGroup()
{
    if (::geteuid() == 0)
        return ::getegid() == 4242 ? 4243 : 4242;
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != ::getegid())
            return groups[i];
    return gid_t(-1);
}

TEST(AtomicFile, ReplacesTheFileKeepingItsModeOwnerAndGroup)
{
    const QString path = scratch("kept/doc.txt");
    put(path, "old contents", 0640);
    const gid_t group = otherGroup();
    if (group != gid_t(-1)) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), group), 0);
    }

    Outcome outcome;
    ASSERT_TRUE((outcome = AtomicFile::writeFile(path, "new contents")).ok())
        << outcome.message().toStdString();
    EXPECT_EQ(bytesOf(path), "new contents");
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    if (group != gid_t(-1)) {
        EXPECT_EQ(st.st_gid, group);
    }
    EXPECT_EQ(entries(scratch("kept")), QStringList{"doc.txt"});

    // A new file gets the usual mode of new files, not the temporary
    // file's private one.
    const QString fresh = scratch("kept/new.txt");
    ASSERT_TRUE((outcome = AtomicFile::writeFile(fresh, "x")).ok()) << outcome.message().toStdString();
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(statOf(fresh).st_mode & 0777, 0666 & ~mask);

    // The superuser saving another user's file leaves it that user's.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4243), 0);
        ASSERT_TRUE((outcome = AtomicFile::writeFile(path, "saved by root")).ok())
            << outcome.message().toStdString();
        EXPECT_EQ(bytesOf(path), "saved by root");
        EXPECT_EQ(statOf(path).st_uid, uid_t(4242));
        EXPECT_EQ(statOf(path).st_gid, gid_t(4243));
        EXPECT_EQ(statOf(path).st_mode & 07777, mode_t(0640));
    }
}

// Bytes that show where a piece went missing or was written twice.
QByteArray patterned(qint64 size, char salt)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[qsizetype(i)] = char((i * 131 + i / 4093 + salt) & 0xff);
    return bytes;
}

// Announced files: large ones go by direct I/O through an aligned buffer
// that is sent whenever full and padded at the end, small ones through the
// page cache. Whatever was announced, the file holds exactly the bytes
// written, in pieces of any size, and replaces a large file as a small one.
TEST(AtomicFile, AnnouncedFilesHoldExactlyWhatWasWritten)
{
    constexpr qint64 MiB = qint64(1) << 20;
    struct Case {
        const char* name;
        qint64 reserved; // 0: nothing announced
        qint64 written;
        qint64 oldSize; // of the file replaced; 0: a new file
    };
    const Case cases[] = {
        {"small, not announced", 0, 1000, 0},
        {"small, announced", 1000, 1000, 100},
        {"large, announced exactly", 20 * MiB + 123, 20 * MiB + 123, 0},
        {"large, whole buffers", 16 * MiB, 16 * MiB, 0},
        {"large, more announced than written", 24 * MiB, 9 * MiB + 7, 0},
        {"large, less announced than written", 8 * MiB, 17 * MiB + 4097, 0},
        {"large, replacing a large file", 12 * MiB + 1, 12 * MiB + 1, 30 * MiB},
        {"small, replacing a large file", 10, 10, 9 * MiB},
    };
    // Pieces of odd sizes: some cross the buffer's end, some are larger
    // than the buffer.
    const qint64 pieces[] = {1, 48, 4095, 3 * MiB + 5, 11 * MiB, 777};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scratch("announced/doc.vexa");
        QDir(scratch("announced")).removeRecursively();
        if (c.oldSize > 0)
            put(path, patterned(c.oldSize, 'o'));
        else
            QDir().mkpath(scratch("announced"));
        const QByteArray bytes = patterned(c.written, 'n');

        AtomicFile file(path);
        ASSERT_TRUE(file.open()) << file.errorString().toStdString();
        if (c.reserved > 0) {
            ASSERT_TRUE(file.reserve(c.reserved)) << file.errorString().toStdString();
        }
        qint64 at = 0;
        for (std::size_t k = 0; at < c.written; k = (k + 1) % std::size(pieces)) {
            const qint64 n = std::min(pieces[k], c.written - at);
            ASSERT_TRUE(file.write(bytes.constData() + at, n)) << file.errorString().toStdString();
            at += n;
        }
        ASSERT_TRUE(file.commit()) << file.errorString().toStdString();

        EXPECT_TRUE(bytesOf(path) == bytes);
        EXPECT_EQ(statOf(path).st_size, off_t(c.written));
        EXPECT_EQ(entries(scratch("announced")), QStringList{"doc.vexa"});
    }
}

TEST(AtomicFile, LinksAreFollowedAndDevicesWrittenStraight)
{
    const QString real = scratch("links/real.txt");
    put(real, "old");
    const QString link = scratch("links/link.txt");
    ASSERT_TRUE(QFile::link(real, link));
    Outcome outcome;
    ASSERT_TRUE((outcome = AtomicFile::writeFile(link, "through the link")).ok())
        << outcome.message().toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(real), "through the link");

    EXPECT_TRUE((outcome = AtomicFile::writeFile(QStringLiteral("/dev/null"), "gone")).ok())
        << outcome.message().toStdString();

    EXPECT_FALSE((outcome = AtomicFile::writeFile(scratch("links"), "a folder")).ok());
    EXPECT_TRUE(outcome.message().contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
        << outcome.message().toStdString();
    EXPECT_FALSE((outcome = AtomicFile::writeFile(scratch("no/such/folder/file"), "x")).ok());
    EXPECT_FALSE(outcome.message().isEmpty());
}

// A pipe is written straight, but only when someone reads it: one nobody
// reads fails at once, saying so, where the open would wait for ever.
TEST(AtomicFile, APipeIsWrittenWhenReadAndRefusedWhenNobodyReads)
{
    const QString pipe = scratch("pipes/pipe");
    QDir().mkpath(QFileInfo(pipe).absolutePath());
    QFile::remove(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Outcome outcome;
    EXPECT_FALSE((outcome = AtomicFile::writeFile(pipe, "nobody hears this")).ok());
    EXPECT_TRUE(outcome.message().contains(QStringLiteral("nobody reads from the pipe")))
        << outcome.message().toStdString();
    EXPECT_EQ(entries(QFileInfo(pipe).absolutePath()), QStringList{"pipe"});

    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE((outcome = AtomicFile::writeFile(pipe, "heard")).ok()) << outcome.message().toStdString();
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 5);
    EXPECT_STREQ(got, "heard");
    ::close(reader);
}

// A save killed half-way leaves its temporary file beside the document. The
// next save in that folder removes this user's such files that nobody
// holds; one another instance is writing right now (it holds the lock), a
// fresh one, and files of other names stay.
TEST(AtomicFile, ASaveRemovesWhatKilledSavesLeftAndNothingElse)
{
    const QString folder = scratch("stale");
    QDir(folder).removeRecursively();
    auto aged = [&](const char* name, const QByteArray& bytes) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        put(path, bytes, 0600);
        const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), hourAgo, 0);
        return path;
    };
    aged("vexa2_KilledSave01.tmp", "half a document");
    aged("vexa2_KilledSave02.tmp", "another half");
    const QString live = aged("vexa2_LiveWriter01.tmp", "being written");
    aged("vexa2_short.tmp", "not our pattern");
    aged("vexa2_KilledSave03.txt", "another suffix");
    aged("notes.tmp", "the user's own");
    put(folder + QStringLiteral("/vexa2_FreshSave001.tmp"), "just made", 0600);

    // Another instance's save in progress: it holds the file's lock.
    const int writer = ::open(QFile::encodeName(live).constData(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);

    Outcome outcome;
    ASSERT_TRUE((outcome = AtomicFile::writeFile(folder + QStringLiteral("/doc.vexa"), "saved")).ok())
        << outcome.message().toStdString();
    EXPECT_EQ(entries(folder),
              (QStringList{"doc.vexa", "notes.tmp", "vexa2_FreshSave001.tmp", "vexa2_KilledSave03.txt",
                           "vexa2_LiveWriter01.tmp", "vexa2_short.tmp"}));
    ::close(writer);
}

// A disk that fills up half-way: the file-size limit binds even the
// superuser. The old file stays byte for byte, the reason is the system's,
// and no temporary file is left: whether the room was announced or not,
// whether the announcement or a write (through the page cache, by direct
// I/O, or the last padded one) meets the limit.
TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndSaysWhy)
{
    constexpr qint64 MiB = qint64(1) << 20;
    struct Case {
        const char* name;
        qint64 limit;
        qint64 reserved; // 0: nothing announced
        qint64 written;
        bool reserveFails;
    };
    const Case cases[] = {
        {"not announced", 4096, 0, 100000, false},
        {"announced beyond the limit", 4096, 100000, 100000, true},
        {"announced small, written beyond", 4096, 1000, 100000, false},
        {"announced large, a direct write beyond", 10 * MiB, 9 * MiB, 20 * MiB, false},
        {"announced large, the last write beyond", 10 * MiB, 9 * MiB, 10 * MiB + 1, false},
    };
    // Only the last write's padding passes the limit: the file is whole.
    {
        const QString path = scratch("full/padded.txt");
        QDir().mkpath(scratch("full"));
        const QByteArray bytes = patterned(10 * MiB - 1000, 'p');
        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = rlim_t(10 * MiB - 512);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        AtomicFile file(path);
        const bool written = file.open() && file.reserve(bytes.size()) && file.write(bytes) && file.commit();
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_TRUE(written) << file.errorString().toStdString();
        EXPECT_TRUE(bytesOf(path) == bytes);
        ASSERT_TRUE(QFile::remove(path));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scratch("full/data.txt");
        const QByteArray older("the older contents\n");
        put(path, older);
        const QByteArray bytes(qsizetype(c.written), 'x');

        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = rlim_t(c.limit);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        AtomicFile file(path);
        const bool opened = file.open();
        const bool reserved = c.reserved == 0 || file.reserve(c.reserved);
        const bool wrote = file.write(bytes);
        const bool committed = file.commit();
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_TRUE(opened);
        EXPECT_EQ(reserved, !c.reserveFails);
        EXPECT_FALSE(reserved && wrote && committed);
        EXPECT_FALSE(committed);
        EXPECT_TRUE(file.errorString().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << file.errorString().toStdString();
        EXPECT_TRUE(file.errorString().contains(path));
        EXPECT_EQ(bytesOf(path), older);
        EXPECT_EQ(entries(scratch("full")), QStringList{"data.txt"});
    }
}

// Where no file can be made beside the target, the target is not written in
// place (a failure half-way would cut it off): it stays as it was. The
// superuser may create files anywhere, so the test drops to an ordinary user
// in a child process; anyone else just takes away the folder's write right.
TEST(AtomicFile, WithoutRoomForATemporaryFileTheTargetIsLeftAlone)
{
    const QString folder = scratch("locked");
    const QString path = folder + QStringLiteral("/data.txt");
    const QByteArray older("the older contents\n");
    put(path, older, 0666);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The ordinary user must reach the file.
    for (const QString& up : {TestSupport::scratchDir(), scratch(QString())})
        ASSERT_EQ(::chmod(QFile::encodeName(up).constData(), 0711), 0);

    // The death test's child runs this test again up to here, in a scratch
    // folder of its own: it checks the outcome itself.
    const auto writeAsAnOrdinaryUser = [&path, &folder, &older] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            std::_Exit(3);
        // The file itself could be written in place.
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
            std::_Exit(4);
        Outcome outcome;
        if ((outcome = AtomicFile::writeFile(path, "new")).ok())
            std::_Exit(1);
        const bool untouched = bytesOf(path) == older && entries(folder) == QStringList{"data.txt"};
        std::_Exit(!untouched ? 2 : outcome.message().contains(path) ? 0 : 5);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(writeAsAnOrdinaryUser(), ::testing::ExitedWithCode(0), "");
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

} // namespace
