#include "util/HtmlNesting.h"

#include <QHash>
#include <QStringList>
#include <QStringView>

#include <algorithm>

#include <optional>
#include <vector>

namespace HtmlNesting {

namespace {

// A word as the toolkit's reader takes it: in double quotes, in single
// quotes (closed only by a quote before a space or ">"), or up to a space,
// "<", ">", "=" or "/>".
struct Word {
    QStringView text;
    QChar quote; // null when unquoted
};

class Reader {
public:
    explicit Reader(const QString& html)
            : s_(html)
    {
    }

    bool atEnd() const { return at_ >= s_.size(); }
    QChar peek(qsizetype ahead = 0) const { return at_ + ahead < s_.size() ? s_[at_ + ahead] : QChar(); }
    qsizetype at() const { return at_; }
    void skip(qsizetype n = 1) { at_ += n; }

    void skipSpace()
    {
        while (!atEnd() && s_[at_].isSpace())
            ++at_;
    }

    // Past the next ">", whether a "/" came before it.
    bool skipToTagEnd()
    {
        bool closed = false;
        while (!atEnd() && s_[at_] != QLatin1Char('>')) {
            if (s_[at_] == QLatin1Char('/'))
                closed = true;
            ++at_;
        }
        ++at_;
        return closed;
    }

    // Past the next occurrence of `end`, or to the end; what lay before it.
    QStringView upTo(QStringView end)
    {
        const qsizetype found = QStringView(s_).indexOf(end, at_);
        const qsizetype stop = found < 0 ? s_.size() : found;
        const QStringView inside = QStringView(s_).mid(at_, stop - at_);
        at_ = found < 0 ? s_.size() : found + end.size();
        return inside;
    }

    Word word()
    {
        const QChar first = peek();
        if (first == QLatin1Char('"')) {
            const qsizetype start = ++at_;
            while (!atEnd() && s_[at_] != QLatin1Char('"'))
                ++at_;
            const QStringView text = QStringView(s_).mid(start, at_ - start);
            if (!atEnd())
                ++at_;
            return {text, first};
        }
        if (first == QLatin1Char('\'')) {
            const qsizetype start = ++at_;
            while (!atEnd()) {
                const QChar c = s_[at_++];
                if (c == QLatin1Char('\'') && s_.size() > at_ + 1
                    && (s_[at_] == QLatin1Char(' ') || s_[at_] == QLatin1Char('>')))
                    return {QStringView(s_).mid(start, at_ - 1 - start), first};
            }
            return {QStringView(s_).mid(start), first};
        }
        const qsizetype start = at_;
        while (!atEnd()) {
            const QChar c = s_[at_];
            if (c == QLatin1Char('>') || (c == QLatin1Char('/') && peek(1) == QLatin1Char('>'))
                || c == QLatin1Char('<') || c == QLatin1Char('=') || c.isSpace())
                break;
            ++at_;
        }
        return {QStringView(s_).mid(start, at_ - start), QChar()};
    }

private:
    const QString& s_;
    qsizetype at_ = 0;
};

// A name or key that reads back as itself when written plainly.
bool plainName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (c.isSpace() || QStringView(u"<>=/\"'&").contains(c))
            return false;
    return true;
}

bool holdsNothing(const QString& name)
{
    return name == QLatin1String("img") || name == QLatin1String("hr") || name == QLatin1String("br")
        || name == QLatin1String("meta");
}

// An attribute value for double quotes. The reader resolves entities in
// double quotes and bare values, not in single quotes.
void appendValue(QString& out, const Word& value)
{
    for (QChar c : value.text) {
        if (c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else if (c == QLatin1Char('&') && value.quote == QLatin1Char('\''))
            out += QLatin1String("&amp;");
        else
            out += c;
    }
}

// Elements that hold blocks: the ones whose nesting the layout pays for.
bool isContainer(const QString& name)
{
    static const QStringList names
        = {QStringLiteral("table"), QStringLiteral("ul"),  QStringLiteral("ol"),
           QStringLiteral("dl"),    QStringLiteral("div"), QStringLiteral("blockquote")};
    return names.contains(name);
}

// The parts of a container: read as content once their container is.
bool isContainerPart(const QString& name)
{
    static const QStringList names
        = {QStringLiteral("tr"),      QStringLiteral("td"),    QStringLiteral("th"),
           QStringLiteral("thead"),   QStringLiteral("tbody"), QStringLiteral("tfoot"),
           QStringLiteral("caption"), QStringLiteral("li"),    QStringLiteral("dt"),
           QStringLiteral("dd"),      QStringLiteral("col"),   QStringLiteral("colgroup")};
    return names.contains(name);
}

// Elements the layout makes a block or a cell of.
bool isBlock(const QString& name)
{
    static const QStringList names
        = {QStringLiteral("p"),      QStringLiteral("li"), QStringLiteral("tr"), QStringLiteral("td"),
           QStringLiteral("th"),     QStringLiteral("dt"), QStringLiteral("dd"), QStringLiteral("pre"),
           QStringLiteral("h1"),     QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),
           QStringLiteral("h5"),     QStringLiteral("h6"), QStringLiteral("hr"), QStringLiteral("center"),
           QStringLiteral("address")};
    return isContainer(name) || names.contains(name);
}

// The weight of a block inside `tables` tables: each measure of a table
// lays out its cells again.
qint64 blockWeight(int tables)
{
    return qint64(1) << (2 * std::min(tables, 20));
}

struct Open {
    QString name;
    bool kept;
    bool container = false; // a kept block container
    bool table = false; // a kept table
    bool flattens = false; // a container read as its content
    bool cell = false; // a cell or list item, whose first paragraph is its line
    bool lineTaken = false; // that paragraph has been met
    qsizetype start = 0; // where its start tag was written
};

struct Limits {
    int depth = maxDepth;
    bool blocks = false; // containers and blocks bounded too
};

class Limiter {
public:
    Limiter(const QString& html, Limits limits)
            : r_(html)
            , limits_(limits)
    {
        out_.reserve(html.size());
    }

