#pragma once

// What the unarchiver hands out for the record of a text box or a graphic:
// the decoded item, for whoever adopts it first (a record listed twice in a
// damaged file gives its item once). T has archiveClassName(),
// encodeWithCoder() and a static initWithCoder(coder, damage) that gives
// nothing, with the reason, for a damaged record (or the item with a reason,
// when it could be read only in part).

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QString>

#include <functional>
#include <memory>

template <class T> class ItemRecord : public ArchivableObject {
public:
    explicit ItemRecord(std::unique_ptr<T> item)
            : item_(std::move(item))
    {
    }
    std::unique_ptr<T> take() { return std::move(item_); }
    QString className() const override { return T::archiveClassName(); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        if (item_)
            item_->encodeWithCoder(coder);
    }

    // Lets the unarchiver read records of T; a damaged record reads as no
    // object and its reason goes to onDamage (kept false). A record read in
    // part gives its item, and its reason goes to onDamage with kept true.
    using DamageNote = std::function<void(const QString& why, bool kept)>;
    static void registerClass(KeyedUnarchiver& coder, DamageNote onDamage)
    {
        coder.registerClass(T::archiveClassName(),
                            [onDamage](KeyedUnarchiver& c) -> std::unique_ptr<ArchivableObject> {
                                QString why;
                                auto item = T::initWithCoder(c, &why);
                                if (onDamage && (!item || !why.isEmpty()))
                                    onDamage(why, item != nullptr);
                                if (!item)
                                    return nullptr;
                                return std::make_unique<ItemRecord<T>>(std::move(item));
                            });
    }

private:
    std::unique_ptr<T> item_;
};
