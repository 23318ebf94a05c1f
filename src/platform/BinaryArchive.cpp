/*
 * Writes and checks the fixed header of a binary archive: a magic tag, then little-endian fields
 * for the format version, the header's own size, and the offset and length of a property list and
 * of a blocks part. header() packs a Layout, and layoutOf() unpacks one and refuses any that does
 * not fit the file. A Layout read this way then backs a Blocks reader over an in-memory copy or an
 * open file, which takes offsets counted from the start of the blocks part.
 */
#include "platform/BinaryArchive.h"

#include "platform/RegularFile.h"

#include <QtEndian>

#include <cstring>

namespace BinaryArchive {

namespace {

// Every block asked for is checked against the blocks part, whatever holds
// the bytes.
class CheckedBlocks : public Blocks {
public:
    explicit CheckedBlocks(const Layout& layout)
            : layout_(layout)
    {
    }
    qint64 size() const final { return layout_.blocksLength; }
    bool read(qint64 offset, qint64 length, char* into, QString* why) const final
    {
        // Offsets are counted within the blocks part and checked against its length before being
        // moved to the archive position, so a request past the part is refused here whatever holds
        // the bytes.
        if (!within(offset, length, layout_.blocksLength)) {
            if (why)
                *why = QStringLiteral("a block lies outside the file");
            return false;
        }
        // For example, with blocksOffset 4096, block offset 100 is read from archive byte 4196.
        return readAt(layout_.blocksOffset + offset, length, into, why);
    }

private:
    // `length` bytes from `at`, counted from the start of the archive.
    virtual bool readAt(qint64 at, qint64 length, char* into, QString* why) const = 0;

    Layout layout_;
};

class MemoryBlocks : public CheckedBlocks {
public:
    MemoryBlocks(const QByteArray& bytes, const Layout& layout)
            : CheckedBlocks(layout)
            , bytes_(bytes)
    {
    }

private:
    bool readAt(qint64 at, qint64 length, char* into, QString*) const override
    {
        // No check of its own: read() has already kept the range inside the blocks part, and a
        // zero length copies nothing.
        if (length > 0)
            std::memcpy(into, bytes_.constData() + at, std::size_t(length));
        return true;
    }

    QByteArray bytes_;
};

class FileBlocks : public CheckedBlocks {
public:
    FileBlocks(std::shared_ptr<const RegularFile::OpenFile> file, const Layout& layout)
            : CheckedBlocks(layout)
            , file_(std::move(file))
    {
    }

private:
    bool readAt(qint64 at, qint64 length, char* into, QString* why) const override
    {
        return file_->readAt(at, into, length, why);
    }

    std::shared_ptr<const RegularFile::OpenFile> file_;
};

} // namespace

// Input shorter than the magic is false without comparing, so no byte past `size` is read.
bool isBinary(const char* bytes, qint64 size)
{
    return size >= qint64(sizeof magic) && std::memcmp(bytes, magic, sizeof magic) == 0;
}

QByteArray header(const Layout& layout)
{
    // Starts zero-filled, so any header bytes after the four layout fields stay zero.
    QByteArray out(headerBytes, '\0');
    char* p = out.data();
    std::memcpy(p, magic, sizeof magic);
    qToLittleEndian<quint32>(formatVersion, p + 8);
    qToLittleEndian<quint32>(quint32(headerBytes), p + 12);
    qToLittleEndian<qint64>(layout.listOffset, p + 16);
    qToLittleEndian<qint64>(layout.listLength, p + 24);
    qToLittleEndian<qint64>(layout.blocksOffset, p + 32);
    qToLittleEndian<qint64>(layout.blocksLength, p + 40);
    return out;
}

std::optional<Layout> layoutOf(const char* bytes, qint64 headerSize, qint64 fileSize, QString* why)
{
    auto refuse = [why](const QString& reason) -> std::optional<Layout> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Too short a buffer and a missing magic are refused with the same reason.
    if (headerSize < headerBytes || !isBinary(bytes, headerSize))
        return refuse(QStringLiteral("the file ends inside its header"));
    const quint32 version = qFromLittleEndian<quint32>(bytes + 8);
    if (version != formatVersion)
        return refuse(QStringLiteral("the archive has the unknown format %1").arg(version));
    // The recorded header size must match exactly; a header of any other size is refused, not
    // skipped over.
    if (qFromLittleEndian<quint32>(bytes + 12) != quint32(headerBytes))
        return refuse(QStringLiteral("the header has a wrong size"));
    Layout l;
    l.listOffset = qFromLittleEndian<qint64>(bytes + 16);
    l.listLength = qFromLittleEndian<qint64>(bytes + 24);
    l.blocksOffset = qFromLittleEndian<qint64>(bytes + 32);
    l.blocksLength = qFromLittleEndian<qint64>(bytes + 40);
    // Each part must fit inside the file and start no earlier than the header's end, so neither
    // can overlap the header.
    if (!within(l.listOffset, l.listLength, fileSize) || l.listOffset < headerBytes)
        return refuse(QStringLiteral("the property list lies outside the file"));
    if (!within(l.blocksOffset, l.blocksLength, fileSize) || l.blocksOffset < headerBytes)
        return refuse(QStringLiteral("the blocks lie outside the file"));
    return l;
}

// Qt shares the QByteArray implicitly, so the reader holds the bytes without a deep copy.
std::unique_ptr<Blocks> blocksInMemory(const QByteArray& bytes, const Layout& layout)
{
    return std::make_unique<MemoryBlocks>(bytes, layout);
}

std::unique_ptr<Blocks> blocksInFile(std::shared_ptr<const RegularFile::OpenFile> file, const Layout& layout)
{
    return std::make_unique<FileBlocks>(std::move(file), layout);
}

} // namespace BinaryArchive
