/*
 * Turns an import's outcome into sentences for the user. One sentence counts the lines left out,
 * says where the first one was and gives the reasons. Another says the separator was never seen.
 */
#include "io/ImportOutcome.h"

namespace {

QString reasonsText(unsigned reasons)
{
    // clang-format off
    static const struct {
        ImportOutcome::LeftOutReason reason;
        const char* text;
    } kReasons[] = {
        {ImportOutcome::NotPlainAscii, "characters outside plain ASCII"},
        {ImportOutcome::TooFewValues,  "too few values"},
        {ImportOutcome::TooManyValues, "more than four values"},
        {ImportOutcome::EmptyValue,    "an empty x or y field"},
    };
    // clang-format on
    QStringList parts;
    // Reasons follow the table's bit order, not the order the import met them. Bits 2 and 8 always
    // read "too few values, an empty x or y field".
    for (const auto& r : kReasons)
        if (reasons & r.reason)
            parts << QLatin1String(r.text);
    return parts.join(QStringLiteral(", "));
}

QString shown(const QString& separator)
{
    QString s = separator;
    // A tab would print as blank space, so it is shown as \t between the quotes.
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

QStringList ImportOutcome::notices() const
{
    QStringList out;
    const QString of = name.isEmpty() ? QString() : QStringLiteral(" of \"%1\"").arg(name);
    if (leftOut.lines > 0) {
        const QString where = leftOut.firstLine == 0 ? QString()
            : leftOut.lines == 1                     ? QStringLiteral(" (line %1)").arg(leftOut.firstLine)
                                 : QStringLiteral(" (the first is line %1)").arg(leftOut.firstLine);
        const QString count = leftOut.lines == 1
            ? QStringLiteral("1 line%1 was").arg(of)
            : QStringLiteral("%1 lines%2 were").arg(leftOut.lines).arg(of);
        out << QStringLiteral("%1 left out%2: %3").arg(count, where, reasonsText(leftOut.reasons));
    }
    if (!unseenSeparator.isEmpty())
        out << QStringLiteral("No line%1 holds the separator %2: each line was read as one field")
                   .arg(of, shown(unseenSeparator));
    return out;
}
