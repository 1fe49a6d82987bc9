#pragma once

#include "kit/core/WeakPtr.h"

#include <QString>
#include <QVariantMap>

class QMXLoginModel;
class QMXLoginSession;

// The login panel's side of the login road; not owned by the model, every
// operation optional. A successful login calls them in this order:
// hideSidebar, writeLoginInfo, reshowView, openBankPage.
class QMXLoginModelDelegate {
public:
    virtual ~QMXLoginModelDelegate() = default;

    // The number fields were filled from the key's certificate or emptied.
    virtual void loginFieldsChanged(QMXLoginModel&) {}
    virtual void hideSidebar() {}
    virtual void writeLoginInfo(const QMXLoginSession&) {}
    // The session changed: the sign-in or the signed-in view.
    virtual void reshowView() {}
    // The page to show in the bank web screen of tab 1.
    virtual void openBankPage(const QString& /*page*/) {}
    // The logout hides the check-code row.
    virtual void hiddenImageCode() {}
    // A signed-in reply that asks for this phone to be bound (first login,
    // or binding again): the device-binding screen with the reply's record,
    // in place of the signed-in road.
    virtual void gotoFirstLoginProtectionViewController(const QVariantMap& /*result*/) {}

    kit::core::WeakPtr<QMXLoginModelDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<QMXLoginModelDelegate> weakFactory_{this};
};
