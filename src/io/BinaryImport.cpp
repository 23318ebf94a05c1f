/*
 * Reads a binary file of fixed-size records into new data buffers. binaryImport checks the column
 * count and the file size against the record size and the size limit, and asks whether to read
 * only whole records when a partial one trails. readBuffers then pulls numbers in file order from
 * a NumberStream, which reads blocks and stops at rows times the record size. The buffers reach
 * the document only when every number was read.
 */
#include "io/BinaryImport.h"

#include "io/BinaryRecordLayout.h"
#include "model/DataBuffer.h"
#include "model/ManagerServices.h"
#include "model/Questions.h"
#include "model/VexaDocument.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

Outcome failed(const QString& message)
{
    return Outcome::failed(message, BinaryImport::alertTitle());
}

// Hands out the numbers of the file one by one, reading it in blocks, and
// never more than `total` bytes. A file that ends early (it shrank after its
// size was taken, or a read failed) ends the stream.
class NumberStream {
public:
    NumberStream(QIODevice& in, const BinaryRecordLayout& layout, qint64 total)
            : in_(in)
            , layout_(layout)
            , n_(layout.numberBytes())
            , remaining_(total)
    {
        // One block holds 8192 numbers; with 8-byte numbers that is 65536 bytes read at a time.
        block_.resize(std::size_t(n_) * blockNumbers);
    }

    bool next(double& value)
    {
        // A used-up block is refilled; a failed refill ends the stream, so the caller's read
        // fails.
        if (pos_ == filled_ && !refill())
            return false;
        value = layout_.decode(block_.data() + pos_);
        pos_ += std::size_t(n_);
        return true;
    }

private:
    static constexpr std::size_t blockNumbers = 8192;

    bool refill()
    {
        // remaining_ caps the reads at the byte total given, so bytes of a trailing partial record
        // are never read; fewer bytes left than one number ends the stream.
        const qint64 want = std::min<qint64>(qint64(block_.size()), remaining_);
        if (want < n_)
            return false;
        qint64 got = 0;
        // read may return fewer bytes than asked, so it loops; a return of zero or less (end of
        // file or error) ends the stream.
        while (got < want) {
            const qint64 r = in_.read(reinterpret_cast<char*>(block_.data()) + got, want - got);
            if (r <= 0)
                return false;
            got += r;
        }
        remaining_ -= got;
        pos_ = 0;
        filled_ = std::size_t(got);
        return true;
    }

    QIODevice& in_;
    const BinaryRecordLayout& layout_;
    const int n_;
    qint64 remaining_;
    std::vector<unsigned char> block_;
    std::size_t pos_ = 0, filled_ = 0;
};

// The buffers of the file, or false when it could not be read completely.
bool readBuffers(QIODevice& in, const BinaryRecordLayout& layout, qint64 rows, const VexaDocument& document,
                 std::vector<std::unique_ptr<DataBuffer>>& out)
{
    const int columns = layout.columns;
    NumberStream numbers(in, layout, rows * layout.recordBytes());
    // One column gives one buffer of values against their row numbers; c columns give c-1 buffers
    // sharing the first column as x, e.g. 3 columns give 2 buffers.
    const std::size_t count = columns == 1 ? 1 : std::size_t(columns - 1);
    out.clear();
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(document.makeBuffer());
        // Room for every row is taken up front; a failed allocation throws bad_alloc, which
        // binaryImport turns into its memory message.
        out.back()->X.reserve(std::size_t(rows));
        out.back()->Y.reserve(std::size_t(rows));
    }

    double v = 0;
    if (columns == 1) {
        for (qint64 r = 0; r < rows; ++r) {
            if (!numbers.next(v))
                return false;
            out[0]->addDoubleValue(double(r), v);
        }
        return true;
    }
    // Record order: each record holds its x followed by one value per further column.
    if (!layout.byColumns()) {
        for (qint64 r = 0; r < rows; ++r) {
            double x = 0;
            if (!numbers.next(x))
                return false;
            for (int c = 1; c < columns; ++c) {
                if (!numbers.next(v))
                    return false;
                out[std::size_t(c - 1)]->addDoubleValue(x, v);
            }
        }
        return true;
    }
    // Column order: the whole x column comes first and is kept, since every later column pairs
    // with it row by row.
    std::vector<double> xs(std::size_t(rows), 0.0);
    for (double& x : xs)
        if (!numbers.next(x))
            return false;
    for (int c = 1; c < columns; ++c)
        for (double x : xs) {
            if (!numbers.next(v))
                return false;
            out[std::size_t(c - 1)]->addDoubleValue(x, v);
        }
    return true;
}

} // namespace

Outcome BinaryImport::binaryImport(VexaDocument& document, const QString& path, int type, int layoutMode,
                                   bool swap, int columns, const QString& source, const QString& comment,
                                   Questions& questions)
{
    if (columns < 1)
        return failed(QStringLiteral("number ob columns should be at least 1"));
    const BinaryRecordLayout layout(type, layoutMode, swap, columns);
    const qint64 record = layout.recordBytes();

    // A missing file has no size either, and is answered like an empty one.
    const QFileInfo info(path);
    // A file that does not exist gets size 0, so it fails the next check.
    const qint64 size = info.exists() ? info.size() : 0;
    // A file shorter than one record holds no row.
    if (size < record)
        return failed(QStringLiteral("file is to small"));
    if (size > BinaryRecordLayout::maxFileSize)
        return failed(QStringLiteral("file is too large"));
    // A trailing partial record is read only if the user agrees to whole records only; declining
    // cancels the import without a message.
    if (size % record != 0 && !questions.readWholeRecordsOnly())
        return Outcome::cancelled();
    const qint64 rows = layout.rows(size);

    QFile file(path);
    std::vector<std::unique_ptr<DataBuffer>> made;
    bool complete = false;
    // A file that does not open leaves complete false and gets the same message as a failed read.
    if (file.open(QIODevice::ReadOnly)) {
        try {
            complete = readBuffers(file, layout, rows, document, made);
        } catch (const std::bad_alloc&) {
            // Partly filled buffers are dropped before the message, so nothing reaches the
            // document.
            made.clear();
            return failed(QStringLiteral("not enough memory for this file"));
        }
    }
    if (!complete)
        return failed(QStringLiteral("file can not be read"));

    // An empty source falls back to the file's path, an empty comment to "Binary Import".
    const QString src = source.isEmpty() ? path : source;
    const QString com = comment.isEmpty() ? QStringLiteral("Binary Import") : comment;
    for (auto& b : made) {
        b->setSource(src);
        b->setComment(com);
    }
    // The buffers go onto the document's M axis pair when M is set, otherwise Pair1.
    document.appendBuffers(std::move(made), AxisPair(document.M ? document.M->axis12() : int(Pair1)));
    return Outcome::done();
}
