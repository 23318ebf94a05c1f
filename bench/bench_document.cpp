// Saving and opening documents of one large buffer (x and y columns), in the
// binary form the program writes and, for comparison, in the XML form of
// earlier versions. Bytes per second count the doubles the document keeps.
// A save is the whole of a safe one, as the user's: a temporary file beside
// the target, written, synced, renamed over the previous save.

#include "io/DocumentArchive.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/KeyedArchiver.h"
#include "view/VexaView.h"

#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;

BenchHooks hooks([] { g_dir = std::make_unique<QTemporaryDir>(); }, [] { g_dir.reset(); });

QString pathFor(const char* name, long points)
{
    return g_dir->filePath(QStringLiteral("%1-%2.vexa").arg(QLatin1String(name)).arg(points));
}

std::unique_ptr<VexaDocument> documentOf(long points)
{
    auto d = std::make_unique<VexaDocument>();
    auto b = std::make_unique<DataBuffer>();
    std::vector<double> x(static_cast<std::size_t>(points)), y(static_cast<std::size_t>(points));
    for (long i = 0; i < points; ++i) {
        x[std::size_t(i)] = double(i) * 1e-3;
        y[std::size_t(i)] = double((i * 7919) % 10007) / 3.0;
    }
    b->X = std::move(x);
    b->Y = std::move(y);
    b->rescale();
    d->DB.push_back(std::move(b));
    return d;
}

void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

void BM_DocumentSave(benchmark::State& state)
{
    const long points = long(state.range(0));
    const auto d = documentOf(points);
    const QString path = pathFor("save", points);
    for (auto _ : state) {
        const Outcome written = DocumentArchive::writeToFile(*d, path);
        if (!written.ok())
            fail(written.message());
    }
    state.SetBytesProcessed(state.iterations() * points * 16);
}

void openOnce(const QString& path, long points)
{
    VexaDocument d;
    DocumentArchive::SubviewViews views;
    const Outcome read = DocumentArchive::readFromFile(d, path, views);
    if (!read.ok() || d.DB.size() != 1 || d.DB[0]->nop() != points)
        fail(read.message());
}

// The file is read once before the timing: a save writes around the page
// cache, and the rows time the reading of the archive, not of the disk
// (a long open runs only once).
void openEach(benchmark::State& state, const QString& path, long points)
{
    openOnce(path, points);
    for (auto _ : state)
        openOnce(path, points);
    state.SetBytesProcessed(state.iterations() * points * 16);
}

void BM_DocumentOpen(benchmark::State& state)
{
    const long points = long(state.range(0));
    const QString path = pathFor("open", points);
    if (!DocumentArchive::writeToFile(*documentOf(points), path).ok())
        fail(QStringLiteral("cannot write %1").arg(path));
    openEach(state, path, points);
}

// A file of an earlier version: one XML property list, columns in base64.
void BM_DocumentOpenXml(benchmark::State& state)
{
    const long points = long(state.range(0));
    const QString path = pathFor("xml", points);
    {
        KeyedArchiver coder;
        DocumentArchive::saveToCoder(*documentOf(points), coder);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(coder.encodedData()) < 0)
            fail(QStringLiteral("cannot write %1").arg(path));
    }
    openEach(state, path, points);
}

} // namespace

BENCHMARK(BM_DocumentSave)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentOpen)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentOpenXml)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
