#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"

#include <QString>

#include <memory>

// The share texts of the page bridge's share command, from
// "common/shareInfo.do": at most the first three templates of a reply, each
// kept by its "TMPL_ID" in the share texts' own dictionary (QMXShareTexts),
// so that a template id can never overwrite another of the client's defaults.
class QMXShareTextModel {
public:
    static constexpr const char* kService = "common/shareInfo.do";
    static constexpr int kMaxTemplates = 3;

    static QMXShareTextModel& sharedModel();

    // getShareText: asks for the texts, replacing a running request.
    void getShareText();
    // The home screen's ask: once a run, the templates change seldom.
    void getShareTextOnce();
    // The stored text of a template; "" when none.
    static QString shareText(const QString& templateId);
    QMXHTTPRequest* request() const { return request_.get(); }
    // Ends the running request and forgets the run's ask (tests).
    void reset()
    {
        request_.reset();
        asked_ = false;
    }

private:
    QMXShareTextModel() = default;
    static void finished(QMXHTTPRequest* request);

    std::unique_ptr<QMXHTTPRequest> request_;
    bool asked_ = false;
};
