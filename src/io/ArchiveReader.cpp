/*
 * Reads document keys with checks that tell a missing key from one holding the wrong kind of
 * value. Each scalar is decoded twice with different fallbacks. Equal results mean the key held a
 * value of that kind; unequal ones mean the decoder fell back, and wrong() fails the whole read.
 * For texts, colours, fonts and tables, an empty result is damage only when holdsOther() finds
 * some other value there. Buffer lists keep their buffers, note skipped elements and reject a
 * record adopted twice.
 */
#include "io/ArchiveReader.h"

#include "io/ItemArchive.h"
#include "model/DataBuffer.h"

#include <QVariantMap>

#include <cmath>

namespace DocumentArchive {

void Reader::wrong(const QString& k, const char* what)
{
    // The key is cut to 64 characters in the message.
    c.failWithError(
        QStringLiteral("The archive is damaged: \"%1\" holds no %2.").arg(k.left(64), QLatin1String(what)));
}

bool Reader::integer(const QString& k, int& field)
{
    if (!has(k))
        return false;
    const int a = c.decodeInt(k, 0);
    // A real integer decodes the same with either fallback; a key holding text gives 0 and then 1,
    // and fails.
    if (a != c.decodeInt(k, 1)) {
        wrong(k, "integer");
        return false;
    }
    field = a;
    return true;
}

void Reader::flag(const QString& k, std::uint8_t& field)
{
    if (!has(k))
        return;
    const bool a = c.decodeBool(k, false);
    if (a != c.decodeBool(k, true))
        return wrong(k, "boolean");
    field = a ? 1 : 0;
}

void Reader::number(const QString& k, double& field)
{
    if (!has(k))
        return;
    const double a = c.decodeDouble(k, 0.0);
    const double b = c.decodeDouble(k, 1.0);
    // NaN never equals itself, so two NaN results also count as a stored number.
    if (!(a == b || (std::isnan(a) && std::isnan(b))))
        return wrong(k, "number");
    field = a;
}

QString Reader::string(const QString& k)
{
    if (!has(k))
        return QString();
    const QString a = c.decodeString(k, QStringLiteral("\x01"));
    if (a != c.decodeString(k, QStringLiteral("\x02"))) {
        // A nil key yields the fallbacks but holds nothing else, so it reads as missing; any other
        // value is damage.
        if (holdsOther(k))
            wrong(k, "text");
        return QString();
    }
    return a;
}

QColor Reader::color(const QString& k, const QColor& missing)
{
    if (!has(k))
        return missing;
    if (auto color = c.decodeColor(k))
        return *color;
    if (holdsOther(k))
        wrong(k, "colour");
    return missing;
}

void Reader::font(const QString& k, QFont& field)
{
    if (!has(k))
        return;
    if (auto font = c.decodeFont(k))
        field = *font;
    else if (holdsOther(k))
        wrong(k, "font");
}

QHash<QString, QString> Reader::labels(const QString& k)
{
    QHash<QString, QString> out;
    if (!has(k))
        return out;
    const QVariantMap map = c.decodeDictionary(k);
    if (map.isEmpty() && holdsOther(k)) {
        wrong(k, "label table");
        return out;
    }
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // A single non-string value spoils the whole table, which then reads as empty after the
        // failure.
        if (it.value().typeId() != QMetaType::QString) {
            wrong(k, "label table");
            return {};
        }
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

std::vector<std::unique_ptr<DataBuffer>> Reader::buffers(const QString& k)
{
    const auto elements = c.decodeArrayElements(k);
    if (!elements) {
        // Reported only while the coder still reads fine, so an earlier failure is not reported
        // again under this key.
        if (c.ok() && holdsOther(k))
            wrong(k, "list of buffers");
        return {};
    }
    std::vector<std::shared_ptr<DataBuffer>> decoded;
    int records = 0, others = 0;
    for (const KeyedUnarchiver::Element& e : *elements) {
        using Kind = KeyedUnarchiver::ElementKind;
        // A damaged record counts as a record even though it adds no buffer, so a list of only
        // damaged records still passes.
        if (e.kind == Kind::NotMade) // a damaged record, noted as it was read
            ++records;
        if (auto buffer = std::dynamic_pointer_cast<DataBuffer>(e.object)) {
            decoded.push_back(std::move(buffer));
            ++records;
        } else if (e.kind == Kind::Object || e.kind == Kind::NotAnObject) {
            ++others;
        }
    }
    // A list without a single buffer record is no list of buffers.
    if (records == 0 && others > 0) {
        wrong(k, "list of buffers");
        return {};
    }
    for (int i = 0; i < others; ++i)
        skippedItems << ItemArchive::skippedNote(bufferKind(),
                                                 QStringLiteral("It is no record of its kind."));
    return adopt(std::move(decoded));
}

void Reader::registerBuffers()
{
    DataBuffer::registerArchiveClass(
        c, [this](const QString& why) { skippedItems << ItemArchive::skippedNote(bufferKind(), why); });
}

QString Reader::bufferKind()
{
    return QStringLiteral("A buffer");
}

bool Reader::holdsOther(const QString& k)
{
    if (!has(k))
        return false;
    // Probes each kind in turn; any probe whose two fallbacks agree, or that returns something,
    // proves a value is there.
    const double d0 = c.decodeDouble(k, 0.0), d1 = c.decodeDouble(k, 1.0);
    if (d0 == d1 || (std::isnan(d0) && std::isnan(d1)))
        return true;
    if (c.decodeBool(k, false) == c.decodeBool(k, true))
        return true;
    if (c.decodeInt64(k, 0) == c.decodeInt64(k, 1))
        return true;
    if (c.decodeString(k, QStringLiteral("\x01")) == c.decodeString(k, QStringLiteral("\x02")))
        return true;
    if (c.decodeBytes(k, QByteArray("\x01")) == c.decodeBytes(k, QByteArray("\x02")))
        return true;
    if (c.decodeColor(k) || c.decodeFont(k) || !c.decodeImage(k).isNull())
        return true;
    if (c.decodeObject<ArchivableObject>(k))
        return true;
    if (!c.decodeArray(k).isEmpty() || !c.decodeDictionary(k).isEmpty())
        return true;
    if (!c.decodeArrayOfObjects<ArchivableObject>(k).empty())
        return true;
    // A coder that failed during the probes also counts.
    return !c.ok();
}

std::vector<std::unique_ptr<DataBuffer>> Reader::adopt(std::vector<std::shared_ptr<DataBuffer>>&& decoded)
{
    // adopted_ spans every call on this reader, so a buffer already taken from another list fails
    // as well.
    auto buffers = DataBuffer::adopt(std::move(decoded), adopted_);
    if (!buffers) {
        c.failWithError(DataBuffer::listedTwiceMessage());
        return {};
    }
    return std::move(*buffers);
}

} // namespace DocumentArchive
