/*
 * Scans the format once, copying plain characters and turning "%%" into "%". Each other directive
 * is rebuilt as a narrow printf directive, which CNumber::format then fills with the next value.
 * Any unsupported piece ends the scan with a failure and no text.
 */
#include "macro/MacroFormat.h"

#include "platform/CNumber.h"

#include <string>

namespace {

std::pair<std::optional<QString>, Outcome> refuse(const QString& why)
{
    return {std::nullopt, Outcome::failed(why)};
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::pair<std::optional<QString>, Outcome> MacroFormat::fill(const QString& format, const double* values,
                                                             int count)
{
    QString out;
    int conversions = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        if (format[i] != QLatin1Char('%')) {
            out += format[i++];
            continue;
        }
        ++i;
        if (i < n && format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        std::string directive = "%";
        // Flags are copied as they stand, in any number and with repeats allowed.
        while (i < n && QStringLiteral("-+ #0").contains(format[i]))
            directive += char(format[i++].unicode());
        int width = 0;
        while (i < n && isDigit(format[i])) {
            // Checking after each digit keeps the value from overflowing: for "%2000f" the width
            // runs 2, 20, 200, 2000, and the format is refused at 2000.
            width = width * 10 + (format[i].unicode() - '0');
            if (width > maxFieldSize)
                return refuse(QStringLiteral("field width too large"));
            directive += char(format[i++].unicode());
        }
        if (i < n && format[i] == QLatin1Char('.')) {
            directive += '.';
            ++i;
            int precision = 0;
            while (i < n && isDigit(format[i])) {
                precision = precision * 10 + (format[i].unicode() - '0');
                if (precision > maxFieldSize)
                    return refuse(QStringLiteral("precision too large"));
                directive += char(format[i++].unicode());
            }
        }
        // "l" changes nothing for a floating conversion ("%lf" is "%f").
        if (i < n && format[i] == QLatin1Char('l'))
            ++i;
        // This catches "*", integer or string conversions, and a format that ends mid-directive,
        // as in "%5" or "%d".
        if (i >= n || !QStringLiteral("aAeEfFgG").contains(format[i]))
            return refuse(QStringLiteral("only floating-point conversions are allowed"));
        directive += char(format[i++].unicode());
        if (++conversions > maxConversions)
            return refuse(QStringLiteral("more than %1 conversions").arg(maxConversions));
        // conversions is one-based after the increment, so the third conversion reads values[2],
        // and any conversion past count reads 0.
        const double v = conversions - 1 < count ? values[conversions - 1] : 0.0;
        out += QString::fromStdString(CNumber::format(directive.c_str(), v));
    }
    return {out, Outcome::done()};
}
