#pragma once

// Lists of stored MySQL queries: the "MySQLQueries" entry of the user
// defaults and exported query-list files (".myvexa"), both a list archive of
// MySQLQuery records (see StoredListFile).

#include "io/MySQLQuery.h"

#include "platform/Outcome.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace QueryListFile {

QString fileType(); // "VexaMySQL": the document type of a query-list file
QString suffix(); // "myvexa"
QString defaultsKey(); // "MySQLQueries"

// The bytes, or nothing and why (StoredListFile::archive).
std::pair<std::optional<QByteArray>, Outcome> archive(const std::vector<MySQLQuery>& queries);
// Every query of the archive as a new, independent query (a query the
// archive lists twice becomes two). Refused as StoredListFile::unarchive
// refuses.
std::pair<std::optional<std::vector<MySQLQuery>>, Outcome> unarchive(const QByteArray& data);

// Owner-only, atomic (StoredListFile::write).
Outcome write(const QString& path, const std::vector<MySQLQuery>& queries);
std::pair<std::optional<std::vector<MySQLQuery>>, Outcome> read(const QString& path);

} // namespace QueryListFile
