// The keyed-archive record of one buffer, and the upgrade of older records.

#include "model/DataBuffer.h"

#include "model/BufferStyleFields.h"
#include "model/ErrorBarFields.h"
#include "platform/Color.h"
#include "platform/HugePages.h"
#include "platform/KeyedUnarchiver.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_set>
#include <variant>

namespace {

// The numbers of a data block: one double per 8 bytes, point 0 first,
// trailing bytes ignored, turned when their byte order is not this
// machine's. Read a piece at a time through a buffer that stays in the
// cache, and appended to the column's reserved room, so that the column's
// memory is written once (no zeros first). The extent of its finite values
// is taken from each piece while it is in the cache, not by reading the
// whole column from memory again. Empty when the block cannot be read or
// would pass the archive's budget.
struct ReadColumn {
    SharedColumn values;
    DataBuffer::FiniteExtent extent;
};

ReadColumn readColumn(KeyedUnarchiver& c, const KeyedUnarchiver::DataBlock& block, bool bigEndian)
{
    const qint64 n = block.size / 8;
    if (!c.spendBytes(n * 8))
        return {};
    constexpr qint64 piece = 32768;
    std::vector<double> column;
    HugePages::reserve(column, std::size_t(n));
    std::vector<double> buffer(std::size_t(std::min(n, piece)));
    DataBuffer::FiniteExtent extent;
    const bool turn = bigEndian != (std::endian::native == std::endian::big);
    for (qint64 at = 0; at < n; at += piece) {
        const qint64 k = std::min(piece, n - at);
        if (!c.readDataBlock(block, at * 8, reinterpret_cast<char*>(buffer.data()), k * 8))
            return {};
        if (turn)
            for (qint64 i = 0; i < k; ++i)
                buffer[std::size_t(i)]
                    = std::bit_cast<double>(qbswap(std::bit_cast<quint64>(buffer[std::size_t(i)])));
        extent.widen(buffer.data(), 0, std::size_t(k));
        column.insert(column.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(k));
    }
    return {std::move(column), extent};
}

// The fields of a style group that the buffer record holds, read as records
// have always been read: a missing key keeps a number or a switch, and a
// missing colour is black.
template <class Group>
void encodeFields(KeyedArchiver& c, const Group& g,
                  std::type_identity_t<std::span<const StyleField::Row<Group>>> rows)
{
    for (const auto& row : rows)
        std::visit(
            [&](auto member) {
                const auto& value = g.*member;
                using T = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::uint8_t>)
                    c.encodeBool(row.key, value);
                else if constexpr (std::is_same_v<T, int>)
                    c.encodeInt(row.key, value);
                else if constexpr (std::is_same_v<T, double>)
                    c.encodeDouble(row.key, value);
                else if constexpr (std::is_same_v<T, QColor>)
                    c.encodeColor(row.key, value);
            },
            row.member);
}

// Only what a record of that version stores.
template <class Group>
void decodeFields(KeyedUnarchiver& c, Group& g, std::span<const StyleField::Row<Group>> rows, int version)
{
    for (const auto& row : rows)
        if (version >= row.since)
            std::visit(
                [&](auto member) {
                    auto& field = g.*member;
                    using T = std::remove_cvref_t<decltype(field)>;
                    if constexpr (std::is_same_v<T, std::uint8_t>)
                        field = c.decodeBool(row.key, field) ? 1 : 0;
                    else if constexpr (std::is_same_v<T, int>)
                        field = c.decodeInt(row.key, field);
                    else if constexpr (std::is_same_v<T, double>)
                        field = c.decodeDouble(row.key, field);
                    else if constexpr (std::is_same_v<T, QColor>)
                        field = c.decodeColor(row.key).value_or(Color::black());
                },
                row.member);
}

} // namespace

