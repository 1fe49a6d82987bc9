/*
 * Answers the foundation library's requests with JSON made from fixed tables, plus a list whose
 * rows are computed from the page asked for. install binds each address to a reply function; those
 * functions keep no state, so the same input gives the same text. Numbers in the replies are
 * written as JSON strings, which keeps trailing zeros such as those of 6.5000.
 */
#include "tools/testbank/server/FoundationServices.h"

#include "tools/testbank/server/TestBank.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>
#include <optional>

namespace testbank {

namespace {
std::string compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// With both limits the highest row number is 1,000,000 * 500 = 500,000,000, far inside long long.
constexpr long long kMaxPageNO = 1000000;
constexpr long long kMaxPageSize = 500;

// Tells a number too long to convert from text that is no number. A sign alone or an empty text is
// not a number, and only the digits 0 to 9 count.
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
    // With a fallback of 10 and a maximum of 500, the number 2.7 gives 2, the text " 3 " gives 3,
    // and "abc", "2.5", true or a missing field give 10. The number 501, the text "0" and a text
    // of thirty digits give none.
    const QJsonValue v = o.value(key);
    long long n = fallback;
    if (v.isDouble()) {
        // The upper bound is max + 1 and excluded, so 500.9 still passes for 500 and is cut to it.
        // The negated form also turns away a value that is not a number.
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
    // Needed for numbers that came as text, which have had no range check so far.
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
    bank.handle("common/public.do?action=act042", [](const RecordedRequest&) { return Reply::json(loanRatesReply()); });
    bank.handle("loginOut.do", [](const RecordedRequest&) {
        return Reply::json(compact(QJsonObject{{"status", "1"}, {"message", "退出成功"}}));
    });
    bank.handle("common/public.do?action=act043", [](const RecordedRequest&) {
        // The remark carries a backslash followed by the letter n, not a line break, and JSON
        // passes on both characters.
        return Reply::json(versionReply("1", "发现新版本1.0.1\\n修复了已知问题", "https://127.0.0.1/app/download"));
    });
    // 25 rows at the default size of 10 make two full pages and a last one of 5.
    installPagedList(bank, "test/pagedList.do", 25);
}

void FoundationServices::installPagedList(TestBank& bank, const std::string& service, int total)
{
    // The handler keeps its own copy of total, so lists of different lengths can be installed
    // under different addresses.
    bank.handle(service, [total](const RecordedRequest& r) { return Reply::json(pagedListReply(r.body, total)); });
}

std::string FoundationServices::pagedListReply(const std::string& requestBody, int total)
{
    // An empty or unreadable body becomes an empty object, and both fields fall back: the reply is
    // page 1 with up to 10 rows.
    QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(requestBody)).object();
    const auto pageNO = pageField(body, "pageNO", 1, kMaxPageNO);
    const auto pageSize = pageField(body, "pageSize", 10, kMaxPageSize);
    if (!pageNO || !pageSize) {
        return compact(QJsonObject{{"H_RSP_CODE", "E001"}, {"H_RSP_MSG", "分页参数错误"}, {"TOT_NUM", "0"}});
    }
    QJsonArray rows;
    // Rows count from 1. Page 3 of size 10 with 25 rows starts at (3 - 1) * 10 + 1 = 21 and ends
    // at min(30, 25) = 25. Page 4 would start at 31, so the loop does not run and the reply is a
    // success with an empty LIST and the full TOT_NUM.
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
    // The initialisers below are positional, so the order of these fields must match the columns
    // of the table.
    struct Rate {
        const char* from;
        const char* to;
        const char* rate;
        const char* code;
        const char* unit;
        const char* cashBuy;
        const char* buy;
        const char* sell;
        const char* mid;
    };
    // Hong Kong's flag is not among the client's pictures.
    static const Rate rates[] = {
        {"美元", "人民币", "6.5000", "USD", "100", "6.8235", "6.8783", "6.9074", "6.8980"},
        {"欧元", "人民币", "7.3512", "EUR", "100", "7.1204", "7.3498", "7.4035", "7.3512"},
        {"日元", "人民币", "0.0546", "JPY", "100", "5.2893", "5.4570", "5.4953", "5.4613"},
        {"港币", "人民币", "0.8385", "HKD", "100", "0.8316", "0.8385", "0.8419", "0.8380"},
        {"英镑", "人民币", "8.6021", "GBP", "100", "8.3370", "8.6021", "8.6654", "8.6240"},
    };
    QJsonArray rows;
    // One row feeds both readers: the calculator's keys and the board's keys sit side by side in
    // the same object.
    for (const Rate& r : rates)
        rows.append(QJsonObject{{"desc1", r.from},       {"desc2", r.to},        {"ccyRate", r.rate},
                                {"Currency1", r.code},   {"Unit", r.unit},       {"CashBuyPrice", r.cashBuy},
                                {"BuyPrice", r.buy},     {"SellPrice", r.sell},  {"MidPrice", r.mid},
                                {"RateDate", "2025-01-01 09:30:00"}});
    return compact(QJsonObject{{"status", "1"}, {"result", QJsonObject{{"rate", rows}}}});
}

namespace {

struct RateRow {
    const char* name;
    const char* basis;
    const char* rate;
};

// Keeps the order of the rows, which the deposit table depends on. The count is passed along
// because the two tables differ in length.
std::string rateTable(const RateRow* rows, std::size_t count)
{
    QJsonArray list;
    for (std::size_t i = 0; i < count; ++i)
        list.append(QJsonObject{{"updateDate", "2015-10-24"},
                                {"storageName", rows[i].name},
                                {"intBasis", rows[i].basis},
                                {"korrRate", rows[i].rate}});
    return compact(QJsonObject{{"status", "1"}, {"message", "查询成功"}, {"result", QJsonObject{{"rate", list}}}});
}

}  // namespace

// Positions count from 0: row 0 is 协定存款, row 4 the one-year lump-sum term at 1.50 and row 11 the
// current rate at 0.35. A row inserted or removed shifts all rows after it, so values may change
// but places may not.
std::string FoundationServices::depositRatesReply()
{
    // The deposit calculators take rows by position: 1-6 the lump-sum terms
    // (five years first), 7-9 the instalment terms, 9-10 the notice days,
    // 11 the current rate.
    static const RateRow rows[] = {
        {"协定存款", "年利率", "1.15"}, {"整存整取", "五年", "2.75"},   {"整存整取", "三年", "2.75"},
        {"整存整取", "二年", "2.25"},   {"整存整取", "一年", "1.50"},   {"整存整取", "半年", "1.30"},
        {"整存整取", "三个月", "1.10"}, {"零存整取", "五年", "1.55"},   {"零存整取", "三年", "1.30"},
        {"零存整取", "一年", "1.10"},   {"通知存款", "一天", "0.80"},   {"活期存款", "年利率", "0.35"},
    };
    return rateTable(rows, std::size(rows));
}

std::string FoundationServices::loanRatesReply()
{
    static const RateRow rows[] = {
        {"短期", "六个月内", "4.35"},   {"短期", "六月至一年", "4.35"}, {"中长期", "一至三年", "4.75"},
        {"中长期", "三至五年", "4.75"}, {"中长期", "五年以上", "4.90"}, {"公积金", "五年以下", "2.75"},
        {"公积金", "五年以上", "3.25"},
    };
    return rateTable(rows, std::size(rows));
}

std::string FoundationServices::refusedReply(const std::string& message)
{
    // An empty message leaves the key out altogether instead of sending an empty text.
    QJsonObject o{{"status", "0"}};
    if (!message.empty())
        o.insert("message", QString::fromStdString(message));
    return compact(o);
}

std::string FoundationServices::versionReply(const std::string& status, const std::string& remark,
                                             const std::string& address)
{
    // JSON keys are case-sensitive, so "status" and "STATUS" are two fields: the first is fixed at
    // "1", the second is the caller's value.
    return compact(QJsonObject{{"status", "1"},
                               {"STATUS", QString::fromStdString(status)},
                               {"BAND_REMARK", QString::fromStdString(remark)},
                               {"DOWN_ADDRESS", QString::fromStdString(address)},
                               {"APP_VERSION", "1.0.1"}});
}

}  // namespace testbank
