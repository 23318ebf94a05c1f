#pragma once

// A file written the safe way: the bytes go to a temporary file beside the
// target (made exclusively, mode 0600, removed on failure or on a
// termination signal), which is synced and then renamed over the target. So
// the target is either the old file, untouched, or the complete new one;
// when no temporary file can be made beside it, nothing is written at all,
// never the target in place. A replaced file keeps its mode, and its owner
// and group where we may set them. A target with further hard links is
// replaced under this name only: the other names keep the old content. Failures carry the system's reason
// ("No space left on device"). Before making its temporary file, it removes
// the ones that saves killed half-way left in that folder
// (TempFile::removeStale).
//
// A caller that knows how large the file will be says so first (reserve):
// the room is taken on the disk at once, so a full disk fails the save
// before anything is written, and a file of 8 MB or more goes to the disk
// without passing through the page cache (direct I/O through an aligned
// buffer of 8 MB), which on a loaded machine costs more than the disk
// itself and leaves the final sync the whole file to push out; such a file
// is then not in the cache, and a first read of it comes from the disk.
// Where the file system refuses direct I/O the writes go through the page
// cache, the disk starting on each finished piece while the next is
// written. A replaced file of that size is let go by a helper thread after
// the rename: freeing its blocks takes as long as writing them.
//
// A target that is a symbolic link has the file it points to replaced; one
// that is a device or a pipe holds no content to lose and is written
// straight; a pipe that nobody reads fails at once ("nobody reads from the
// pipe") rather than waiting for a reader.

#include "platform/Outcome.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TempFile;

class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file. False, with the reason, when it cannot.
    bool open();
    // Announces that about `bytes` will be written (after open()). False,
    // with the reason, when the disk has no room for them; a file system
    // that cannot reserve room is no failure. Writing more or less than
    // announced is allowed: the file ends where the writes end.
    bool reserve(qint64 bytes);
    // False once any write has failed; later writes do nothing.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
    // Syncs the written bytes and puts them in the target's place. False,
    // with the reason, when any step failed; the target then is untouched.
    bool commit();

    // "<target> could not be written: <reason>" after a failure.
    const QString& errorString() const { return error_; }

    // The whole file at once; failed with errorString() when it could not be.
    static Outcome writeFile(const QString& target, const QByteArray& data);

private:
    bool fail(int err);
    bool fail(const QString& reason);
    bool flushStage(bool last);
    void startWriteback(int fd);

    class Stage;

    QString target_;
    std::unique_ptr<TempFile> temp_;
    int direct_ = -1; // descriptor of a device or pipe written straight
    std::unique_ptr<Stage> stage_; // the aligned buffer of direct I/O
    qint64 written_ = 0; // bytes of the file so far
    qint64 writtenBack_ = 0; // bytes whose writeback has been started
    bool reserved_ = false;
    bool failed_ = false;
    QString error_;
};
