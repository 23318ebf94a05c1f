/*
 * Builds the texts of the alert about damaged item records, and hands every text box and graphic
 * of a document its controller and document.
 */
#include "io/ItemArchive.h"

#include "model/VexaDocument.h"

namespace ItemArchive {

namespace {
// More notes than this would only make the alert taller.
constexpr int kNotesShown = 10;
} // namespace

QString skippedNote(const QString& kind, const QString& why)
{
    return QStringLiteral("%1 was damaged and left out: %2").arg(kind, why);
}

QString cutNote(const QString& kind, const QString& why)
{
    return QStringLiteral("%1 was damaged and opened in part: %2").arg(kind, why);
}

QString skippedTitle()
{
    return QStringLiteral("File Open Warning");
}

QString skippedMessage(const QStringList& notes)
{
    // With 13 notes, the message is the first ten notes followed by "... and 3 more."
    QStringList lines = notes.mid(0, kNotesShown);
    if (notes.size() > kNotesShown)
        lines << QStringLiteral("... and %1 more.").arg(notes.size() - kNotesShown);
    return lines.join(QLatin1Char('\n'));
}

void attach(VexaDocument& document, ManagerServices* manager)
{
    // Items in T or G that are not of the expected class get no setup.
    for (const auto& item : document.T)
        if (auto* box = dynamic_cast<VexaTextView*>(item.get()))
            box->setup(manager, &document);
    for (const auto& item : document.G)
        if (auto* graphic = dynamic_cast<Graphic*>(item.get()))
            graphic->setup(manager, &document);
}

} // namespace ItemArchive
