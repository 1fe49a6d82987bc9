#ifndef KRQ_SETTINGS_H
#define KRQ_SETTINGS_H

// The keyboard core's whole-number settings with the values each may take.
// The core reads them through the checked reader; the program checks them all
// at start-up (integers()) so that a bad settings file is refused at once.

#include "kit/core/Settings.h"

#include <QList>

class KRQ_Settings {
public:
    using Range = kit::core::Settings::IntegerRange;

    // The entry pattern of the record: disturb entries before (1-7) and after
    // (1-2) each typed character. Part of the record format: the bank's reader
    // reads exactly this pattern.
    static Range disturbBefore();
    static Range disturbAfter();
    // getSeed1's stand-in for the value 0 (itself 0 means 1).
    static Range seedDefault();
    static Range publicExponent();

    static QList<Range> integers();
};

#endif
