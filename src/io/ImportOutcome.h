#pragma once

// What an import of text came to, with what it passed over on the way: the
// lines that began like data and gave no point, and a separator that no line
// read held. Neither turns a done import into a failure (the import did what
// it was set to do); the caller tells the user in passing, without a
// question.

#include "platform/Outcome.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>

class ImportOutcome : public Outcome {
public:
    // Why lines were left out; several may come together.
    enum LeftOutReason : unsigned {
        NotPlainAscii = 1, // a character outside plain ASCII, a unit say
        TooFewValues = 2, // fewer than the x column or the error mode needs
        TooManyValues = 4, // error mode: more than four
        EmptyValue = 8, // separator mode: the x (or, error mode, y) field was empty
    };

    struct LeftOut {
        std::size_t lines = 0;
        std::size_t firstLine = 0; // counted from 1; 0: not known
        unsigned reasons = 0; // LeftOutReason bits
        friend bool operator==(const LeftOut&, const LeftOut&) = default;
    };

    // Any outcome is an import's outcome that passed nothing over, so the
    // import's early returns stay plain outcomes.
    ImportOutcome(Outcome outcome = Outcome::done())
            : Outcome(std::move(outcome))
    {
    }

    LeftOut leftOut;
    // Set when the import had a separator and no line read held it: every
    // line gave one value at most.
    QString unseenSeparator;
    // What the notices call the text: a file's name, or empty for text that
    // was pasted or dropped.
    QString name;

    // One sentence per thing passed over, for a status line or standard
    // error; none for an import that read every line that looked like data.
    QStringList notices() const;
};
