#include "io/AsciiImport.h"

#include "io/AsciiReader.h"
#include "io/AsciiRounds.h"
#include "io/AsciiTextFile.h"
#include "io/ImportOutcome.h"
#include "model/DataBuffer.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"
#include "util/TempFiles.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

// The import in three parts, each with a header that states its contract:
// AsciiRounds makes the pass over the text and hands its lines, in order, to
// AsciiReader, the careful reader that keeps the points; AsciiDateLines
// recognises the dates at the start of the lines for it. The quick reader of
// plain lines is AsciiFastLines.

namespace {

QString quoted(const QString& path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// The number of the line of the text that starts at `offset`, counted from 1
// as an editor counts them: lines end in a line feed, CR LF or a lone CR.
// The text is read again up to there, which only an import that left lines
// out does. 0 when it cannot be read again.
size_t lineNumberAt(const QString& path, size_t offset)
{
    AsciiTextFile file;
    if (!file.open(path).ok())
        return 0;
    size_t line = 1;
    std::string_view piece;
    while (file.next(piece)) {
        const size_t start = file.pieceStart();
        const size_t n = std::min(piece.size(), offset - std::min(offset, start));
        line += countByte(piece.data(), n, '\n');
        if (countByte(piece.data(), n, '\r') > 0)
            for (size_t i = 0; i < n; ++i)
                line += piece[i] == '\r' && (i + 1 == piece.size() || piece[i + 1] != '\n');
        if (start + piece.size() >= offset)
            return line;
    }
    return 0;
}

} // namespace

ImportOutcome ASCIIImport::importFile(VexaDocument& document, const ImportOptions& options)
{
    if (options.mode != ColumnMode && options.mode != ErrorMode)
        return Outcome::empty(QStringLiteral("Unknown import mode %1").arg(options.mode));
    const QString& path = options.path;
    const auto failed = [](const QString& message) { return Outcome::failed(message, alertTitle()); };
    try {
        AsciiTextFile file;
        if (const Outcome opened = file.open(path); !opened.ok())
            return opened.titled(alertTitle());

        AsciiReader reader(options, options.source.isEmpty() ? path : options.source,
                           options.comment.isEmpty() ? QStringLiteral("Import") : options.comment,
                           document.defaults.buffer, file);
        switch (AsciiRounds(reader, options).readAll(file)) {
        case AsciiRounds::Pass::Read:
            break;
        case AsciiRounds::Pass::NotText:
            return failed(QStringLiteral("The file %1 is not a text file").arg(quoted(path)));
        case AsciiRounds::Pass::Unreadable:
            return failed(QStringLiteral("The file %1 can not be read").arg(quoted(path)));
        }

        std::vector<std::unique_ptr<DataBuffer>> made = reader.takeBuffers();
        // What was passed over goes with the outcome, also when nothing was
        // read: it may well say why.
        ImportOutcome told;
        told.name = QFileInfo(path).fileName();
        const AsciiReader::LeftOut leftOut = reader.leftOut();
        if (leftOut.lines > 0)
            told.leftOut = {leftOut.lines, lineNumberAt(path, leftOut.first), leftOut.reasons};
        // Only lines that gave something tell of the separator.
        if (!options.separator.isEmpty() && !reader.sawSeveralValues()
            && (!made.empty() || leftOut.lines > 0))
            told.unseenSeparator = options.separator;
        const auto tell = [&told](Outcome outcome) {
            ImportOutcome o(std::move(outcome));
            o.leftOut = told.leftOut;
            o.unseenSeparator = told.unseenSeparator;
            o.name = told.name;
            return o;
        };
        if (made.empty())
            return tell(Outcome::empty(QStringLiteral("No numbers were found in %1").arg(quoted(path))));

        for (auto& b : made) {
            if (reader.knownExtents(0))
                b->rescale(*reader.knownExtents(0), *reader.knownExtents(1));
            else
                b->rescale();
        }
        // The time axis comes with the buffers' one replot.
        if (reader.sawDate())
            document.setAxis(AxisX1, &AxisSettings::axismode, int(AxisTime), VexaDocument::Redraw::Later);
        ManagerServices* manager = document.M ? document.M : &ManagerServices::idle();
        document.appendBuffers(std::move(made), AxisPair(manager->axis12()));
        return tell(Outcome::done());
    } catch (const std::bad_alloc&) {
        return failed(QStringLiteral("The file %1 is too large to import").arg(quoted(path)));
    }
}

ImportOutcome ASCIIImport::importText(VexaDocument& document, const QString& text, ImportOptions options)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.contains('\0'))
        return Outcome::empty(QStringLiteral("The text is not plain text"));
    auto [file, made] = makeTempFile(QStringLiteral(".tmp"));
    if (!file || !file->write(bytes) || !file->close())
        return Outcome::failed(
            QStringLiteral("The text could not be stored for the import: %1")
                .arg(made.message().isEmpty() ? QStringLiteral("write error") : made.message()),
            alertTitle());
    options.path = file->path();
    ImportOutcome outcome = importFile(document, options);
    outcome.name.clear(); // the temporary file is no name of the user's
    return outcome;
}
