#pragma once

// Temporary files of the program: <temp dir>/vexa2_<12 random letters and
// digits><suffix>, created exclusively with mode 0600 and removed with the
// object.

#include "platform/TempFile.h"

#include <QString>

#include <memory>
#include <utility>

// Null on failure, with a failure that says why (TempFile::create).
std::pair<std::unique_ptr<TempFile>, Outcome> makeTempFile(const QString& suffix = QStringLiteral(".tmp"));
