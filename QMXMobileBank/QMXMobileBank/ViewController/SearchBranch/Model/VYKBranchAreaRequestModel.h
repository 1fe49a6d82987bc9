#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/VYKAreaDO.h"
#include "QMXMobileBank/Share/Model/VYKAreaListRequest.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

// The branch area tree, loaded once from "common/queryArea.do" and announced
// by "BranchAreaUpdataNotification" (sender the model). Main thread only.
class VYKBranchAreaRequestModel {
public:
    static constexpr const char* kBranchAreaUpdataNotification = "BranchAreaUpdataNotification";
    static constexpr const char* kServicePath = "common/queryArea.do";

    static VYKBranchAreaRequestModel& sharedModel();
    static void initArea();
    // The tree; none before the first reply.
    static const std::optional<std::vector<VYKAreaDO>>& areas();

    VYKBranchAreaRequestModel();
    ~VYKBranchAreaRequestModel();
    VYKBranchAreaRequestModel(const VYKBranchAreaRequestModel&) = delete;
    VYKBranchAreaRequestModel& operator=(const VYKBranchAreaRequestModel&) = delete;

    // Asks for the tree unless it holds a province already.
    void initAreaOfModel();
    void sendRequest();
    // The provinces of a reply; empty for anything that is not the tree.
    static std::vector<VYKAreaDO> parserData(const QByteArray& reply);

    const std::optional<std::vector<VYKAreaDO>>& areaTree() const { return list_.areas(); }
    const std::optional<double>& lastUpdataTime() const { return list_.lastUpdataTime(); }

    static void resetSharedModelForTesting();

private:
    VYKAreaListRequest<VYKAreaDO> list_;
};
