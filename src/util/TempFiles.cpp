/*
 * Creates a temporary file with the given suffix, named by randomTempName.
 */
#include "util/TempFiles.h"

#include "util/TextHelpers.h"

#include <QByteArray>

std::pair<std::unique_ptr<TempFile>, Outcome> makeTempFile(const QString& suffix)
{
    return TempFile::create([] { return QByteArray(randomTempName()); }, suffix, QString());
}
