#pragma once

// The binary form of a keyed archive, as document files are written: the
// property list of the small values, and beside it the large blocks of
// numbers as raw bytes, which the list refers to by where they lie. A block
// goes from the memory of its numbers to the file and back in one copy,
// never through text.
//
//   0   8 bytes  magic "\x89VXA\r\n\x1a\n"
//   8   4        format version (1), little-endian like every number here
//   12  4        size of this header (48)
//   16  8, 8     offset and length of the XML property list
//   32  8, 8     offset and length of the blocks
//
// In the list a block is an object of class KeyedArchiveFormat::blockClass
// with the integers "offset" (from the start of the blocks) and "length".
// An XML archive begins with "<?xml" or "<plist", so the two never mix up.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace RegularFile {
class OpenFile;
}

namespace BinaryArchive {

inline constexpr char magic[8] = {'\x89', 'V', 'X', 'A', '\r', '\n', '\x1a', '\n'};
inline constexpr quint32 formatVersion = 1;
inline constexpr qint64 headerBytes = 48;
// Blocks start on this boundary in the file, so that they can be read into
// aligned memory by whole pages.
inline constexpr qint64 blockAlignment = 64;

struct Layout {
    qint64 listOffset = 0;
    qint64 listLength = 0;
    qint64 blocksOffset = 0;
    qint64 blocksLength = 0;
};

// Whether [offset, offset + length) lies in [0, size), without overflow:
// every offset and length an archive names is checked so.
inline bool within(qint64 offset, qint64 length, qint64 size)
{
    return offset >= 0 && length >= 0 && length <= size && offset <= size - length;
}

// Whether the bytes begin as a binary archive does.
bool isBinary(const char* bytes, qint64 size);

// The header for a layout.
QByteArray header(const Layout& layout);

// The layout of a binary archive of fileSize bytes from its first
// headerBytes bytes; nothing, with the reason, when the header is damaged,
// of an unknown version, or places a part outside the file.
std::optional<Layout> layoutOf(const char* header, qint64 headerSize, qint64 fileSize, QString* why);

// Where the blocks of an archive are read from.
class Blocks {
public:
    virtual ~Blocks() = default;
    // The length of the blocks part.
    virtual qint64 size() const = 0;
    // Exactly `length` bytes from `offset` (within the blocks part) into
    // `into`; false, with the reason, when they could not be read.
    virtual bool read(qint64 offset, qint64 length, char* into, QString* why) const = 0;
};

// The blocks of an archive held in memory whole; bytes is kept alive.
std::unique_ptr<Blocks> blocksInMemory(const QByteArray& bytes, const Layout& layout);
// The blocks of an archive in an open file, read as they are asked for.
std::unique_ptr<Blocks> blocksInFile(std::shared_ptr<const RegularFile::OpenFile> file, const Layout& layout);

} // namespace BinaryArchive
