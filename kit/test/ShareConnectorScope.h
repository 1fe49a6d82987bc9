#pragma once

#include "kit/test/FakeShareConnector.h"

#include <QString>

namespace kit::test {

// Test fixture member: a FakeShareConnector for one platform while it lives.
class ShareConnectorScope {
public:
    explicit ShareConnectorScope(QString platform);
    ~ShareConnectorScope();
    ShareConnectorScope(const ShareConnectorScope&) = delete;
    ShareConnectorScope& operator=(const ShareConnectorScope&) = delete;
    FakeShareConnector& connector() { return *connector_; }

private:
    QString platform_;
    FakeShareConnector* connector_;
};

}  // namespace kit::test
