#include "expression/ExpressionProgram.h"

#include "platform/CpuFeatures.h"

#include "expression/ExpressionMath.h"
#include "expression/ExpressionVectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ExpressionMath;

double ExpressionProgram::unary(Op op, double x)
{
    switch (op) {
    case Op::Neg:
        return -x;
    case Op::Int:
        return intPart(x);
    case Op::Frac:
        return fracPart(x);
    case Op::Abs:
        return std::fabs(x);
    case Op::Rad:
        return rad(x);
    case Op::Deg:
        return deg(x);
    case Op::Rnd:
        return rnd(x);
    default:
        return 0.0;
    }
}

double ExpressionProgram::binary(Op op, double a, double b)
{
    switch (op) {
    case Op::Add:
        return a + b;
    case Op::Sub:
        return a - b;
    case Op::Mul:
        return a * b;
    case Op::Div:
        return a / b;
    case Op::Mod:
        return std::fmod(a, b);
    case Op::Pow:
        return power(a, b);
    default:
        return 0.0;
    }
}

double ExpressionProgram::call2(Op op, double a, double b)
{
    switch (op) {
    case Op::Jn:
        return besselJn(a, b);
    case Op::Yn:
        return besselYn(a, b);
    case Op::Round:
        return roundTo(a, b);
    default:
        return 0.0;
    }
}

double ExpressionProgram::call4(Op op, double a, double b, double c, double d)
{
    switch (op) {
    case Op::Gau:
        return gau(a, b, c, d);
    case Op::Lor:
        return lor(a, b, c, d);
    default:
        return 0.0;
    }
}

void ExpressionProgram::clear()
{
    code_.clear();
    names_.clear();
    failMessage_.clear();
    stack_.clear();
    depth_ = 0;
    maxDepth_ = 0;
    unresolvedLeft_ = 0;
    resolvedAt_ = 0;
}

void ExpressionProgram::push(Instr i, int depthChange)
{
    code_.push_back(i);
    depth_ += depthChange;
    if (depth_ > maxDepth_)
        maxDepth_ = depth_;
}

// Where the last complete operand begins: the shortest tail of the code
// that leaves exactly one more value on the stack.
size_t ExpressionProgram::lastOperandStart() const
{
    int pushed = 0;
    for (size_t i = code_.size(); i-- > 0;) {
        switch (code_[i].op) {
        case Op::Const:
        case Op::Load:
        case Op::Unresolved:
        case Op::Doc0:
            ++pushed;
            break;
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Mod:
        case Op::Pow:
        case Op::Jn:
        case Op::Yn:
        case Op::Round:
        case Op::Doc2:
        case Op::Line:
            --pushed;
            break;
        case Op::Gau:
        case Op::Lor:
            pushed -= 3;
            break;
        default:
            break;
        }
        if (pushed == 1)
            return i;
    }
    return 0;
}

bool ExpressionProgram::lastIsConst(size_t n) const
{
    // A constant is always a whole operand (every longer operand ends with an
    // operation), so n trailing constants are exactly the last n operands.
    if (code_.size() < n)
        return false;
    for (size_t i = code_.size() - n; i < code_.size(); ++i)
        if (code_[i].op != Op::Const)
            return false;
    return true;
}

void ExpressionProgram::emitConst(double k)
{
    push({Op::Const, {}, 0, k, nullptr, nullptr}, +1);
}

void ExpressionProgram::emitLoad(int slot)
{
    push({Op::Load, {}, slot, 0.0, nullptr, nullptr}, +1);
}

void ExpressionProgram::emitUnresolved(const std::string& name)
{
    names_.push_back({name, "Undefined variable: " + name});
    ++unresolvedLeft_;
    push({Op::Unresolved, {}, static_cast<int32_t>(names_.size() - 1), 0.0, nullptr, nullptr}, +1);
}

void ExpressionProgram::emitUnary(Op op)
{
    if (op != Op::Rnd && lastIsConst(1)) {
        code_.back().k = unary(op, code_.back().k);
        return;
    }
    push({op, {}, 0, 0.0, nullptr, nullptr}, 0);
}

void ExpressionProgram::emitCall1(MathFunction f, BlockFunction block)
{
    if (lastIsConst(1)) {
        code_.back().k = f(code_.back().k);
        return;
    }
    push({Op::Call1, {}, 0, 0.0, f, block}, 0);
}

