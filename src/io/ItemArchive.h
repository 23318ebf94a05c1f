#pragma once

// The lists of text boxes and graphics inside a document file: each element
// is the record of one box (VexaTextView) or one graphic (Graphic). A
// damaged record is left out with a note saying why, and the rest of the
// document still opens.

#include "platform/KeyedUnarchiver.h"
#include "view/Graphic.h"
#include "view/VexaTextView.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ManagerServices;
class VexaDocument;

namespace ItemArchive {

// The note for one record left out.
QString skippedNote(const QString& kind, const QString& why);
// The note for one record kept in part.
QString cutNote(const QString& kind, const QString& why);
// The alert that lists the notes once the document has opened.
QString skippedTitle();
QString skippedMessage(const QStringList& notes);

// The items of a list that are of class T (others are not stored).
template <class T, class Item>
std::vector<const ArchivableObject*> records(const std::vector<std::unique_ptr<Item>>& items)
{
    std::vector<const ArchivableObject*> out;
    for (const auto& item : items)
        if (const auto* t = dynamic_cast<const T*>(item.get()))
            out.push_back(t);
    return out;
}

// How a list of items read.
enum class ListReading {
    Absent, // the key holds no list of objects (or nothing)
    Listed, // a list; its damaged elements, if any, are noted
    NoRecords, // a list with elements but not one record of any kind in it
};

// The items stored under the key, in order. Each element that is damaged, is
// of another class, is no object at all or is listed a second time is left
// out and noted in `skipped`; one kept in part is noted there too. A list
// that holds no record at all is no list of these items: nothing is noted
// and the caller decides.
template <class T, class Item>
std::vector<std::unique_ptr<Item>> decode(KeyedUnarchiver& coder, const QString& key, QStringList& skipped,
                                          ListReading& reading)
{
    const QString kind = T::archiveClassName() == VexaTextView::archiveClassName()
        ? QStringLiteral("A text box")
        : QStringLiteral("A graphic");
    QStringList notes;
    T::Record::registerClass(coder, [&notes, kind](const QString& why, bool kept) {
        notes << (kept ? cutNote(kind, why) : skippedNote(kind, why));
    });
    std::vector<std::unique_ptr<Item>> out;
    const auto elements = coder.decodeArrayElements(key);
    if (!elements) {
        reading = ListReading::Absent;
        return out;
    }
    using Kind = KeyedUnarchiver::ElementKind;
    int records = 0, others = 0;
    for (const KeyedUnarchiver::Element& e : *elements) {
        if (e.kind == Kind::Null)
            continue;
        if (e.kind == Kind::NotMade) { // a damaged record, noted as it was read
            ++records;
            continue;
        }
        auto* record = dynamic_cast<typename T::Record*>(e.object.get());
        if (!record) {
            ++others;
            notes << skippedNote(kind, QStringLiteral("It is no record of its kind."));
            continue;
        }
        ++records;
        if (auto item = record->take())
            out.push_back(std::move(item));
        else
            notes << skippedNote(kind, QStringLiteral("It is listed twice."));
    }
    if (records == 0 && others > 0) {
        reading = ListReading::NoRecords;
        return {};
    }
    reading = ListReading::Listed;
    skipped << notes;
    return out;
}

// Attaches every text box and graphic of the document to the controller and
// to the document.
void attach(VexaDocument& document, ManagerServices* manager);

} // namespace ItemArchive