    bool cut() const { return cut_; }
    bool reshaped() const { return reshaped_; }

    QString run(const QString& html)
    {
        while (!r_.atEnd() && !full_) {
            const qsizetype lt = html.indexOf(QLatin1Char('<'), r_.at());
            if (lt < 0) {
                out_ += QStringView(html).mid(r_.at());
                r_.skip(html.size() - r_.at());
                break;
            }
            out_ += QStringView(html).mid(r_.at(), lt - r_.at());
            r_.skip(lt + 1 - r_.at());
            r_.skipSpace();
            if (r_.peek() == QLatin1Char('!'))
                declaration();
            else if (r_.peek() == QLatin1Char('/'))
                endTag();
            else
                startTag();
        }
        while (!open_.empty())
            pop();
        return std::move(out_);
    }

private:
    void declaration()
    {
        r_.skip();
        if (r_.peek() == QLatin1Char('-') && r_.peek(1) == QLatin1Char('-')) {
            r_.skip(2);
            out_ += QLatin1String("<!--");
            out_ += r_.upTo(u"-->");
            out_ += QLatin1String("-->");
        } else {
            out_ += QLatin1String("<!");
            out_ += r_.upTo(u">");
            out_ += QLatin1Char('>');
        }
    }

    void startTag()
    {
        const Word name = r_.word();
        QString tag = QLatin1Char('<') + name.text.toString();
        const bool spaced = r_.peek().isSpace();
        while (spaced && !r_.atEnd()) {
            r_.skipSpace();
            if (r_.atEnd() || r_.peek() == QLatin1Char('>') || r_.peek() == QLatin1Char('/'))
                break;
            const Word key = r_.word();
            if (key.text.isEmpty())
                break;
            r_.skipSpace();
            std::optional<Word> value;
            if (r_.peek() == QLatin1Char('=')) {
                r_.skip();
                r_.skipSpace();
                value = r_.word();
            }
            if (!plainName(key.text))
                continue;
            tag += QLatin1Char(' ');
            tag += key.text;
            if (value) {
                tag += QLatin1String("=\"");
                appendValue(tag, *value);
                tag += QLatin1Char('"');
            }
        }
        const bool closed = r_.skipToTagEnd();
        if (!plainName(name.text) || name.quote != QChar())
            return;
        QString lower = name.text.toString().toLower();
        // A container too deep, and the parts of one, are read as their
        // content: no block of their own.
        const bool tooDeep
            = limits_.blocks && isContainer(lower) && (flattening_ > 0 || containers_ >= maxContainerDepth);
        const bool readAsContent = tooDeep || (limits_.blocks && flattening_ > 0 && isContainerPart(lower));
        if (readAsContent) { // the words of two cells stay two words
            out_ += QLatin1Char(' ');
            reshaped_ = true;
        }
        // The first paragraph of a cell is the cell's own line, as our
        // writer puts every cell's text in one: weighing it again would
        // make a text cut once weigh more when saved and read back.
        const bool cellsOwnLine
            = !open_.empty() && open_.back().cell && !open_.back().lineTaken && lower == QLatin1String("p");
        if (cellsOwnLine)
            open_.back().lineTaken = true;
        if (limits_.blocks && isBlock(lower) && !readAsContent && !cellsOwnLine) {
            // The budget is spent: this block and all after it go.
            weight_ += blockWeight(tables_);
            if (weight_ > maxBlockWeight) {
                full_ = true;
                cut_ = true;
                if (lower != QLatin1String("tr")) // a row met is not begun
                    dropOpenRow();
                return;
            }
        }
        if (closed || holdsNothing(lower)) {
            if (!readAsContent)
                out_ += tag + (closed ? QLatin1String(" />") : QLatin1String(">"));
            return;
        }
        Open e{lower, kept_ < limits_.depth && !readAsContent};
        e.flattens = tooDeep;
        if (!e.kept)
            reshaped_ = true;
        e.cell = e.kept
            && (lower == QLatin1String("td") || lower == QLatin1String("th") || lower == QLatin1String("li")
                || lower == QLatin1String("dt") || lower == QLatin1String("dd"));
        if (limits_.blocks && e.kept && isContainer(lower)) {
            e.container = true;
            e.table = lower == QLatin1String("table");
        }
        if (e.kept) {
            e.start = out_.size();
            out_ += tag + QLatin1Char('>');
            ++kept_;
        }
        containers_ += e.container;
        tables_ += e.table;
        flattening_ += e.flattens;
        ++named_[lower];
        open_.push_back(std::move(e));
    }

