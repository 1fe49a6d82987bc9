#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// Lookups in lists: of JSON-like records (maps) or of objects.
class NSArrayQMXLibrary {
public:
    // The first record whose value under `key` equals `value` (a map's entry,
    // or an object's property); none without a match.
    static std::optional<QVariant> objectWithValue(const QVariantList& array, const QVariant& value,
                                                   const QString& key);
    template <typename T>
    static T* objectWithValue(const QList<T*>& array, const QVariant& value, const QString& key)
    {
        for (T* item : array)
            if (item && sameValue(item->property(key.toUtf8().constData()), value))
                return item;
        return nullptr;
    }

    // Equal values of the same kind: a text "1" is not the number 1, while
    // numbers of different types compare by value.
    static bool sameValue(const QVariant& a, const QVariant& b);

    // The first element that is a `T` or of a subclass of it; null without a match.
    template <typename T, typename E>
    static T* objectWithClass(const QList<E*>& array)
    {
        for (E* item : array)
            if (auto* match = dynamic_cast<T*>(item))
                return match;
        return nullptr;
    }
};