DataBuffer::DataBuffer(Zeroed)
{
    style.linewidth = style.dashwidth = style.symbolsize = style.sticksize = 0;
    style.plotlines = 0;
    style.fxmin = style.fxmax = style.fymin = style.fymax = 0;
    style.color = style.fillcolor = style.errorcolor = style.barcolor = style.stickcolor = Color::black();
    show = 1;
    belongx = belongy = 1;
    rm = 0;
    plotlegend = 1;
    errorbars.errorbarx = errorbars.errorbary = 0;
    errorbars.errorvalx = errorbars.errorvaly = 0;
    errorbars.errorwidth = 1.0;
}

void DataBuffer::encodeWithCoder(KeyedArchiver& c) const
{
    c.encodeInt("verno", archiveVersion);
    c.encodeInt("byteorder", 0);
    c.encodeDoubles("X", X.data(), X.size());
    c.encodeDoubles("Y", Y.data(), Y.size());
    if (EX.size() == X.size() && EY.size() == X.size()) {
        c.encodeDoubles("EX", EX.data(), EX.size());
        c.encodeDoubles("EY", EY.data(), EY.size());
    }
    c.encodeString("source", source);
    c.encodeString("comment", comment);
    c.encodeString("dynsize", dynsize);
    c.encodeBool("havexminmax", havexminmax);
    c.encodeBool("haveyminmax", haveyminmax);
    c.encodeBool("show", show);
    c.encodeInt("belongx", belongx);
    c.encodeInt("belongy", belongy);
    const std::span<const StyleField::Row<BufferStyle>> styleRows(StyleField::bufferStyle);
    encodeFields(c, style, styleRows.first(StyleField::bufferStyleBeforeErrorBars));
    c.encodeBool("plotlegend", plotlegend);
    encodeFields(c, errorbars, StyleField::errorBars);
    encodeFields(c, style, styleRows.subspan(StyleField::bufferStyleBeforeErrorBars));
}

std::unique_ptr<DataBuffer> DataBuffer::initWithCoder(KeyedUnarchiver& c, QString* damage)
{
    std::unique_ptr<DataBuffer> b(new DataBuffer(Zeroed{}));

    const int version = c.decodeInt("verno", 0);
    const int order = c.decodeInt("byteorder", 1);

    // The extents of the columns when they were taken as they were read.
    std::optional<FiniteExtent> xExtent, yExtent;
    if (version <= 4) {
        if (c.containsValueForKey("X"))
            b->X = c.decodeDoubleArray("X");
        if (c.containsValueForKey("Y"))
            b->Y = c.decodeDoubleArray("Y");
    } else {
        // Versions 5 to 11 wrote big-endian whatever they claimed.
        const bool big = version <= 11 || order == 1;
        // Several records may name one block (the buffers of one import
        // share their x values, and the archiver stores a block once): its
        // numbers are read once and the columns share them.
        auto column = [&c, big](const char* key, SharedColumn& field) -> std::optional<FiniteExtent> {
            const auto block = c.dataBlock(key);
            if (!block)
                return std::nullopt;
            std::shared_ptr<void>& made = c.madeFrom(block->identity, big ? 1 : 0);
            if (!made) {
                ReadColumn read = readColumn(c, *block, big);
                if (!c.ok())
                    return std::nullopt;
                made = std::make_shared<ReadColumn>(std::move(read));
            }
            const ReadColumn& read = *std::static_pointer_cast<ReadColumn>(made);
            field = read.values;
            return read.extent;
        };
        if (c.containsValueForKey("X"))
            xExtent = column("X", b->X);
        if (c.containsValueForKey("Y"))
            yExtent = column("Y", b->Y);
        if (c.containsValueForKey("EX") && c.containsValueForKey("EY")) {
            column("EX", b->EX);
            column("EY", b->EY);
        }
    }

    // A point is an x and a y (and both errors when it has them): columns
    // of other lengths cannot be drawn or computed on.
    if (b->X.size() != b->Y.size()
        || ((!b->EX.empty() || !b->EY.empty())
            && (b->EX.size() != b->X.size() || b->EY.size() != b->X.size()))) {
        if (damage)
            *damage = QStringLiteral("Its columns of numbers differ in length.");
        return nullptr;
    }

    b->source = c.decodeString("source");
    b->comment = c.decodeString("comment");
    b->dynsize = c.decodeString("dynsize");

    auto flag = [&c](const char* key, std::uint8_t& field) { field = c.decodeBool(key, field) ? 1 : 0; };
    auto integer = [&c](const char* key, int& field) { field = c.decodeInt(key, field); };

    flag("show", b->show);
    integer("belongx", b->belongx);
    integer("belongy", b->belongy);

    flag("plotbars", b->style.plotybars); // the earlier name, overridden by the current one
    decodeFields<BufferStyle>(c, b->style, StyleField::bufferStyle, version);
    if (version < 21) // one colour for everything
        b->style.barcolor = b->style.stickcolor = b->style.errorcolor = b->style.color;
    flag("plotlegend", b->plotlegend);
    decodeFields<ErrorBarSettings>(c, b->errorbars, StyleField::errorBars, version);

    // The extent of Y is that of its first X.size() values: the whole
    // column, the two being of one length here.
    if (xExtent && yExtent)
        b->rescale(*xExtent, *yExtent);
    else
        b->rescale();
    return b;
}

