/*
 * Holds Expression's variable table, its parse and compile step, and its evaluation entry points.
 * parse() prepares the text, compiles it through ExpressionCompiler into program_ and records
 * errors for outcome(). resultValue() and evaluateColumns() then run program_ against value_, and
 * finishEvaluation() keeps failed_, message_ and lastResult_ in step. Variables live in parallel
 * name_ and value_ slots that only grow. evaluateColumns() runs either point by point or in blocks
 * of points spread over threads.
 */
#include "expression/Expression.h"

#include "expression/ExpressionCompiler.h"
#include "platform/ParallelRanges.h"
#include "platform/VectorState.h"

#include <cstring>
#include <vector>

namespace {

const char kNonAscii[] = "non-ASCII character";

} // namespace

QString Expression::errortext() const
{
    return QString::fromStdString(message_);
}

Outcome Expression::outcome() const
{
    // There is nothing to present after a good parse, or when errors are switched off.
    if (!parseFailed_ || !showerror_)
        return Outcome::done();
    if (!showalert_)
        return Outcome::empty(err_);
    return Outcome::failed(QStringLiteral("%1\nin %2").arg(QString::fromStdString(message_), typed_),
                           QStringLiteral("Expression Error"));
}

Expression::Expression()
{
    name_.reserve(MaxVariables);
}

void Expression::setNoError()
{
    showerror_ = false;
}

void Expression::setNoAlert()
{
    showalert_ = false;
}

Expression& Expression::setVar(const char* name, double value)
{
    if (!name)
        return *this;
    // An existing name gets its value replaced in place; a new one is appended at the next slot,
    // so earlier slots keep their index. Once 256 names exist, new ones are dropped without
    // notice.
    const int s = slot(name);
    if (s >= 0) {
        value_[static_cast<size_t>(s)] = value;
    } else if (count() < MaxVariables) {
        // The new slot is name_.size(), the index the name about to be added will take.
        value_[name_.size()] = value;
        name_.emplace_back(name);
    }
    return *this;
}

Expression& Expression::setVars(const QHash<QString, double>& variables)
{
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
        setVar(it.key().toUtf8().constData(), it.value());
    return *this;
}

Expression& Expression::setGlobalVars(const QList<double>& values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Element i becomes the variable r<i>: the third element is r2.
        std::string name = "r";
        name += std::to_string(i);
        setVar(name.c_str(), values[i]);
    }
    return *this;
}

int Expression::slot(const char* name) const
{
    if (!name)
        return -1;
    // A linear search over at most 256 names, which is why callers look a slot up once and keep
    // it.
    for (size_t i = 0; i < name_.size(); ++i)
        if (std::strcmp(name_[i].c_str(), name) == 0)
            return static_cast<int>(i);
    return -1;
}

const char* Expression::name(int slot) const
{
    return slot >= 0 && slot < count() ? name_[static_cast<size_t>(slot)].c_str() : nullptr;
}

double Expression::value(int slot) const
{
    return slot >= 0 && slot < count() ? value_[static_cast<size_t>(slot)] : 0.0;
}

bool Expression::parse(const QString& text)
{
    err_.clear();
    typed_.clear();
    parseFailed_ = false;
    QString prepared = text;
    // Commas become points first, so "1,5" reads as 1.5; then "2**3" becomes "2^3".
    prepared.replace(QLatin1Char(','), QLatin1Char('.'));
    prepared.replace(QLatin1String("**"), QLatin1String("^"));

    bool ascii = true;
    for (QChar c : prepared) {
        // Any code unit above 0x7f makes the text non-ASCII.
        if (c.unicode() > 0x7f) {
            ascii = false;
            break;
        }
    }

    bool ok;
    std::string message;
    if (ascii) {
        expr_ = prepared.toLatin1().toStdString();
        // The compiler is given the text with a line end appended.
        expr_ += '\n';
        hasExpr_ = true;
        ExpressionCompiler compiler(name_, value_.data(), lastResult_, &program_);
        ok = compiler.run(expr_);
        failed_ = !ok;
        if (!ok) {
            message = compiler.message();
            message_ = message;
        }
    } else {
        // Such a text has no ASCII form to scan. It fails here and in every
        // later evaluation with a message rather than evaluating to nothing.
        expr_.clear();
        hasExpr_ = false;
        program_.clear();
        program_.emitFail(kNonAscii);
        program_.finish();
        // Running the failing program once sets failed_ and message_ the way any failed evaluation
        // would.
        finishEvaluation(program_.run(value_.data(), name_.size(), lastResult_));
        message = kNonAscii;
        ok = false;
    }
    if (ok)
        return true;

    parseFailed_ = true;
    // err_ and typed_ are filled only while errors are shown, so under setNoError() err() stays
    // empty.
    if (showerror_) {
        typed_ = text;
        err_ = QStringLiteral("%1 in %2").arg(QString::fromStdString(message), text);
    }
    return false;
}

