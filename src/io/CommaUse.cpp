/*
 * Decides what the commas of a text of numbers mean by scanning it line by line. Lines are split
 * at each line feed or carriage return, and lines not starting like a number are skipped. Within a
 * line, a number is a run of characters between gaps. A period, a comma not between two digits, or
 * a second comma in one number raises doubt. The result is None without any comma, Decimal only
 * without doubt and with some line of two numbers, and Separator otherwise.
 */
#include "io/CommaUse.h"

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isGap(QChar c)
{
    // The semicolon counts as a gap, so "1,5;2,5" holds two numbers.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char(';');
}

bool startsLikeNumber(QStringView line)
{
    for (QChar c : line) {
        if (isGap(c))
            continue;
        return isDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')
            || c == QLatin1Char(',');
    }
    return false;
}

} // namespace

CommaUse commaUseOf(QStringView text)
{
    bool commas = false;
    bool doubt = false;
    bool twoNumbers = false;
    qsizetype from = 0;
    // The test uses <= so that a last line without a line break is read; an empty text yields one
    // empty line, which is skipped.
    while (from <= text.size()) {
        qsizetype to = from;
        while (to < text.size() && text[to] != QLatin1Char('\n') && text[to] != QLatin1Char('\r'))
            ++to;
        const QStringView line = text.mid(from, to - from);
        from = to + 1;
        if (!startsLikeNumber(line))
            continue;
        int numbers = 0;
        int commasInNumber = 0;
        bool inNumber = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (isGap(c)) {
                inNumber = false;
                continue;
            }
            if (!inNumber) {
                inNumber = true;
                commasInNumber = 0;
                ++numbers;
            }
            if (c == QLatin1Char('.')) {
                doubt = true;
            } else if (c == QLatin1Char(',')) {
                commas = true;
                // E.g. the comma of "1,5" stands between digits; those of ",5" and "1," do not.
                const bool between
                    = i > 0 && i + 1 < line.size() && isDigit(line[i - 1]) && isDigit(line[i + 1]);
                if (!between || ++commasInNumber > 1)
                    doubt = true;
            }
        }
        // "1,5\t2,25" gives two numbers, so the text reads as Decimal; "1,5" alone never does and
        // comes out as Separator.
        twoNumbers = twoNumbers || numbers >= 2;
    }
    if (!commas)
        return CommaUse::None;
    return !doubt && twoNumbers ? CommaUse::Decimal : CommaUse::Separator;
}
