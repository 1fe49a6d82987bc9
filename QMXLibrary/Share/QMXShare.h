#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <memory>

// The library's holder of state shared between screens.
class QMXShare : public QMXObject {
public:
    std::shared_ptr<QMXObject> session() const { return session_; }
    void setSession(std::shared_ptr<QMXObject> session) { session_ = std::move(session); }
    const QString& themeFileDir() const { return themeFileDir_; }
    void setThemeFileDir(const QString& dir) { themeFileDir_ = dir; }

    QVariantMap toDict() const override;

private:
    std::shared_ptr<QMXObject> session_;
    QString themeFileDir_;
};
