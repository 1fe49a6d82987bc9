#pragma once

#include <QString>

// The share texts that pages may ask to share, by template id. They live in
// their own dictionary of the user defaults, so that a page's id can name
// only a share text and never another stored value. The home screen's
// share-text download writes them; the share command reads them.
class QMXShareTexts {
public:
    // The user-defaults key of the dictionary (template id -> text).
    static constexpr const char* kDefaultsKey = "QMXShareTexts";

    // The text stored under the id; "" when there is none or it is no text.
    static QString text(const QString& templateId);
    // Stores (an empty id is ignored); the caller synchronises the defaults.
    static void setText(const QString& templateId, const QString& content);
};
