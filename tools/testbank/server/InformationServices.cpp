/*
 * Serves the client's information requests: version check, safety tips, banners, share texts and
 * paged messages. install ties each address to a function that builds the JSON afresh and keeps no
 * state. Only the messages depend on the request; their type decides how many there are and what
 * they are called, and the page fields choose the rows.
 */
#include "tools/testbank/server/InformationServices.h"

#include "tools/testbank/server/TestBank.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace testbank {

namespace {
std::string compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// A whole number in 1..1000, else 0.
int pageValue(const std::string& text)
{
    // Four characters are enough for "1000" and keep n at or below 9999, so the int cannot
    // overflow. Leading zeros are allowed: "0010" gives 10. A sign or a blank makes the result 0.
    if (text.empty() || text.size() > 4)
        return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 1000 ? n : 0;
}

const char* typeName(const std::string& msgType)
{
    if (msgType == "1")
        return "优惠快讯";
    if (msgType == "2")
        return "银行公告";
    // Also the name for an unknown or empty type, though messageCount gives such a type no rows to
    // carry it.
    return "金融产品";
}
}  // namespace

void InformationServices::install(TestBank& bank)
{
    bank.handle("common/public.do?action=act043&appType=01", [](const RecordedRequest&) {
        return Reply::json(versionCheckReply("1", "1", "https://127.0.0.1/app/download"));
    });
    bank.handle("common/public.do?action=act044",
                [](const RecordedRequest&) { return Reply::json(safetyTipsReply(safetyTipsText())); });
    bank.handle("common/bankBanner.do", [](const RecordedRequest&) { return Reply::json(bannersReply()); });
    bank.handle("common/shareInfo.do", [](const RecordedRequest&) { return Reply::json(shareTextsReply()); });
    // The page fields come from the request's parameters here, not from a JSON body.
    bank.handle("common/public.do?action=act045", [](const RecordedRequest& r) {
        return Reply::json(messagesReply(r.param("msgType"), r.param("pageNum"), r.param("pageSize")));
    });
}

int InformationServices::messageCount(const std::string& msgType)
{
    if (msgType == "1")
        return 12;
    if (msgType == "2")
        return 3;
    // Other types are no error: they get a success reply with a total of 0 and no rows.
    return 0;
}

std::string InformationServices::messagesReply(const std::string& msgType, const std::string& pageNum,
                                               const std::string& pageSize)
{
    // Unlike the paged list of FoundationServices there is no default: an empty or malformed field
    // is refused just like one out of range.
    const int page = pageValue(pageNum);
    const int size = pageValue(pageSize);
    if (page == 0 || size == 0)
        return compact(QJsonObject{{"status", "0"}, {"message", "分页参数错误"}, {"active", "act045"}});
    const int total = messageCount(msgType);
    QJsonArray rows;
    // For type "1" with 12 messages, page 2 of size 10 runs from 11 to min(20, 12) = 12. A page
    // past the end has first above last and gives no rows. Both factors are at most 1000, so the
    // product stays within 1,000,000.
    const int first = (page - 1) * size + 1;
    const int last = std::min(page * size, total);
    for (int n = first; n <= last; ++n) {
        const QString name = QString::fromUtf8(typeName(msgType));
        // The type is part of the id, as in M1-11, so equal numbers of two types stay apart. The
        // day is n % 28 + 1 padded to two digits: message 1 gets 02 and message 12 gets 13. It
        // stays within 1 to 28 for any n.
        rows.append(QJsonObject{{"MESG_ID", QString("M%1-%2").arg(QString::fromStdString(msgType)).arg(n)},
                                {"MESG_NAME", QString("%1第%2条").arg(name).arg(n)},
                                {"BEGIN_DATE", QString("2026-12-%1").arg(n % 28 + 1, 2, 10, QChar('0'))},
                                {"END_DATE", "2027-01-31"},
                                {"imgUrl", ""},
                                {"MESG_TEXT", QString("%1的详细内容，第%2条。").arg(name).arg(n)}});
    }
    // TotalNum is the count for the whole type, not for this page, so a client can tell whether
    // more pages follow.
    return compact(QJsonObject{{"status", "1"},
                               {"message", "查询成功"},
                               {"active", "act045"},
                               {"result", QJsonObject{{"page", QJsonObject{{"TotalNum", QString::number(total)}}},
                                                      {"bankMsg", rows}}}});
}

std::string InformationServices::versionCheckReply(const std::string& appVersion, const std::string& updateFlag,
                                                   const std::string& newUrl)
{
    // The version stands at the top level, while the flag and the address are nested under
    // "result" and "version".
    return compact(QJsonObject{
        {"status", "1"},
        {"APP_VERSION", QString::fromStdString(appVersion)},
        {"result", QJsonObject{{"version", QJsonObject{{"newUrl", QString::fromStdString(newUrl)},
                                                       {"updateFlag", QString::fromStdString(updateFlag)}}}}}});
}

std::string InformationServices::safetyTipsReply(const std::string& text)
{
    // Line breaks in the text are escaped by the JSON writer and come back as line breaks when the
    // client parses it.
    return compact(QJsonObject{{"status", "1"},
                               {"message", "查询成功"},
                               {"result", QJsonObject{{"msg", QJsonObject{{"message", QString::fromStdString(text)}}}}}});
}

const char* InformationServices::safetyTipsText()
{
    // A string literal lasts as long as the program, so the pointer stays valid for its callers.
    return "1. 请勿向任何人透露您的密码和验证码。\n2. 请通过官方渠道下载客户端。\n3. 使用完毕请及时退出登录。";
}

std::string InformationServices::bannersReply()
{
    QJsonArray adverts;
    const struct {
        const char* id;
        const char* file;
        const char* type;
        const char* title;
    } rows[] = {{"1", "banner_spring.jpg", "01", "春节理财"},
                {"2", "banner_card.jpg", "01", "信用卡优惠"},
                {"3", "activity_gift.jpg", "02", "积分换礼"},
                {"4", "banner_mobile.jpg", "01", "手机银行"}};
    // The file serves as both address and name. Only the third row has the advert type "02".
    for (const auto& r : rows)
        adverts.append(QJsonObject{{"DEVICE_TYPE_ID", "01"}, {"FILE_TYPE", "jpg"}, {"ID", r.id}, {"FILE_ADDR", r.file},
                                   {"FILE_NAME", r.file}, {"TITLE", r.title}, {"ADVERT_TYPE", r.type}});
    return compact(QJsonObject{{"status", "1"}, {"message", "查询成功"}, {"result", QJsonObject{{"dataList", adverts}}}});
}

std::string InformationServices::shareTextsReply()
{
    QJsonArray templates;
    // The prefix already holds two zeros, giving T001 to T003. The pattern keeps its width only
    // while i has one digit.
    for (int i = 1; i <= 3; ++i)
        templates.append(QJsonObject{{"TMPL_ID", QString("T00%1").arg(i)},
                                     {"TMPL_CONTENT", QString("推荐您使用手机银行（模板%1）").arg(i)}});
    return compact(QJsonObject{{"status", "1"}, {"result", QJsonObject{{"dataList", templates}}}});
}

}  // namespace testbank
