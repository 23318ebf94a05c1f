/*
 * Converts lists of stored MySQL queries to and from the list archive format, and reads and writes
 * them as files. Archiving, file access and error handling are handed to StoredListFile.
 */
#include "io/QueryListFile.h"

#include "io/StoredListFile.h"

namespace QueryListFile {

QString fileType()
{
    return QStringLiteral("VexaMySQL");
}

QString suffix()
{
    return QStringLiteral("myvexa");
}

QString defaultsKey()
{
    return QStringLiteral("MySQLQueries");
}

std::pair<std::optional<QByteArray>, Outcome> archive(const std::vector<MySQLQuery>& queries)
{
    std::vector<const ArchivableObject*> items;
    items.reserve(queries.size());
    // The archive holds pointers into queries, so queries must outlive the call.
    for (const MySQLQuery& q : queries)
        items.push_back(&q);
    return StoredListFile::archive(items);
}

std::pair<std::optional<std::vector<MySQLQuery>>, Outcome> unarchive(const QByteArray& data)
{
    auto [decoded, outcome] = StoredListFile::unarchive<MySQLQuery>(data, &MySQLQuery::registerArchiveClass);
    if (!decoded)
        return {std::nullopt, outcome};
    std::vector<MySQLQuery> queries;
    queries.reserve(decoded->size());
    // The result holds copies that stay valid after the decoded objects go out of scope here.
    for (const auto& q : *decoded)
        queries.push_back(*q);
    // A successful unarchive's outcome is replaced by a plain done.
    return {std::move(queries), Outcome::done()};
}

Outcome write(const QString& path, const std::vector<MySQLQuery>& queries)
{
    return StoredListFile::writeList(path, queries, archive);
}

std::pair<std::optional<std::vector<MySQLQuery>>, Outcome> read(const QString& path)
{
    return StoredListFile::readList(path, unarchive);
}

} // namespace QueryListFile
