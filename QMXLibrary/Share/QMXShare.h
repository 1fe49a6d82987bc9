#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <any>
#include <memory>

// The library's holder of state shared between screens.
class QMXShare : public QMXObject {
public:
    // The session: one owned object, none after construction. The library
    // does not know its type (the application keeps its login record here),
    // so it is held as given; a subclass that names the type reads this same
    // session, and code holding a QMXShare& sees it too.
    bool hasSession() const { return session_.has_value(); }
    // The session as the type it was set with; none when unset or of another type.
    template <class T>
    std::shared_ptr<T> session() const
    {
        const auto* held = std::any_cast<std::shared_ptr<T>>(&session_);
        return held ? *held : nullptr;
    }
    template <class T>
    void setSession(std::shared_ptr<T> session)
    {
        if (session)
            session_ = std::move(session);
        else
            session_.reset();
    }

    const QString& themeFileDir() const { return themeFileDir_; }
    void setThemeFileDir(const QString& dir) { themeFileDir_ = dir; }

    QVariantMap toDict() const override;

private:
    std::any session_;
    QString themeFileDir_;
};
