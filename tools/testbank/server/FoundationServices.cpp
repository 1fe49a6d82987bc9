#include "tools/testbank/server/FoundationServices.h"

#include "tools/testbank/server/TestBank.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace testbank {

namespace {
std::string compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

constexpr long long kMaxPageNO = 1000000;
constexpr long long kMaxPageSize = 500;

bool isWholeNumber(const QString& text)
{
    const qsizetype start = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    if (text.size() <= start)
        return false;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

// A page field as a number (its whole part) or a numeric text, `fallback`
// for anything else; none when the number lies outside 1..max, so that no row
// number below can overflow.
std::optional<long long> pageField(const QJsonObject& o, const char* key, long long fallback, long long max)
{
    const QJsonValue v = o.value(key);
    long long n = fallback;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Checked as a double: out of range it has no integer to convert to.
        if (!(d >= 1 && d < static_cast<double>(max) + 1))
            return std::nullopt;
        n = static_cast<long long>(d);
    } else if (v.isString()) {
        const QString text = v.toString().trimmed();
        bool ok = false;
        const long long parsed = text.toLongLong(&ok);
        if (ok)
            n = parsed;
        else if (isWholeNumber(text))
            return std::nullopt;  // too long for any integer
    }
    if (n < 1 || n > max)
        return std::nullopt;
    return n;
}
}  // namespace

void FoundationServices::install(TestBank& bank)
{
    bank.handle("common/public.do?action=act041", [](const RecordedRequest&) { return Reply::json(depositRatesReply()); });
    bank.handle("common/public.do?action=act040",
                [](const RecordedRequest&) { return Reply::json(foreignRatesReply()); });
    bank.handle("loginOut.do", [](const RecordedRequest&) {
        return Reply::json(compact(QJsonObject{{"status", "1"}, {"message", "退出成功"}}));
    });
    bank.handle("common/public.do?action=act043", [](const RecordedRequest&) {
        return Reply::json(versionReply("1", "发现新版本1.0.1\\n修复了已知问题", "https://127.0.0.1/app/download"));
    });
    installPagedList(bank, "test/pagedList.do", 25);
}

void FoundationServices::installPagedList(TestBank& bank, const std::string& service, int total)
{
    bank.handle(service, [total](const RecordedRequest& r) { return Reply::json(pagedListReply(r.body, total)); });
}

std::string FoundationServices::pagedListReply(const std::string& requestBody, int total)
{
    QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(requestBody)).object();
    const auto pageNO = pageField(body, "pageNO", 1, kMaxPageNO);
    const auto pageSize = pageField(body, "pageSize", 10, kMaxPageSize);
    if (!pageNO || !pageSize) {
        return compact(QJsonObject{{"H_RSP_CODE", "E001"}, {"H_RSP_MSG", "分页参数错误"}, {"TOT_NUM", "0"}});
    }
    QJsonArray rows;
    const long long first = (*pageNO - 1) * *pageSize + 1;
    const long long last = std::min<long long>(*pageNO * *pageSize, total);
    for (long long n = first; n <= last; ++n) {
        rows.append(QJsonObject{{"id", QString::number(n)}, {"name", QString("第%1条").arg(n)}});
    }
    return compact(QJsonObject{{"H_RSP_CODE", "1"},
                               {"H_RSP_MSG", "查询成功"},
                               {"TOT_NUM", QString::number(total)},
                               {"LIST", rows}});
}

std::string FoundationServices::foreignRatesReply()
{
    struct Rate {
        const char* from;
        const char* to;
        const char* rate;
    };
    static const Rate rates[] = {
        {"美元", "人民币", "6.5000"}, {"欧元", "人民币", "7.3512"}, {"日元", "人民币", "0.0546"},
        {"港币", "人民币", "0.8385"}, {"英镑", "人民币", "8.6021"},
    };
    QJsonArray rows;
    for (const Rate& r : rates)
        rows.append(QJsonObject{{"desc1", r.from}, {"desc2", r.to}, {"ccyRate", r.rate}});
    return compact(QJsonObject{{"status", "1"}, {"result", QJsonObject{{"rate", rows}}}});
}

std::string FoundationServices::depositRatesReply()
{
    QJsonArray rows;
    const char* names[][2] = {{"活期", "0.35"}, {"三个月", "1.10"}, {"半年", "1.30"}, {"一年", "1.50"},
                              {"二年", "2.10"}, {"三年", "2.75"}, {"五年", "2.75"}};
    for (const auto& n : names)
        rows.append(QJsonObject{{"name", QString::fromUtf8(n[0])}, {"rate", n[1]}});
    return compact(QJsonObject{{"status", "1"},
                               {"message", "查询成功"},
                               {"result", QJsonObject{{"dataList", rows}, {"date", "20240101"}}}});
}

std::string FoundationServices::versionReply(const std::string& status, const std::string& remark,
                                             const std::string& address)
{
    return compact(QJsonObject{{"status", "1"},
                               {"STATUS", QString::fromStdString(status)},
                               {"BAND_REMARK", QString::fromStdString(remark)},
                               {"DOWN_ADDRESS", QString::fromStdString(address)},
                               {"APP_VERSION", "1.0.1"}});
}

}  // namespace testbank