void ExpressionProgram::emitBinary(Op op)
{
    if (lastIsConst(2)) {
        const double b = code_.back().k;
        code_.pop_back();
        code_.back().k = binary(op, code_.back().k, b);
        --depth_;
        return;
    }
    if (lastIsConst(1)) {
        // The right operand is a constant: fold it into the operation.
        Instr& last = code_.back();
        switch (op) {
        case Op::Add:
            last.op = Op::AddK;
            break;
        case Op::Sub:
            last.op = Op::SubK;
            break;
        case Op::Mul:
        case Op::Div:
            last.op = op == Op::Mul ? Op::MulK : Op::DivK;
            // (-a) * k and (-a) / k are a * -k and a / -k, bit for bit
            // (but for the sign of a NaN): one operation less per point.
            if (code_.size() >= 2 && code_[code_.size() - 2].op == Op::Neg) {
                last.k = -last.k;
                code_.erase(code_.end() - 2);
            }
            break;
        case Op::Mod:
            last.op = Op::ModK;
            break;
        case Op::Pow:
            last.op = Op::PowK;
            break;
        default:
            break;
        }
        --depth_;
        return;
    }
    if (op == Op::Pow) {
        // A constant base (e^x, 2^x): the operation holds it, and the
        // whole-block form may take a faster road for it.
        const size_t right = lastOperandStart();
        if (right > 0 && code_[right - 1].op == Op::Const) {
            const double base = code_[right - 1].k;
            code_.erase(code_.begin() + static_cast<std::ptrdiff_t>(right - 1));
            push({Op::KPow, {}, 0, base, nullptr, nullptr}, -1);
            return;
        }
    }
    push({op, {}, 0, 0.0, nullptr, nullptr}, -1);
}

void ExpressionProgram::emitCall2(Op op)
{
    if (lastIsConst(2)) {
        const double b = code_.back().k;
        code_.pop_back();
        code_.back().k = call2(op, code_.back().k, b);
        --depth_;
        return;
    }
    push({op, {}, 0, 0.0, nullptr, nullptr}, -1);
}

void ExpressionProgram::emitCall4(Op op)
{
    if (lastIsConst(4)) {
        const size_t n = code_.size();
        const double v = call4(op, code_[n - 4].k, code_[n - 3].k, code_[n - 2].k, code_[n - 1].k);
        code_.resize(n - 3);
        code_.back().k = v;
        depth_ -= 3;
        return;
    }
    push({op, {}, 0, 0.0, nullptr, nullptr}, -3);
}

void ExpressionProgram::emitDoc(DocFunction which, int arity)
{
    // Document reads are never folded: the document changes between runs.
    switch (arity) {
    case 0:
        push({Op::Doc0, which, 0, 0.0, nullptr, nullptr}, +1);
        break;
    case 1:
        push({Op::Doc1, which, 0, 0.0, nullptr, nullptr}, 0);
        break;
    default:
        push({Op::Doc2, which, 0, 0.0, nullptr, nullptr}, -1);
        break;
    }
}

void ExpressionProgram::emitLine()
{
    push({Op::Line, {}, 0, 0.0, nullptr, nullptr}, -1);
}

void ExpressionProgram::emitFail(const std::string& message)
{
    failMessage_ = message;
    push({Op::Fail, {}, 0, 0.0, nullptr, nullptr}, 0);
}

void ExpressionProgram::finish()
{
    if (code_.empty() || code_.back().op != Op::Fail)
        push({Op::End, {}, 0, 0.0, nullptr, nullptr}, 0);
    // With the top of the stack held in a register, memory holds at most
    // maxDepth_ entries (the bottom one a placeholder).
    stack_.assign(static_cast<size_t>(maxDepth_) + 1, 0.0);
}

bool ExpressionProgram::drawsRandom() const
{
    return std::any_of(code_.begin(), code_.end(), [](const Instr& i) { return i.op == Op::Rnd; });
}

bool ExpressionProgram::hasFail() const
{
    return std::any_of(code_.begin(), code_.end(), [](const Instr& i) { return i.op == Op::Fail; });
}

std::vector<int> ExpressionProgram::loadedSlots() const
{
    std::vector<int> slots;
    for (const Instr& i : code_)
        if (i.op == Op::Load && std::find(slots.begin(), slots.end(), i.a) == slots.end())
            slots.push_back(i.a);
    return slots;
}

