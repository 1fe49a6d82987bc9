/*
 * Answers the shell's menu list as JSON and serves the pictures by file name. The menu table is
 * constant; a reply differs only in the host, which is taken from the request and written into the
 * addresses that need the bank's full base. Pictures are read from two resource folders on each
 * request, and an empty result means "no such picture" all the way up to the handler, which turns
 * it into a 404.
 */
#include "tools/testbank/server/MenuServices.h"

#include "tools/testbank/server/TestBank.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace testbank {

namespace {

struct Menu {
    const char* id;
    // A top-level entry has "0" or "1" here, a sub-menu the id of its parent entry: "101" and
    // "102" both name "10".
    const char* parent;
    const char* name;
    const char* image;
    const char* url;  // "{base}" stands for the bank's own https base
    const char* flag;
    const char* needLogin;
    const char* favDefault;
    const char* detail;
};

// Reply order is the tabs' order.
const Menu kMenus[] = {
    {"10", "0", "账户查询", "menu_account.png", "page/tolv/account/main/mainLists.html", "1", "1", "1", "余额、明细与账户信息"},
    {"101", "10", "活期账户", "menu_account.png", "page/tolv/account/current/list.html", "1", "1", "0", "活期账户明细"},
    {"102", "10", "定期账户", "menu_account.png", "page/tolv/account/fixed/list.html", "1", "1", "0", "定期账户明细"},
    {"11", "0", "转账汇款", "menu_transfer.png", "page/tolv/trans/transLists.html", "1", "1", "1", "行内与跨行转账"},
    {"12", "0", "企业网银", "menu_qybank.png", "page/tolv/qybank/mainLists.html", "1", "0", "0", "企业网上银行业务"},
    {"13", "0", "电子签约", "menu_sign.png", "page/tolv/sign/signLists.html", "1", "1", "0", "签约与协议管理"},
    {"14", "0", "网点查询", "menu_branch.png", "", "1", "0", "1", "附近网点与自助设备"},
    {"15", "0", "计算器", "menu_calculator.png", "page/tolv/tools/calculator.html", "1", "1", "1", "存贷款与税费计算"},
    {"16", "0", "金融工具", "menu_finance.png", "", "1", "0", "0", "利率与汇率查询"},
    {"17", "0", "银行资讯", "menu_news.png", "", "1", "0", "0", "本行新闻与公告"},
    {"20", "1", "优惠商户", "menu_shop.png", "", "1", "0", "1", "身边的优惠商户"},
    {"21", "1", "积分换礼", "menu_points.png", "{base}/page/store/points.html", "1", "0", "0", "积分兑换礼品"},
    {"22", "1", "手机充值", "menu_recharge.png", "page/life/recharge/index.html", "1", "0", "0", "话费与流量充值"},
    {"23", "1", "分期购物", "menu_instalment.png", "{base}/page/store/instalment.html", "1", "1", "0", "信用卡分期商城"},
    {"24", "1", "彩票", "menu_lottery.png", "page/life/lottery/index.html", "0", "0", "0", "暂停销售"},
};

// Plain file names only: nothing outside the pictures' folders is served.
std::string fileOf(const char* folder, const char* extension, const std::string& name)
{
    // Neither a dot nor a slash is in the set, so a name such as "../x.png" fails: what is left
    // after taking off ".png" is "../x". "menu_account.png" leaves "menu_account" and passes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString file = QString::fromStdString(name);
    // The ending must be tested before it is chopped off, as the condition below does from left to
    // right; the pattern then sees the bare name alone.
    const QString ending = QString::fromLatin1(extension);
    if (!file.endsWith(ending) || !plain.match(file.chopped(ending.size())).hasMatch())
        return {};
    // The file keeps its full name with the ending. One that cannot be opened gives the same empty
    // text as a refused name, so callers need a single check.
    QFile f(QStringLiteral(QMX_RESOURCES_DIR "/testbank/") + QString::fromLatin1(folder) + QLatin1Char('/') + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

}  // namespace

std::string MenuServices::hostOf(const RecordedRequest& r)
{
    // A request without a Host header still gets a usable address, though one without a port.
    const std::string host = r.header("Host");
    return host.empty() ? std::string("127.0.0.1") : host;
}

std::string MenuServices::menuReply(const std::string& host)
{
    const QString base = QStringLiteral("https://%1/ent_bank").arg(QString::fromStdString(host));
    QJsonArray list;
    for (const Menu& m : kMenus) {
        QString url = QString::fromUtf8(m.url);
        url.replace(QStringLiteral("{base}"), base);
        list.append(QJsonObject{{"MENU_ID", m.id},
                                {"MENU_PAR_ID", m.parent},
                                {"MENU_NAME", QString::fromUtf8(m.name)},
                                {"MENU_IMG", m.image},
                                {"MENU_URL", url},
                                {"MENU_FLAG", m.flag},
                                {"IS_NATIVE", "0"},
                                {"IS_NEED_LOGIN", m.needLogin},
                                {"IS_FAV_DEFAULT", m.favDefault},
                                {"detail", QString::fromUtf8(m.detail)}});
    }
    const QJsonObject reply{{"status", "1"}, {"message", QString::fromUtf8("成功")}, {"result", QJsonObject{{"dataList", list}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
}

std::string MenuServices::icon(const std::string& name)
{
    return fileOf("menu-icons", ".png", name);
}

std::string MenuServices::picture(const std::string& name)
{
    return fileOf("pictures", ".jpg", name);
}

std::string MenuServices::imageAddress(const std::string& host, const std::string& name)
{
    // The name is joined in without URL encoding, which suits the plain file names that fileOf
    // accepts.
    return "https://" + host + "/ent_bank/common/Image.do?imgName=" + name;
}

void MenuServices::install(TestBank& bank)
{
    bank.handle("common/bankMenu.do", [](const RecordedRequest& r) { return Reply::json(menuReply(hostOf(r))); });
    // One address serves both folders. The icon is tried first, and since icon() takes names
    // ending in ".png" and picture() those ending in ".jpg", at most one of them can answer; the
    // content type follows the one that did.
    bank.handle("common/Image.do", [](const RecordedRequest& r) {
        const std::string name = r.param("imgName");
        Reply reply;
        reply.contentType = "image/png";
        reply.body = icon(name);
        if (reply.body.empty()) {
            reply.contentType = "image/jpeg";
            reply.body = picture(name);
        }
        // An empty body here covers a refused name, a missing file and a request without imgName
        // alike.
        if (reply.body.empty())
            return Reply::text("<html>no such image</html>", 404);
        return reply;
    });
}

}  // namespace testbank
