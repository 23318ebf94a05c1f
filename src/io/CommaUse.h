#pragma once

// What the commas of a text of numbers stand for, as far as the text tells:
// pasted numbers from a spreadsheet of a decimal-comma desktop ("1,5\t2,25")
// and lists of pairs ("1,5") look alike line by line, but not as a whole.

#include <QStringView>

enum class CommaUse {
    None, // no comma stands in a line of data
    Separator, // commas stand between numbers (or the text does not say)
    Decimal, // every comma is a decimal comma
};

// Decimal only when the text leaves no doubt: every line of data holds its
// numbers apart by blanks, tabs or semicolons, at least one such line holds
// two numbers, no number holds a period or more than one comma, and each
// comma stands between two digits. Lines that do not start like a number
// (headers, comments) are not looked at.
CommaUse commaUseOf(QStringView text);