void ExpressionProgram::resolve(const std::vector<std::string>& names)
{
    for (Instr& i : code_) {
        if (i.op != Op::Unresolved)
            continue;
        const std::string& wanted = names_[static_cast<size_t>(i.a)].name;
        for (size_t slot = 0; slot < names.size(); ++slot) {
            if (names[slot] == wanted) {
                i.op = Op::Load;
                i.a = static_cast<int32_t>(slot);
                --unresolvedLeft_;
                break;
            }
        }
    }
    resolvedAt_ = names.size();
}

const std::string* ExpressionProgram::run(const double* values, size_t variableCount, double& lastResult)
{
    double acc = 0.0;
    double* sp = stack_.data();
    int lastError = -1;
    for (const Instr* ip = code_.data();; ++ip) {
        switch (ip->op) {
        case Op::Const:
            *sp++ = acc;
            acc = ip->k;
            break;
        case Op::Load:
            *sp++ = acc;
            acc = values[ip->a];
            break;
        case Op::Unresolved:
            // An undefined name stands for slot 0 and fails the evaluation.
            *sp++ = acc;
            acc = variableCount ? values[0] : 0.0;
            lastError = ip->a;
            break;
        case Op::Neg:
            acc = -acc;
            break;
        case Op::Add:
            acc = *--sp + acc;
            break;
        case Op::Sub:
            acc = *--sp - acc;
            break;
        case Op::Mul:
            acc = *--sp * acc;
            break;
        case Op::Div:
            acc = *--sp / acc;
            break;
        case Op::Mod:
            acc = std::fmod(*--sp, acc);
            break;
        case Op::Pow:
            acc = power(*--sp, acc);
            break;
        case Op::AddK:
            acc = acc + ip->k;
            break;
        case Op::SubK:
            acc = acc - ip->k;
            break;
        case Op::MulK:
            acc = acc * ip->k;
            break;
        case Op::DivK:
            acc = acc / ip->k;
            break;
        case Op::ModK:
            acc = std::fmod(acc, ip->k);
            break;
        case Op::PowK:
            acc = power(acc, ip->k);
            break;
        case Op::KPow:
            acc = power(ip->k, acc);
            break;
        case Op::Call1:
            acc = ip->f(acc);
            break;
        case Op::Int:
            acc = intPart(acc);
            break;
        case Op::Frac:
            acc = fracPart(acc);
            break;
        case Op::Abs:
            acc = std::fabs(acc);
            break;
        case Op::Rad:
            acc = rad(acc);
            break;
        case Op::Deg:
            acc = deg(acc);
            break;
        case Op::Rnd:
            acc = rnd(acc);
            break;
        case Op::Jn:
            acc = besselJn(*--sp, acc);
            break;
        case Op::Yn:
            acc = besselYn(*--sp, acc);
            break;
        case Op::Round:
            acc = roundTo(*--sp, acc);
            break;
        case Op::Gau:
            sp -= 3;
            acc = gau(sp[0], sp[1], sp[2], acc);
            break;
        case Op::Lor:
            sp -= 3;
            acc = lor(sp[0], sp[1], sp[2], acc);
            break;
        case Op::Doc0:
            *sp++ = acc;
            acc = ExpressionDocumentFunctions::call(ip->doc, 0.0, 0.0);
            break;
        case Op::Doc1:
            acc = ExpressionDocumentFunctions::call(ip->doc, acc, 0.0);
            break;
        case Op::Doc2:
            acc = ExpressionDocumentFunctions::call(ip->doc, *--sp, acc);
            break;
        case Op::Line:
            lastResult = acc;
            acc = *--sp;
            break;
        case Op::Fail:
            return &failMessage_;
        case Op::End:
            return lastError >= 0 ? &names_[static_cast<size_t>(lastError)].message : nullptr;
        }
    }
}

int ExpressionProgram::lineCount() const
{
    int lines = 0;
    for (const Instr& i : code_)
        lines += i.op == Op::Line;
    return lines;
}

bool ExpressionProgram::blockable() const
{
    if (code_.empty())
        return false;
    for (const Instr& i : code_) {
        switch (i.op) {
        case Op::Unresolved:
        case Op::Rnd:
        case Op::Doc0:
        case Op::Doc1:
        case Op::Doc2:
        case Op::Fail:
            return false;
        default:
            break;
        }
    }
    return true;
}

ExpressionProgram::BlockScratch ExpressionProgram::blockScratch() const
{
    const std::size_t entries = static_cast<std::size_t>(maxDepth_) + 2;
    return {std::vector<double>(entries * BlockSize), std::vector<const double*>(entries)};
}

