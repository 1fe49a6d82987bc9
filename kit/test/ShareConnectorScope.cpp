/*
 * Registers a new fake connector under one platform and clears that entry at the end. The platform
 * is stored because the destructor needs the same key.
 */
#include "kit/test/ShareConnectorScope.h"

#include <memory>

namespace kit::test {

ShareConnectorScope::ShareConnectorScope(QString platform) : platform_(std::move(platform))
{
    auto made = std::make_unique<FakeShareConnector>();
    connector_ = made.get();
    kit::services::ShareConnector::setShared(platform_, std::move(made));
}

ShareConnectorScope::~ShareConnectorScope()
{
    kit::services::ShareConnector::setShared(platform_, nullptr);
}

}  // namespace kit::test
