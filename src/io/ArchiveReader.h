#pragma once

// The checked reads of a document file's keys. The unarchiver reads a key
// that holds the wrong kind of value as missing, but a file whose "xmin1" is
// a text is damaged, and loading it would quietly put defaults in place of
// the user's settings: such a key fails the whole read here. A text, colour
// or font key holding nil ($null), which is how a keyed archive stores an
// object that was never set, is no damage: it reads as missing. Buffers,
// text boxes and graphics that cannot be taken are left out and noted in
// skippedItems, so the rest of the document still opens.

#include "platform/KeyedUnarchiver.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class DataBuffer;

namespace DocumentArchive {

class Reader {
public:
    explicit Reader(KeyedUnarchiver& coder)
            : c(coder)
    {
    }

    KeyedUnarchiver& c;
    // Why each damaged text box or graphic was left out.
    QStringList skippedItems;

    bool has(const QString& k) const { return c.containsValueForKey(k); }

    // Fails the read: the key holds no value of the kind `what` names.
    void wrong(const QString& k, const char* what);

    // Each scalar read changes the field only when the key holds a value of
    // its kind; a missing key keeps what the field has.
    bool integer(const QString& k, int& field);

    template <class Small> void smallInteger(const QString& k, Small& field)
    {
        int v = 0;
        if (integer(k, v))
            field = static_cast<Small>(v); // the field is one byte, as it always was
    }

    void flag(const QString& k, std::uint8_t& field);
    void number(const QString& k, double& field);
    // Missing: an empty text.
    QString string(const QString& k);
    QColor color(const QString& k, const QColor& missing);
    // Missing: the field keeps its font.
    void font(const QString& k, QFont& field);
    // Missing: an empty table.
    QHash<QString, QString> labels(const QString& k);

    // The buffers of the list; an element that is no buffer record, or a
    // record whose numbers do not fit together, is left out and noted.
    std::vector<std::unique_ptr<DataBuffer>> buffers(const QString& k);

    // Registers the buffer records, a damaged one noted and left out.
    void registerBuffers();

    static QString bufferKind();

    // True when the key holds anything but an empty list, an empty table or
    // $null: what a read that came back empty must not have overlooked.
    bool holdsOther(const QString& k);

private:
    // Buffers decode once per record; a file that lists one record in
    // several places (even in a sub-view and its main document) is damaged.
    std::vector<std::unique_ptr<DataBuffer>> adopt(std::vector<std::shared_ptr<DataBuffer>>&& decoded);

    std::unordered_set<const DataBuffer*> adopted_;
};

} // namespace DocumentArchive