// The loops of the block operations, built for the baseline and for AVX2
// (see CpuFeatures::runWidest): wider, with the same operations in the same
// order.
struct ExpressionProgram::BlockLoops {
    class Stack;
    static VEXA_ALWAYS_INLINE void run(const Instr* code, const double* values, const double* const* columns,
                                       std::size_t n, BlockScratch& scratch, double* out);
};

// The stack of ExpressionProgram::run(), one block of values per entry.
// Entry `top` is the accumulator. An entry's values lie where operands[entry]
// points: its own block once an operation has written them, or a column a
// load left in place. Operations read their operands where they lie and
// write the entry they leave, the lowest one they used; the operation that
// ends a line writes the output itself (every input it reads at point i it
// reads before writing out[i]). Every member is inlined into the build of
// run() that calls it.
class ExpressionProgram::BlockLoops::Stack {
public:
    VEXA_ALWAYS_INLINE Stack(BlockScratch& scratch, std::size_t n, double* out)
            : blocks_(scratch.values.data())
            , at_(scratch.operands.data())
            , n_(n)
            , out_(out)
    {
    }

    // Looks at the instruction about to run: its operands and where it
    // writes.
    VEXA_ALWAYS_INLINE void enter(const Instr* ip)
    {
        acc = at_[top_];
        below = top_ > 0 ? at_[top_ - 1] : nullptr;
        endsLine_ = ip->op != Op::End && ip[1].op == Op::Line;
        accOut_ = endsLine_ ? out_ : blocks_ + top_ * B;
        belowOut_ = top_ == 0 ? nullptr : endsLine_ ? out_ : blocks_ + (top_ - 1) * B;
    }

    VEXA_ALWAYS_INLINE void pushConstant(double k)
    {
        double* const entry = blocks_ + ++top_ * B;
        std::fill(entry, entry + n_, k);
        at_[top_] = entry;
    }
    // A variable's column where it lies, or its one value in every point.
    VEXA_ALWAYS_INLINE void load(const double* column, double value)
    {
        ++top_;
        if (column) {
            at_[top_] = column;
            return;
        }
        double* const entry = blocks_ + top_ * B;
        std::fill(entry, entry + n_, value);
        at_[top_] = entry;
    }

    // One operation over the block: on the accumulator, or with the entry
    // below it as the left operand, the result left there.
    template <class F> VEXA_ALWAYS_INLINE void map(F f)
    {
        for (std::size_t i = 0; i < n_; ++i)
            accOut_[i] = f(acc[i]);
        at_[top_] = accOut_;
    }
    template <class F> VEXA_ALWAYS_INLINE void fold(F f)
    {
        for (std::size_t i = 0; i < n_; ++i)
            belowOut_[i] = f(below[i], acc[i]);
        at_[--top_] = belowOut_;
    }
    // An operation that has a whole-block form of its own, given the place
    // it writes the result of the two entries on top.
    template <class Apply> VEXA_ALWAYS_INLINE void foldBlock(Apply apply)
    {
        apply(below, acc, belowOut_, n_);
        at_[--top_] = belowOut_;
    }

    // A function of the accumulator with a whole-block form, followed by an
    // addition, subtraction or multiplication with the entry below: the two
    // in one pass, the function's values joined to the entry's on their way
    // out. `apply` runs the function with that join. Returns the last
    // instruction it ran.
    template <class Apply> VEXA_ALWAYS_INLINE const Instr* joining(const Instr* ip, Apply apply)
    {
        const Op then = ip[1].op;
        if (top_ == 0 || (then != Op::Add && then != Op::Sub && then != Op::Mul)) {
            apply(accOut_, ExpressionVectorMath::Join{});
            at_[top_] = accOut_;
            return ip;
        }
        using Join = ExpressionVectorMath::Join;
        const Join::Op op = then == Op::Add ? Join::Op::Add
            : then == Op::Sub               ? Join::Op::Subtract
                                            : Join::Op::Multiply;
        double* const result = ip[2].op == Op::Line ? out_ : blocks_ + (top_ - 1) * B;
        apply(result, Join{op, below});
        at_[--top_] = result;
        return ip + 1;
    }

    // gau or lor of the four entries on top.
    VEXA_ALWAYS_INLINE void peak(Op op)
    {
        const double* const x = at_[top_ - 3];
        const double* const x0 = at_[top_ - 2];
        const double* const h = below;
        double* const result = endsLine_ ? out_ : blocks_ + (top_ - 3) * B;
        for (std::size_t i = 0; i < n_; ++i)
            result[i] = op == Op::Gau ? gau(x[i], x0[i], h[i], acc[i]) : lor(x[i], x0[i], h[i], acc[i]);
        top_ -= 3;
        at_[top_] = result;
    }

