/*
 * Defines the key and limits of each whole-number setting in one getter, so that single reads and
 * the integers() list use the same range.
 */
#include "kembleKeyBoard/lib/KRQ_Settings.h"

KRQ_Settings::Range KRQ_Settings::disturbBefore()
{
    return {QStringLiteral("keyboard.disturbBefore"), 1, 7, std::nullopt};
}

KRQ_Settings::Range KRQ_Settings::disturbAfter()
{
    return {QStringLiteral("keyboard.disturbAfter"), 1, 2, std::nullopt};
}

KRQ_Settings::Range KRQ_Settings::seedDefault()
{
    return {QStringLiteral("keyboard.seedDefault"), 0, 4294967295LL, 1};
}

KRQ_Settings::Range KRQ_Settings::publicExponent()
{
    return {QStringLiteral("keyboard.rsa.publicExponent"), 3, 4294967295LL, std::nullopt};
}

QList<KRQ_Settings::Range> KRQ_Settings::integers()
{
    // A getter added to this class must be listed here too, or the start-up check passes over it.
    return {disturbBefore(), disturbAfter(), seedDefault(), publicExponent()};
}