void DataBuffer::registerArchiveClass(KeyedUnarchiver& coder, std::function<void(const QString& why)> damaged)
{
    coder.registerClass(
        archiveClassName(),
        [damaged = std::move(damaged)](KeyedUnarchiver& c) -> std::unique_ptr<ArchivableObject> {
            QString why;
            auto buffer = initWithCoder(c, &why);
            if (!buffer && c.ok()) {
                if (damaged)
                    damaged(why);
                else
                    c.failWithError(QStringLiteral("The archive is damaged: %1").arg(why));
            }
            return buffer;
        });
}

std::optional<std::vector<std::unique_ptr<DataBuffer>>>
DataBuffer::adopt(std::vector<std::shared_ptr<DataBuffer>>&& decoded,
                  std::unordered_set<const DataBuffer*>& seen)
{
    std::vector<std::unique_ptr<DataBuffer>> out;
    out.reserve(decoded.size());
    for (auto& shared : decoded) {
        if (!shared)
            continue;
        if (!seen.insert(shared.get()).second)
            return std::nullopt;
        out.push_back(std::make_unique<DataBuffer>(std::move(*shared)));
    }
    return out;
}

QString DataBuffer::listedTwiceMessage()
{
    return QStringLiteral("The archive is damaged: a buffer is stored twice.");
}

QByteArray DataBuffer::archivedBuffers(const std::vector<const DataBuffer*>& buffers)
{
    KeyedArchiver coder;
    coder.encodeArrayOfObjects(QStringLiteral("root"), buffers);
    return coder.encodedData();
}

std::pair<std::optional<std::vector<std::unique_ptr<DataBuffer>>>, Outcome>
DataBuffer::buffersFromArchive(const QByteArray& data)
{
    using Buffers = std::vector<std::unique_ptr<DataBuffer>>;
    auto refuse = [](const QString& why) {
        return std::pair{std::optional<Buffers>(), Outcome::failed(why)};
    };
    try {
        KeyedUnarchiver coder(data);
        registerArchiveClass(coder);
        const auto elements = coder.decodeArrayElements(QStringLiteral("root"));
        if (!coder.ok() || !elements)
            return refuse(coder.ok() ? QStringLiteral("no buffers in the data") : coder.errorString());
        std::vector<std::shared_ptr<DataBuffer>> decoded;
        for (const KeyedUnarchiver::Element& e : *elements) {
            if (e.kind == KeyedUnarchiver::ElementKind::Null)
                continue;
            auto buffer = std::dynamic_pointer_cast<DataBuffer>(e.object);
            if (!buffer)
                return refuse(
                    QStringLiteral("The archive is damaged: the list holds something that is no buffer."));
            decoded.push_back(std::move(buffer));
        }
        std::unordered_set<const DataBuffer*> seen;
        auto buffers = adopt(std::move(decoded), seen);
        if (!buffers)
            return refuse(listedTwiceMessage());
        return {std::move(buffers), Outcome::done()};
    } catch (const std::bad_alloc&) {
        return refuse(QStringLiteral("not enough memory for the buffers in the data"));
    }
}
