#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>

#include <functional>

class QMXBaseWebViewController;

// One registration of the page bridge: a two-digit command code and the
// screen's handler for it. An empty action means the screen has no handler
// operation of that name: the event is ignored.
class QMXHandCode : public QMXObject {
public:
    using Action = std::function<void(QMXBaseWebViewController& screen, const QString& argument)>;

    QMXHandCode() = default;
    QMXHandCode(const QString& code, Action action);
    void initWithCode(const QString& code, Action action);

    const QString& code() const { return code_; }
    const Action& action() const { return action_; }
    QVariantMap toDict() const override;

private:
    QString code_;
    Action action_;
};