    // A line's value is the output.
    VEXA_ALWAYS_INLINE void endLine()
    {
        if (acc != out_)
            std::memcpy(out_, acc, n_ * sizeof(double));
        --top_;
    }

    // The operands of the instruction entered: the accumulator's values
    // and those of the entry below it (none on an empty stack).
    const double* acc = nullptr;
    const double* below = nullptr;

private:
    static constexpr std::size_t B = BlockSize;
    double* const blocks_;
    const double** const at_;
    const std::size_t n_;
    double* const out_;
    std::size_t top_ = 0;
    bool endsLine_ = false;
    double* accOut_ = nullptr;
    double* belowOut_ = nullptr;
};

VEXA_ALWAYS_INLINE void ExpressionProgram::BlockLoops::run(const Instr* code, const double* values,
                                                           const double* const* columns, std::size_t n,
                                                           BlockScratch& scratch, double* out)
{
    Stack stack(scratch, n, out);
    for (const Instr* ip = code;; ++ip) {
        stack.enter(ip);
        const double* const acc = stack.acc;
        switch (ip->op) {
        case Op::Const:
            stack.pushConstant(ip->k);
            break;
        case Op::Load:
            stack.load(columns[ip->a], values[ip->a]);
            break;
        case Op::Neg:
            stack.map([](double x) { return -x; });
            break;
        case Op::Add:
            stack.fold([](double x, double y) { return x + y; });
            break;
        case Op::Sub:
            stack.fold([](double x, double y) { return x - y; });
            break;
        case Op::Mul:
            stack.fold([](double x, double y) { return x * y; });
            break;
        case Op::Div:
            stack.fold([](double x, double y) { return x / y; });
            break;
        case Op::Mod:
            stack.fold([](double x, double y) { return std::fmod(x, y); });
            break;
        case Op::Pow:
            stack.foldBlock(ExpressionVectorMath::pow);
            break;
        case Op::AddK:
            stack.map([k = ip->k](double x) { return x + k; });
            break;
        case Op::SubK:
            stack.map([k = ip->k](double x) { return x - k; });
            break;
        case Op::MulK:
            stack.map([k = ip->k](double x) { return x * k; });
            break;
        case Op::DivK:
            ip = stack.joining(ip, [&](double* to, ExpressionVectorMath::Join join) {
                ExpressionVectorMath::divide(acc, ip->k, to, n, join);
            });
            break;
        case Op::ModK:
            stack.map([k = ip->k](double x) { return std::fmod(x, k); });
            break;
        case Op::PowK:
            ip = stack.joining(ip, [&](double* to, ExpressionVectorMath::Join join) {
                ExpressionVectorMath::powK(acc, ip->k, to, n, join);
            });
            break;
        case Op::KPow:
            ip = stack.joining(ip, [&](double* to, ExpressionVectorMath::Join join) {
                ExpressionVectorMath::kPow(ip->k, acc, to, n, join);
            });
            break;
        case Op::Call1:
            if (ip->block)
                ip = stack.joining(
                    ip, [&](double* to, ExpressionVectorMath::Join join) { ip->block(acc, to, n, join); });
            else
                stack.map(ip->f);
            break;
        case Op::Int:
            stack.map(intPart);
            break;
        case Op::Frac:
            stack.map(fracPart);
            break;
        case Op::Abs:
            stack.map([](double x) { return std::fabs(x); });
            break;
        case Op::Rad:
            stack.map(rad);
            break;
        case Op::Deg:
            stack.map(deg);
            break;
        case Op::Jn:
            stack.fold(besselJn);
            break;
        case Op::Yn:
            stack.fold(besselYn);
            break;
        case Op::Round:
            stack.fold(roundTo);
            break;
        case Op::Gau:
        case Op::Lor:
            stack.peak(ip->op);
            break;
        case Op::Line:
            stack.endLine();
            break;
        case Op::End:
            return;
        case Op::Unresolved:
        case Op::Rnd:
        case Op::Doc0:
        case Op::Doc1:
        case Op::Doc2:
        case Op::Fail:
            return; // never in a blockable program
        }
    }
}

void ExpressionProgram::runBlock(const double* values, const double* const* columns, std::size_t n,
                                 BlockScratch& scratch, double* out) const
{
    CpuFeatures::runWidest<BlockLoops>(code_.data(), values, columns, n, scratch, out);
}
