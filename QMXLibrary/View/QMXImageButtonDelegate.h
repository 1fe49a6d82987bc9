#pragma once

#include "kit/core/WeakPtr.h"

class QMXImageButton;

// The screen that owns an image button; every operation is optional.
class QMXImageButtonDelegate {
public:
    virtual ~QMXImageButtonDelegate() = default;
    virtual void willShowActionSheet(QMXImageButton*) {}
    // The upload of a newly chosen picture failed; the button shows the
    // picture it had before.
    virtual void imageButtonUploadFailed(QMXImageButton*) {}

    kit::core::WeakPtr<QMXImageButtonDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<QMXImageButtonDelegate> weakFactory_{this};
};
