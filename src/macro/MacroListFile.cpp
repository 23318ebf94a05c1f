/*
 * Turns a list of Macro objects into list-archive bytes and back, and writes or reads such a list
 * at a path. StoredListFile supplies the byte format, the file handling and the refusals, and
 * archive and unarchive are handed to it as the converters. When a decoded list holds the same
 * object more than once, each later occurrence is copied so that every entry stands alone.
 */
#include "macro/MacroListFile.h"

#include "io/StoredListFile.h"

#include <algorithm>

namespace MacroListFile {

QString fileType()
{
    return QStringLiteral("VexaMacro");
}

QString suffix()
{
    return QStringLiteral("mavexa");
}

QString defaultsKey()
{
    return QStringLiteral("Macros");
}

std::pair<std::optional<QByteArray>, Outcome> archive(const std::vector<const Macro*>& macros)
{
    // Each Macro pointer is converted to its ArchivableObject base, keeping the list order.
    std::vector<const ArchivableObject*> items(macros.begin(), macros.end());
    return StoredListFile::archive(items);
}

std::pair<std::optional<std::vector<std::shared_ptr<Macro>>>, Outcome> unarchive(const QByteArray& data)
{
    auto [decoded, outcome] = StoredListFile::unarchive<Macro>(data, &Macro::registerArchiveClass);
    if (!decoded)
        return {std::nullopt, outcome};
    // One object per entry: the list edits, runs and deletes its macros one
    // by one, and a rename must not reach a second row.
    std::vector<std::shared_ptr<Macro>> macros;
    macros.reserve(decoded->size());
    for (const std::shared_ptr<Macro>& m : *decoded) {
        const bool seen
            = std::any_of(macros.begin(), macros.end(), [&](const auto& taken) { return taken == m; });
        macros.push_back(seen ? std::make_shared<Macro>(m->name, m->src, m->shortcut, m->type) : m);
    }
    return {std::move(macros), Outcome::done()};
}

Outcome write(const QString& path, const std::vector<const Macro*>& macros)
{
    return StoredListFile::writeList(path, macros, archive);
}

std::pair<std::optional<std::vector<std::shared_ptr<Macro>>>, Outcome> read(const QString& path)
{
    return StoredListFile::readList(path, unarchive);
}

} // namespace MacroListFile
