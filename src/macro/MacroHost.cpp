/*
 * Gives the default behaviour of the host calls that need no window. Console texts are kept on
 * lines of their own and errors are counted, notices go to standard error, and the input question
 * keeps its answer in the string variable "input". Save and print fail, except saveAs, which
 * writes the document archive.
 */
#include "macro/MacroHost.h"

#include "io/DocumentArchive.h"
#include "macro/Macro.h"
#include "macro/PerlJob.h"
#include "model/VexaDocument.h"

#include <QByteArray>

#include <cstdio>

void MacroHost::consoleWrite(const QString& text, bool error)
{
    if (text.isEmpty())
        return;
    if (error)
        ++consoleErrorsWritten_;
    // If the console ends with "abc", an error text is written as "\n" plus the text, so it starts
    // a line of its own.
    consoleAppend(consoleAtLineStart() ? text : QLatin1Char('\n') + text, error);
}

void MacroHost::notice(VexaDocument*, const QString& text)
{
    // toLocal8Bit encodes the line for the terminal's locale.
    const QByteArray line = (QStringLiteral("vexa: ") + text).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

bool MacroHost::getInput(const QString& message)
{
    const QString key = QStringLiteral("input");
    const std::optional<QString> answer
        = askText(QStringLiteral("Input"), message, stringVariables().value(key));
    // A cancelled question leaves no stale answer behind for the macro to
    // take as the user's.
    stringVariables().insert(key, answer.value_or(QString()));
    return answer.has_value();
}

QString MacroHost::inputPanelValue()
{
    return stringVariables().value(QStringLiteral("input"));
}

MacroHost::~MacroHost()
{
    // Lets Macro let go of this host before it is destroyed.
    Macro::perlHostWillGoAway(this);
}

void MacroHost::setPerlTask(PerlJob* job)
{
    // gtask_ is a QPointer, so it becomes null once the job object is destroyed; perlTask() then
    // returns null and terminatePerlTask does nothing.
    gtask_ = job;
}

PerlJob* MacroHost::perlTask() const
{
    return static_cast<PerlJob*>(gtask_.data());
}

void MacroHost::terminatePerlTask()
{
    if (PerlJob* job = perlTask())
        job->terminate();
}

Outcome MacroHost::saveDocument(VexaDocument* document)
{
    // No file is tied to a document at this level, so every save fails, and the message only
    // differs for a null document.
    return Outcome::failed(
        document ? QStringLiteral("the document has no file yet; save it with saveas and a path")
                 : QStringLiteral("there is no document"));
}

Outcome MacroHost::saveDocumentAs(VexaDocument* document, const QString& path)
{
    if (!document)
        return Outcome::failed(QStringLiteral("there is no document"));
    // A sub-view has MPD set, so the main document that holds it is written instead.
    VexaDocument& main = document->MPD ? *document->MPD : *document;
    return DocumentArchive::writeToFile(main, path);
}

Outcome MacroHost::printDocument(VexaDocument*)
{
    return Outcome::failed(QStringLiteral("there is no printer here"));
}