    void endTag()
    {
        r_.skip();
        const QString name = r_.word().text.toString().toLower().trimmed();
        r_.skipToTagEnd();
        auto count = named_.find(name);
        if (count == named_.end() || *count == 0)
            return;
        while (!open_.empty()) {
            const bool match = open_.back().name == name;
            pop();
            if (match)
                break;
        }
    }

    // A row cut short is filled out with empty cells by the reader, and
    // those weigh on the budget when the text is saved and read again: a
    // cut takes the row it falls in whole, so that what is kept reads back
    // as it stands.
    void dropOpenRow()
    {
        const auto row = std::find_if(open_.rbegin(), open_.rend(),
                                      [](const Open& e) { return e.kept && e.name == QLatin1String("tr"); });
        if (row == open_.rend())
            return;
        const qsizetype start = row->start;
        const std::size_t from = open_.size() - 1 - std::size_t(row - open_.rbegin());
        while (open_.size() > from)
            pop(Close::Unwritten);
        out_.truncate(start);
    }

    enum class Close { Written, Unwritten };

    void pop(Close close = Close::Written)
    {
        Open& e = open_.back();
        if (e.kept) {
            if (close == Close::Written)
                out_ += QLatin1String("</") + e.name + QLatin1Char('>');
            --kept_;
        }
        containers_ -= e.container;
        tables_ -= e.table;
        flattening_ -= e.flattens;
        --named_[e.name];
        open_.pop_back();
    }

    Reader r_;
    const Limits limits_;
    QString out_;
    std::vector<Open> open_;
    QHash<QString, int> named_;
    int kept_ = 0;
    int containers_ = 0; // kept containers open
    int tables_ = 0; // kept tables open
    int flattening_ = 0; // containers open that are read as their content
    qint64 weight_ = 0; // of the blocks met so far
    bool full_ = false; // the budget is spent
    bool cut_ = false;
    bool reshaped_ = false; // an element was read as its content
};

} // namespace

QString limited(const QString& html, int depth)
{
    return Limiter(html, Limits{depth, false}).run(html);
}

Bounded bounded(const QString& html)
{
    Limiter limiter(html, Limits{maxDepth, true});
    QString out = limiter.run(html);
    return {std::move(out), limiter.cut(), limiter.reshaped()};
}

} // namespace HtmlNesting
