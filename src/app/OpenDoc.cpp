/*
 * Opens a list file and merges its items into the query list or the macro list the manager holds.
 * typeForPath turns a path's suffix into a type name. readFromFile reads the bytes through
 * StoredListFile and hands them to loadDataRepresentation, which picks the list by type. Any
 * failure along the way ends in one File Open Error alert. fileName_ is set for the read and
 * cleared after a merge and after a failure alike.
 */
#include "app/OpenDoc.h"

#include "app/Manager.h"
#include "app/QueryEditor.h"
#include "io/QueryListFile.h"
#include "io/StoredListFile.h"
#include "platform/Alert.h"

#include <QFileInfo>

namespace {

QString macroListSuffix()
{
    return QStringLiteral("mavexa");
}

} // namespace

QString OpenDoc::queryListType()
{
    return QueryListFile::fileType();
}

QString OpenDoc::macroListType()
{
    return QStringLiteral("VexaMacro");
}

QString OpenDoc::typeForPath(const QString& path)
{
    // suffix() is the text after the last dot, so for "data.old.mavexa" only the last part is
    // compared.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QueryListFile::suffix(), Qt::CaseInsensitive) == 0)
        return QueryListFile::fileType();
    if (suffix.compare(macroListSuffix(), Qt::CaseInsensitive) == 0)
        return macroListType();
    return QString();
}

Outcome OpenDoc::loadDataRepresentation(const QByteArray& data, const QString& type)
{
    if (type.compare(QueryListFile::fileType(), Qt::CaseInsensitive) == 0) {
        // A load that yields no list returns the unarchive outcome before the query editor is
        // touched.
        auto [loaded, outcome] = QueryListFile::unarchive(data);
        if (!loaded)
            return outcome;
        manager_.queryEditor()->merge(std::move(*loaded));
    } else if (type.compare(macroListType(), Qt::CaseInsensitive) == 0) {
        if (Outcome merged = manager_.mergeMacroList(data); !merged.ok())
            return merged;
    } else {
        return Outcome::failed(QStringLiteral("Files of the type %1 are no lists.").arg(type));
    }
    fileName_.clear();
    return Outcome::done();
}

bool OpenDoc::readFromFile(const QString& path)
{
    return readFromFile(path, typeForPath(path));
}

bool OpenDoc::readFromFile(const QString& path, const QString& type)
{
    fileName_ = path;
    QString why;
    // An empty type means the suffix matched neither list; no read is tried, and the message names
    // both accepted suffixes.
    if (type.isEmpty()) {
        why = QStringLiteral("%1 is neither a query list (.%2) nor a macro list (.%3).")
                  .arg(path, QueryListFile::suffix(), macroListSuffix());
    } else if (auto [bytes, file] = StoredListFile::read(path); !bytes) {
        why = file.message();
    } else {
        const Outcome loaded = loadDataRepresentation(*bytes, type);
        if (loaded.ok())
            return true;
        why = QStringLiteral("%1 could not be opened: %2").arg(path, loaded.message());
    }
    // All three failure branches meet here, so each shows exactly one alert and leaves fileName_
    // empty.
    Alert::run(QStringLiteral("File Open Error"), why, {QStringLiteral("Ok")});
    fileName_.clear();
    return false;
}

bool OpenDoc::open(Manager& manager, const QString& path)
{
    // The document lives only for this read, so nothing holds its fileName_ after the return.
    OpenDoc document(manager);
    return document.readFromFile(path);
}
