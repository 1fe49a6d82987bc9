#pragma once

#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"

// The paged branch search: every parameter travels in the URL's query, the
// page number and size put in before each request.
class VYKSearchBranchListModel : public VYKRequestListModel {
public:
    void sendRequest() override;

    // The URL with that query pair's value replaced (percent-encoded); a key
    // not in the query is not added. A URL without "?" comes back as it is;
    // one with more than one "?" is cut at the first.
    static QString setValue(const QString& value, const QString& key, const QString& url);
};
