#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// Asks the server whether a newer client exists ("act043"), keeps the answer
// for the login panel ("VersionUpdateFlag", the download address), offers or
// forces the download in an alert and tells the one waiting caller. One
// shared instance; a new check replaces the running one and its caller.
class VYKCheckVersionModel {
public:
    static constexpr const char* kService = "common/public.do?action=act043&version=%1&appType=01";
    static constexpr const char* kFlagKey = "VersionUpdateFlag";

    enum Status { MustUpdate = 1, UpdateOffered = 2, UpToDate = 3 };
    // (done, status, the reply's "APP_VERSION").
    using Completion = std::function<void(bool done, int status, const QVariant& appVersion)>;

    static VYKCheckVersionModel& sharedModel();

    void checkVersioinWith(Completion completion);
    void checkVersion();

    QMXHTTPRequest* request() const { return request_.get(); }
    const QString& strVersionsUrl() const { return strVersionsUrl_; }
    // Whether a download address may be handed to the platform: https with a host.
    static bool isOpenableDownloadAddress(const QString& url);
    // Ends the running check without callbacks and forgets the caller (tests).
    void reset();

private:
    VYKCheckVersionModel() = default;
    void finished(QMXHTTPRequest* request);
    void openDownloadAddress() const;

    std::unique_ptr<QMXHTTPRequest> request_;
    Completion completion_;
    QString strVersionsUrl_;
    kit::core::WeakPtrFactory<VYKCheckVersionModel> weakFactory_{this};
};
