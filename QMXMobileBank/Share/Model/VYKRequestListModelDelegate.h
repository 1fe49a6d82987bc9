#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXWeakTarget.h"

#include <QString>

class VYKRequestListModel;

// A screen listening to a list model; held without ownership.
class VYKRequestListModelDelegate : public QMXWeakTarget {
public:
    ~VYKRequestListModelDelegate() override = default;
    virtual void modelFinishLoad(VYKRequestListModel* model) = 0;
    virtual void modelFailLoad(VYKRequestListModel* model, const QString& error) = 0;
};
