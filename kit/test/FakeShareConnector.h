#pragma once

#include "kit/services/ShareConnector.h"

#include <utility>
#include <vector>

namespace kit::test {

// A share platform that is there (or not) as the test says, keeping what was sent.
class FakeShareConnector final : public kit::services::ShareConnector {
public:
    bool installed = true;
    bool supported = true;
    bool sendAnswer = true;
    QString error;
    std::vector<std::pair<Content, int>> sent;  // content and scene

    bool isInstalled() const override { return installed; }
    bool isSupported() const override { return supported; }
    bool send(const Content& content, int scene) override
    {
        sent.emplace_back(content, scene);
        return sendAnswer;
    }
    QString lastError() const override { return error; }
};

}  // namespace kit::test
