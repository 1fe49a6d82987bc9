#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"

QMXMBankGlobal& QMXMBankGlobal::sharedData()
{
    // Created once, also when first calls race, and never destroyed.
    static QMXMBankGlobal* instance = new QMXMBankGlobal();
    return *instance;
}

void QMXMBankGlobal::reset()
{
    *this = QMXMBankGlobal();
}
