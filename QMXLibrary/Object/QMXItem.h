#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

// Root of the bar and title models: a tag the owner may use freely.
class QMXItem : public QMXObject {
public:
    qint64 tag() const { return tag_; }
    void setTag(qint64 t) { tag_ = t; }

private:
    qint64 tag_ = 0;
};