double Expression::finishEvaluation(const std::string* message)
{
    // A null message means success; lastResult_ is returned either way, so after an error the
    // value is the last completed one.
    failed_ = message != nullptr;
    if (message)
        message_ = *message;
    return lastResult_;
}

double Expression::resultValue()
{
    if (program_.empty()) {
        // Nothing parsed yet: the empty input is not a line.
        failed_ = true;
        message_ = "syntax error";
        return lastResult_;
    }
    // Names defined after the parse are resolved here, so a later setVar is still found.
    if (program_.needsResolve(name_.size()))
        program_.resolve(name_);
    // Callers evaluate between drawing calls (per-point symbol sizes), so the
    // state is cleared per evaluation, not once per column.
    VectorState::clearUpper();
    return finishEvaluation(program_.run(value_.data(), name_.size(), lastResult_));
}

double Expression::resultValueReparsed()
{
    // With no text kept, as after a non-ASCII text, the compiled program is itself the reference.
    if (!hasExpr_) {
        if (program_.empty()) {
            failed_ = true;
            message_ = "syntax error";
            return lastResult_;
        }
        return finishEvaluation(program_.run(value_.data(), name_.size(), lastResult_));
    }
    ExpressionCompiler compiler(name_, value_.data(), lastResult_, nullptr);
    const bool ok = compiler.run(expr_);
    // The compiler's message, if any, becomes this object's error.
    return finishEvaluation(ok ? nullptr : &compiler.message());
}

void Expression::evaluateColumns(std::span<const Column> columns, std::size_t n, double* out)
{
    // With zero points nothing runs, and lastResult_ and failed_ keep their values.
    if (n == 0)
        return;
    if (!program_.empty() && program_.needsResolve(name_.size()))
        program_.resolve(name_);
    auto setPoint = [&](std::size_t i) {
        for (const Column& c : columns)
            setValue(c.slot, c.values ? c.values[i] : static_cast<double>(i));
    };
    const bool blockable = program_.blockable();
    // Results written over a column: a block reads its inputs before it
    // writes a text of one line; other texts read columns after writing
    // (a later line, the document) and get a separate result.
    bool overwrites = false;
    for (const Column& c : columns)
        overwrites = overwrites || (c.values && c.values == out);
    // When out is one of the columns, the results go to a separate buffer through a recursive call
    // and are copied back, unless the text is blockable and one line long.
    if (overwrites && !(blockable && program_.lineCount() == 1)) {
        std::vector<double> separate(n);
        evaluateColumns(columns, n, separate.data());
        std::memcpy(out, separate.data(), n * sizeof(double));
        return;
    }
    if (!blockable) {
        for (std::size_t i = 0; i < n; ++i) {
            setPoint(i);
            // Points run in order, so random draws and document reads come in the same sequence as
            // calling setValue and resultValue by hand.
            out[i] = resultValue();
        }
        return;
    }

    bool indexed = false;
    for (const Column& c : columns)
        indexed = indexed || !c.values;
    constexpr std::size_t B = ExpressionProgram::BlockSize;
    // Ceiling division: for B points per block, n = 2B + 2 points give 3 blocks, the last holding
    // 2 points.
    const std::size_t blocks = (n + B - 1) / B;
    // The slots take the last point's values now, while a column written
    // over still holds them; the blocks read the columns, not the slots.
    setPoint(n - 1);
    const double* const values = value_.data();
    VectorState::clearUpper();
    // A thread is worth starting for some tens of thousands of points.
    ParallelRanges::run(blocks, 64, [&](std::size_t first, std::size_t last) {
        VectorState::clearUpper();
        // Each worker has its own scratch, index buffer and pointer table; threads share only the
        // slot values and write to separate parts of out.
        ExpressionProgram::BlockScratch scratch = program_.blockScratch();
        std::vector<double> index(indexed ? B : 0);
        std::array<const double*, MaxVariables> at{};
        for (std::size_t b = first; b < last; ++b) {
            const std::size_t start = b * B;
            const std::size_t len = std::min(B, n - start);
            for (const Column& c : columns) {
                // Columns naming an undefined slot are skipped.
                if (c.slot < 0 || c.slot >= count())
                    continue;
                if (c.values) {
                    at[static_cast<std::size_t>(c.slot)] = c.values + start;
                } else {
                    for (std::size_t j = 0; j < len; ++j)
                        index[j] = static_cast<double>(start + j);
                    at[static_cast<std::size_t>(c.slot)] = index.data();
                }
            }
            // Each column's slot points into its data at this block's start, and results are
            // written from out + start for len points.
            program_.runBlock(values, at.data(), len, scratch, out + start);
        }
    });
    // lastResult_ takes the last point's value, as point-by-point evaluation would leave it.
    lastResult_ = out[n - 1];
    failed_ = false;
}
