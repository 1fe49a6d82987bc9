/*
 * The constructor and a later initWithCode share one path that replaces both code and handler; the
 * dictionary form leaves the handler out.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXHandCode.h"

#include <utility>

QMXHandCode::QMXHandCode(const QString& code, Action action)
{
    initWithCode(code, std::move(action));
}

void QMXHandCode::initWithCode(const QString& code, Action action)
{
    code_ = code;
    action_ = std::move(action);
}

QVariantMap QMXHandCode::toDict() const
{
    QVariantMap dict;
    putField(dict, QStringLiteral("_code"), code_);
    return dict;
}
