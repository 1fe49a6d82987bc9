#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The body of a page request. The base sends an empty object; list services
// subclass it and put their query fields and the page fields, under their
// own keys, into dictionary().
class QMXRequestListInfo {
public:
    virtual ~QMXRequestListInfo() = default;

    virtual QVariantMap dictionary() const { return {}; }
    // JSON text of dictionary(); none when it is not a JSON value.
    std::optional<QString> toJson() const;

    qint64 pageNO() const { return pageNO_; }
    void setPageNO(qint64 v) { pageNO_ = v; }
    qint64 pageSize() const { return pageSize_; }
    void setPageSize(qint64 v) { pageSize_ = v; }

private:
    qint64 pageNO_ = 1;
    qint64 pageSize_ = 10;
};
