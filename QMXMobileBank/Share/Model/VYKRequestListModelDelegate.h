#pragma once

#include "kit/core/WeakPtr.h"

#include <QString>

class VYKRequestListModel;

// A screen listening to a list model; held without ownership.
class VYKRequestListModelDelegate {
public:
    virtual ~VYKRequestListModelDelegate() = default;
    virtual void modelFinishLoad(VYKRequestListModel* model) = 0;
    virtual void modelFailLoad(VYKRequestListModel* model, const QString& error) = 0;

    // The model holds its listeners through this.
    kit::core::WeakPtr<VYKRequestListModelDelegate> listModelDelegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<VYKRequestListModelDelegate> weakFactory_{this};
};
