/*
 * Tests TempFile by feeding create a name generator of fixed names, so every expected path is
 * known in advance. A created file has mode 0600, accepts writes until it is closed, and can gain
 * companion files named as its path plus a suffix. Destroying the object removes the file and its
 * companions. Creation draws up to maxAttempts names, skipping existing files and planted links,
 * and rejects names or suffixes that could leave the directory. removeAllNow clears every live
 * temporary file except one already renamed away.
 */
#include "platform/TempFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <tuple>

#include <sys/stat.h>

namespace {

// Hands out the given names in turn.
std::function<QByteArray()> names(QList<QByteArray> list)
{
    // The list sits behind a shared pointer, so every copy of the returned function draws from one
    // queue; once the queue is empty, each further call yields the fixed name "exhausted".
    auto queue = std::make_shared<QList<QByteArray>>(std::move(list));
    return [queue] { return queue->isEmpty() ? QByteArray("exhausted") : queue->takeFirst(); };
}

QString scratch()
{
    return TestSupport::scratchDir();
}

mode_t modeOf(const QString& path)
{
    // lstat rather than stat, so a symbolic link reports its own mode instead of its target's.
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // The mask keeps only the permission and special bits; a return of 0 stands for a path that
    // could not be examined.
    return st.st_mode & 07777;
}

TEST(TempFile, CreatesPrivateFileWritesItAndRemovesItWithCompanions)
{
    QString path, log;
    {
        auto [tf, made] = TempFile::create(names({"Ab12Cd34Ef56"}), ".tmp", scratch());
        ASSERT_TRUE(tf) << made.message().toStdString();
        path = tf->path();
        EXPECT_EQ(path, scratch() + "/vexa2_Ab12Cd34Ef56.tmp");
        EXPECT_EQ(modeOf(path), mode_t(0600));
        EXPECT_TRUE(tf->write("first line\n"));
        EXPECT_TRUE(tf->write(QByteArray(100000, 'x')));
        EXPECT_TRUE(tf->close());
        EXPECT_FALSE(tf->write("after close"));
        // The size is 11 bytes for "first line\n" plus 100000 'x' bytes, which shows that both
        // writes reached the file before close and that the refused write did not.
        EXPECT_EQ(QFileInfo(path).size(), 11 + 100000);

        std::tie(log, made) = tf->createCompanion(".log");
        ASSERT_EQ(log, path + ".log") << made.message().toStdString();
        EXPECT_EQ(modeOf(log), mode_t(0600));
        // A second companion with the same suffix is refused with an empty path, because that file
        // already exists.
        EXPECT_TRUE(tf->createCompanion(".log").first.isEmpty()); // already there
        EXPECT_TRUE(QFile::exists(log)); // and not removed by that refusal
        EXPECT_EQ(tf->companions(), QStringList{log});
    }
    // Leaving the scope destroyed tf, which removed both the file and its companion.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(log));
}

TEST(TempFile, TakenNameIsRetriedAndNeverOverwritten)
{
    const QString taken = scratch() + "/vexa2_taken.tmp";
    {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not ours");
    }
    // A symbolic link planted under the next name must not be followed.
    const QString target = scratch() + "/victim";
    const QString planted = scratch() + "/vexa2_planted.tmp";
    // The link points at a file that does not exist, so if create followed the link, the victim
    // file would appear; the check after the block looks for it.
    ASSERT_TRUE(QFile::link(target, planted));
    {
        auto tf = TempFile::create(names({"taken", "planted", "free"}), ".tmp", scratch()).first;
        ASSERT_TRUE(tf);
        EXPECT_EQ(QFileInfo(tf->path()).fileName(), "vexa2_free.tmp");
    }
    EXPECT_FALSE(QFile::exists(target));
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "not ours");
    QFile::remove(taken);
    QFile::remove(planted);
}

TEST(TempFile, GivesUpWhenEveryNameIsTaken)
{
    const QString taken = scratch() + "/vexa2_always.tmp";
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    int calls = 0;
    auto [tf, made] = TempFile::create(
        [&] {
            ++calls;
            return QByteArray("always");
        },
        ".tmp", scratch());
    EXPECT_FALSE(tf);
    // Each name is taken, so the generator is called exactly maxAttempts times before create
    // reports failure.
    EXPECT_EQ(calls, TempFile::maxAttempts);
    EXPECT_FALSE(made.message().isEmpty());
    EXPECT_TRUE(QFile::exists(taken));
    QFile::remove(taken);
}

TEST(TempFile, RejectsNamesAndSuffixesThatCouldLeaveTheDirectory)
{
    const char* badNames[] = {"", "../x", "a/b", "a.b", "a b", "abc\xc3\xa9", "a\nb"};
    for (const char* bad : badNames) {
        const auto [tf, made] = TempFile::create(names({QByteArray(bad)}), ".tmp", scratch());
        EXPECT_FALSE(tf) << bad;
        EXPECT_FALSE(made.message().isEmpty()) << bad;
    }
    // The length 3 is given explicitly, because a C string would end at the embedded NUL.
    EXPECT_FALSE(TempFile::create(names({QByteArray("a\0b", 3)}), ".tmp", scratch()).first);
    EXPECT_FALSE(TempFile::create(names({"ok"}), "/../../x", scratch()).first);
    EXPECT_FALSE(TempFile::create(nullptr, ".tmp", scratch()).first);

    auto tf = TempFile::create(names({"okay"}), ".tmp", scratch()).first;
    ASSERT_TRUE(tf);
    for (const char* bad : {"", "/x", "/../../escape", ".."})
        EXPECT_TRUE(tf->createCompanion(bad).first.isEmpty()) << bad;
    EXPECT_TRUE(tf->companions().isEmpty());
    // Only the accepted file is left, so none of the refused names or suffixes created anything.
    EXPECT_EQ(QDir(scratch()).entryList({"vexa2_*"}, QDir::Files | QDir::System),
              QStringList{"vexa2_okay.tmp"});
}

TEST(TempFile, DefaultsToTheTemporaryDirectoryAndReportsMissingOnes)
{
    {
        auto tf = TempFile::create(names({"vexaTempFileTest1"})).first;
        ASSERT_TRUE(tf);
        EXPECT_EQ(QFileInfo(tf->path()).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    }
    const auto [tf, made] = TempFile::create(names({"x"}), ".tmp", scratch() + "/no/such/dir");
    EXPECT_FALSE(tf);
    EXPECT_TRUE(made.message().contains("no/such/dir"));
}

// What a termination signal's handler does: every temporary file there is
// goes, a file already renamed to its target does not.
TEST(TempFile, AllCanBeRemovedAtOnceExceptThoseGivenAway)
{
    auto a = TempFile::create(names({"signalA"}), ".tmp", scratch()).first;
    auto b = TempFile::create(names({"signalB"}), ".tmp", scratch()).first;
    ASSERT_TRUE(a && b);
    const QString log = a->createCompanion(".log").first;
    const QString target = scratch() + "/kept-target";
    ASSERT_TRUE(b->renameTo(target));
    // After the rename, the object no longer holds a path, so neither removeAllNow nor its
    // destruction touches the target.
    EXPECT_TRUE(b->path().isEmpty());
    TempFile::removeAllNow();
    EXPECT_FALSE(QFile::exists(scratch() + "/vexa2_signalA.tmp"));
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_TRUE(QFile::exists(target));
    b.reset();
    EXPECT_TRUE(QFile::exists(target));
    QFile::remove(target);
}

} // namespace
