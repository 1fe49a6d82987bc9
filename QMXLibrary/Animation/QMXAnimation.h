#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

namespace kit::ui {
class View;
}

// The wobble of a view: a small endless rotation back and forth.
class QMXAnimation : public QMXObject {
public:
    static void startAntimation3DAtView(kit::ui::View& view);
    static void endedAntimation3DAtView(kit::ui::View& view);
};
