/*
 * Each question is put to the user through Alert::run with the alert's title, message and two
 * buttons, and the answer is true only when Alert::run returns 0, the index of the first button
 * (Sort or Continue); any other return, Cancel included, reads as false.
 */
#include "app/AlertQuestions.h"

#include "io/BinaryImport.h"
#include "platform/Alert.h"

bool AlertQuestions::sortUnsortedBuffer()
{
    return Alert::run(QStringLiteral("Unsorted Buffer"),
                      QStringLiteral("for this operation your need a buffer with sorted X values"),
                      {QStringLiteral("Sort"), QStringLiteral("Cancel")})
        == 0;
}

bool AlertQuestions::readWholeRecordsOnly()
{
    // The title comes from BinaryImport::alertTitle() rather than a literal here.
    return Alert::run(BinaryImport::alertTitle(), QStringLiteral("file does not match byte count"),
                      {QStringLiteral("Continue"), QStringLiteral("Cancel")})
        == 0;
}

bool AlertQuestions::continueWithUnevenSpacing()
{
    return Alert::run(QStringLiteral("Buffer has not a const. Dx and/or is unsorted!"),
                      QStringLiteral("Fourier transform works not correctly!"),
                      {QStringLiteral("Continue"), QStringLiteral("Cancel")})
        == 0;
}

AlertQuestions& AlertQuestions::instance()
{
    // A function-local static: built on the first call, and C++ makes that first initialisation
    // happen once even if calls race.
    static AlertQuestions questions;
    return questions;
}
