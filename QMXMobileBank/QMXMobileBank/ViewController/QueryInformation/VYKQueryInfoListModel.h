#pragma once

#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"

// The bank-message lists' model: the page request is a GET whose paging
// values travel in the URL's query ("pageNum", "pageSize").
class VYKQueryInfoListModel : public VYKRequestListModel {
public:
    void sendRequest() override;

    // The URL with the query pair of `key` set to `value`: only a URL with
    // exactly one "?" is rewritten, a key not in the query is not added; a
    // URL with no "?" comes back unchanged, one with several "?" as the text
    // before the first.
    static QString setValue(const QString& value, const QString& key, const QString& url);
};
