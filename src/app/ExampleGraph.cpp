/*
 * Builds the example document from three data files in the examples folder. Each file is read into
 * rows of numbers and turned into a buffer. The buffers are appended to a new document, and the
 * third is moved to the second axis pair. Both pairs get fixed ranges, then the style macro is run
 * on the document, and finally the window size is set. Every failure along the way returns no
 * document, with an Outcome that says why.
 */
#include "app/ExampleGraph.h"

#include "app/Manager.h"
#include "macro/Macro.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/ResourceLocator.h"
#include "util/TextHelpers.h"

#include <QFile>
#include <QFileInfo>

namespace ExampleGraph {

QString examplesDirectory()
{
    const QString dir = ResourceLocator::resourcePath(QStringLiteral("examples"));
    // The folder counts only if it is a directory holding oscillation.dat. The other two files are
    // checked only when build reads them.
    if (dir.isEmpty() || !QFileInfo(dir).isDir()
        || !QFileInfo::exists(dir + QStringLiteral("/oscillation.dat")))
        return QString();
    return dir;
}

Outcome readRows(const QString& path, int minColumns, std::vector<std::vector<double>>& rows)
{
    rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failed(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // Each line is parsed into this fixed array, so a row keeps at most 16 numbers. The scratch
    // parts are reused from line to line.
    constexpr int capacity = 16;
    double values[capacity];
    SplitParts scratch;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(1 << 16).trimmed();
        // The line is trimmed first, so blank lines made of spaces and indented "#" lines are
        // skipped too.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int n = parseNumbersInLine(line.constData(), values, capacity, scratch);
        // With minColumns 3, the line "1 2" is dropped, while "1 2 3 4" becomes a row of four
        // values.
        if (n >= minColumns)
            rows.emplace_back(values, values + n);
    }
    return Outcome::done();
}

std::unique_ptr<DataBuffer> bufferFromRows(const VexaDocument& document,
                                           const std::vector<std::vector<double>>& rows, bool withErrors)
{
    auto b = document.makeBuffer();
    for (const auto& r : rows) {
        // A row of exactly two numbers in an error buffer is still added, without an error. Rows
        // with fewer than two numbers add nothing.
        if (withErrors && r.size() >= 3)
            b->addDoubleValueError(r[0], r[1], 0, r[2]);
        else if (r.size() >= 2)
            b->addDoubleValue(r[0], r[1]);
    }
    // The buffer is rescaled once, after all its values are in.
    b->rescale();
    return b;
}

std::pair<std::unique_ptr<VexaDocument>, Outcome> build(Manager& manager, const QString& directory)
{
    auto none = [](const QString& why) {
        return std::pair{std::unique_ptr<VexaDocument>(), Outcome::failed(why)};
    };
    if (directory.isEmpty())
        return none(QStringLiteral("the example data files (resources/examples) were not found"));
    struct Source {
        const char* file;
        int columns;
    };
    // columns is the minimum count of numbers a line needs to become a row.
    const Source sources[] = {{"oscillation.dat", 3}, {"model.dat", 2}, {"decay.dat", 3}};
    std::vector<std::vector<double>> rows[3];
    for (int i = 0; i < 3; ++i) {
        const QString path = directory + QLatin1Char('/') + QLatin1String(sources[i].file);
        // A failed read returns its own Outcome unchanged, and no document is made.
        if (Outcome read = readRows(path, sources[i].columns, rows[i]); !read.ok())
            return {nullptr, read};
        if (rows[i].empty())
            return none(QStringLiteral("%1 holds no data").arg(path));
    }

    auto doc = manager.makeDocument();
    VexaDocument& d = *doc;

    // Measured points with their y errors and the model on the bottom and
    // left axes; counts of a decay on the top and right axes.
    auto measured = bufferFromRows(d, rows[0], true);
    measured->setSource(QStringLiteral("oscillation.dat"));
    measured->setComment(QStringLiteral("measured amplitude"));
    auto model = bufferFromRows(d, rows[1], false);
    model->setSource(QStringLiteral("model.dat"));
    model->setComment(QStringLiteral("damped cosine"));
    auto decay = bufferFromRows(d, rows[2], true);
    decay->setSource(QStringLiteral("decay.dat"));
    decay->setComment(QStringLiteral("counts (top, right)"));
    std::vector<std::unique_ptr<DataBuffer>> made;
    made.push_back(std::move(measured));
    made.push_back(std::move(model));
    made.push_back(std::move(decay));
    // The ranges are the example's own, not fitted; nothing to undo.
    d.appendBuffers(std::move(made), std::nullopt, VexaDocument::Redraw::Later);
    // Buffer index 2 is decay, the third one appended. It moves to pair 2 in both directions,
    // which puts it on the top and right axes.
    d.setPair(2, Direction::X, Pair2, VexaDocument::Redraw::Later);
    d.setPair(2, Direction::Y, Pair2, VexaDocument::Redraw::Later);
    // Pair 1 runs from -0.25 to 10.25 in x and from -1.2 to 1.2 in y. Pair 2 runs from -1 to 51 in
    // x and from 1 to 3000 in y.
    d.scale(Pair1, -0.25, 10.25, -1.2, 1.2, false, false);
    d.scale(Pair2, -1, 51, 1, 3000, false, false);

    // Everything about its look is the macro's.
    const QString stylePath = directory + QStringLiteral("/example-graph.mac");
    Macro style(QStringLiteral("example-graph"), QString(), 0, MacroTypeLanguage);
    if (!style.loadFromFile(stylePath).ok())
        return none(QStringLiteral("cannot read %1").arg(stylePath));
    // The macro runs against this document, and its ERR and CMD are checked afterwards.
    style.run(manager, d);
    // A source the tokeniser could not read runs no command at all.
    if (style.ERR > 0 || style.CMD.isEmpty())
        return none(QStringLiteral("%1 stopped with an error").arg(stylePath));

    // The window opens with the graph at the size it was laid out for.
    d.winw = 800;
    d.winh = 600;
    d.resizewin = 1;
    return {std::move(doc), Outcome::done()};
}

} // namespace ExampleGraph
