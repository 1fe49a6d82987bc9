/*
 * Answers the searches for branches, shops and areas and the weather query from fixed tables built
 * in memory. Both searches follow the same path: check the query values, filter the table by kind
 * and by either distance or area, sort nearby hits by distance, then cut out the requested page.
 * Branches, areas and weather are answered as JSON, the shop services as XML. The handlers only
 * unpack query values and pass them on, so the reply methods can be called without a server. The
 * area lists and the tables must agree on their ids, because the searches compare them as plain
 * texts.
 */
#include "tools/testbank/server/SearchServices.h"

#include "tools/testbank/server/MenuServices.h"
#include "tools/testbank/server/TestBank.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace testbank {

namespace {

std::string compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

struct Site {
    std::string id;
    std::string name;
    std::string address;
    std::string tel;
    std::string brchType;  // "0" branch, "1" ATM
    std::string atmType;   // "1" withdrawal only, "2" deposit and withdrawal
    std::string city;      // city id
    double lat;
    double lon;
};

// Nanning sites around the city centre (22.817, 108.366), one in Liuzhou.
const std::vector<Site>& sites()
{
    // Built on the first call and not changed afterwards, which is what lets branchReply keep
    // pointers to its elements.
    static const std::vector<Site> all = [] {
        std::vector<Site> v = {
            {"B001", "民族大道支行", "南宁市青秀区民族大道100号", "0771-5551001", "0", "", "4501", 22.8170, 108.3660},
            {"B002", "朝阳支行", "南宁市兴宁区朝阳路38号", "0771-5551002", "0", "", "4501", 22.8205, 108.3702},
            {"A003", "朝阳广场自助银行", "南宁市兴宁区朝阳广场东侧", "0771-5551003", "1", "2", "4501", 22.8190, 108.3641},
            {"A004", "南湖自助取款点", "南宁市青秀区南湖路5号", "0771-5551004", "1", "1", "4501", 22.8122, 108.3731},
            {"B005", "琅东支行", "南宁市青秀区东葛路118号", "0771 5551005", "0", "", "4501", 22.8231, 108.3811},
        };
        // Filler sites on a ring, so that nearby searches page.
        static const char* names[] = {"新竹", "七星", "友爱", "明秀", "北湖", "江南", "白沙", "亭洪", "星光",
                                      "壮锦", "埌西", "凤岭", "仙葫", "五象", "良庆", "安吉", "西乡塘", "大学"};
        // Every third filler site is a deposit-and-withdrawal machine, the rest are branches. For
        // i = 2 this gives id "B112", house number 12, angle 0.7 and radius 0.0056 degrees, so
        // about (22.8206, 108.3703). Ids run from "B110" to "B127" and do not meet those of the
        // fixed sites.
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const std::string name = std::string(names[i]) + (i % 3 == 2 ? "自助银行" : "支行");
            const std::string address = "南宁市" + std::string(names[i]) + "路" + std::to_string(10 + i) + "号";
            const std::string id = "B1" + std::to_string(10 + i);
            const double angle = static_cast<double>(i) * 0.35;
            // The radius grows with each step, from 0.004 to 0.0176 degrees, so the sites form a
            // spiral within 2 km of the centre and a wider range finds more of them.
            const double r = 0.004 + 0.0008 * static_cast<double>(i);
            v.push_back({id, name, address, "0771-5552000", i % 3 == 2 ? "1" : "0", i % 3 == 2 ? "2" : "", "4501",
                         22.817 + r * std::sin(angle), 108.366 + r * std::cos(angle)});
        }
        // About 200 km away, beyond the largest range a search accepts from the centre, so this
        // one is found there by its city id and not by a nearby search.
        v.push_back({"B900", "柳州分行", "柳州市城中区龙城路1号", "0772-5553000", "0", "", "4502", 24.3260, 109.4280});
        return v;
    }();
    return all;
}

// Great-circle distance by the haversine formula, on a sphere of radius 6371000 m. Arguments are
// in degrees; a step of 0.01 in latitude alone comes to about 1112 m.
double metresBetween(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kRadians = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * kRadians;
    const double dLon = (lon2 - lon1) * kRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push h slightly above 1 for opposite points, and asin would then give NaN; the
    // min prevents that.
    return 2 * 6371000.0 * std::asin(std::sqrt(std::min(1.0, h)));
}

// A whole number from a query value within [min, max], else the fallback.
long number(const std::string& text, long fallback, long min, long max)
{
    // After strtol, `end` must stand at the end of the text, so "12a" and "5 " are turned down
    // while "12" passes. A value too large for long is clamped by strtol and then fails the range
    // check, given the limits used here. Callers pass 0 as the fallback with a minimum of 1 or
    // more, so 0 clearly means "not usable".
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < min || v > max)
        return fallback;
    return v;
}

// Takes the whole text or nothing, and refuses "nan", "inf" and values that overflow, since a NaN
// distance would compare false with every range. `out` is written even when the result is false,
// so it must not be used then.
bool parseDouble(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(out);
}

}  // namespace

int SearchServices::branchCount()
{
    return static_cast<int>(sites().size());
}

void SearchServices::install(TestBank& bank)
{
    bank.handle("common/queryArea.do", [](const RecordedRequest&) { return Reply::json(areaReply()); });
    // One service covers both kinds of search: branchReply decides by whether fstArea is empty.
    bank.handle("common/branchSearch.do", [](const RecordedRequest& r) {
        return Reply::json(branchReply(r.param("pageNo"), r.param("pageSize"), r.param("bankType"), r.param("posX"),
                                       r.param("posY"), r.param("range"), r.param("fstArea")));
    });
    bank.handle("common/public.do?action=act020", [](const RecordedRequest&) {
        return Reply::text(shopAreaReply(), 200, "text/xml;charset=UTF-8");
    });
    // The nearby shop search passes empty areas, which puts shopReply into its distance mode
    // whatever else the query holds.
    bank.handle("common/public.do?action=act013", [](const RecordedRequest& r) {
        return Reply::text(shopReply(r.param("pageNo"), r.param("pageSize"), r.param("businessType"), r.param("posX"),
                                     r.param("posY"), r.param("range"), "", "", MenuServices::hostOf(r)),
                           200, "text/xml;charset=UTF-8");
    });
    // The area search passes no position. With an empty fstArea shopReply therefore falls into
    // distance mode and answers that the position is missing.
    bank.handle("common/public.do?action=act014", [](const RecordedRequest& r) {
        return Reply::text(shopReply(r.param("pageNo"), r.param("pageSize"), r.param("businessType"), "", "", "",
                                     r.param("fstArea"), r.param("secAreaEN"), MenuServices::hostOf(r)),
                           200, "text/xml;charset=UTF-8");
    });
    bank.handle("weatherinfo/GetMoreWeather",
                [](const RecordedRequest& r) { return Reply::json(weatherReply(r.param("cityCode"))); });
}

std::string SearchServices::areaReply()
{
    // Builds one entry of a city's town list.
    const auto town = [](const char* id, const char* name) { return QJsonObject{{"TOWN_ID", id}, {"TOWN_NAME", name}}; };
    // The city ids are what a client sends back as fstArea: "4501" and "4502" match Site::city,
    // while "4503" and "4401" have no sites and lead to an empty list with status "1".
    const QJsonObject nanning{{"CITY_ID", "4501"},
                              {"CITY_NAME", "南宁市"},
                              {"List", QJsonArray{town("450102", "兴宁区"), town("450103", "青秀区"),
                                                  town("450105", "江南区"), town("450107", "西乡塘区")}}};
    const QJsonObject liuzhou{{"CITY_ID", "4502"},
                              {"CITY_NAME", "柳州市"},
                              {"List", QJsonArray{town("450202", "城中区"), town("450203", "鱼峰区")}}};
    // A city without towns has no "List" key at all, not an empty array.
    const QJsonObject guilin{{"CITY_ID", "4503"}, {"CITY_NAME", "桂林市"}};
    const QJsonObject guangxi{{"PROV_ID", "45"}, {"PROV_NAME", "广西"}, {"List", QJsonArray{nanning, liuzhou, guilin}}};
    const QJsonObject guangzhou{{"CITY_ID", "4401"},
                                {"CITY_NAME", "广州市"},
                                {"List", QJsonArray{town("440103", "荔湾区"), town("440104", "越秀区")}}};
    const QJsonObject guangdong{{"PROV_ID", "44"}, {"PROV_NAME", "广东"}, {"List", QJsonArray{guangzhou}}};
    return compact(QJsonObject{{"status", "1"},
                               {"message", "查询成功"},
                               {"result", QJsonObject{{"dataList", QJsonArray{guangxi, guangdong}}}}});
}

std::string SearchServices::branchReply(const std::string& pageNo, const std::string& pageSize,
                                        const std::string& bankType, const std::string& posX, const std::string& posY,
                                        const std::string& range, const std::string& fstArea)
{
    // The upper limits also keep the offset calculation below small: (100000 - 1) * 100 is
    // 9999900, which fits a 32-bit long.
    const long page = number(pageNo, 0, 1, 100000);
    const long size = number(pageSize, 0, 1, 100);
    // An empty bankType is allowed and means both kinds.
    if (page == 0 || size == 0 || (!bankType.empty() && bankType != "0" && bankType != "1"))
        return compact(QJsonObject{{"status", "0"}, {"message", "查询参数错误"}});
    double lat = 0;
    double lon = 0;
    // A given area wins over a position: coordinates and range are then neither required nor used.
    const bool nearby = fstArea.empty();
    // Range in whole metres, up to 50 km. posY is the latitude and posX the longitude, the reverse
    // of the order in which metresBetween takes them.
    const long metres = number(range, 0, 1, 50000);
    if (nearby && (!parseDouble(posY, lat) || !parseDouble(posX, lon) || metres == 0))
        return compact(QJsonObject{{"status", "0"}, {"message", "缺少位置信息"}});

    struct Hit {
        const Site* site;
        double distance;
    };
    std::vector<Hit> hits;
    for (const Site& s : sites()) {
        if (!bankType.empty() && bankType != s.brchType)
            continue;
        // Area hits get distance 0, which is not shown in the reply.
        const double d = nearby ? metresBetween(lat, lon, s.lat, s.lon) : 0;
        if (nearby ? d <= static_cast<double>(metres) : fstArea == s.city)
            hits.push_back({&s, d});
    }
    // The stable sort keeps table order for equal distances, so paging through the same search
    // gives the same order each time. Area hits stay in table order.
    if (nearby)
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    QJsonArray rows;
    // Pages count from 1: page 3 of size 10 starts at index 20, and with 23 hits it holds three
    // rows. A page past the end is no error and gives an empty list.
    const std::size_t first = static_cast<std::size_t>((page - 1) * size);
    for (std::size_t i = first; i < hits.size() && i < first + static_cast<std::size_t>(size); ++i) {
        const Site& s = *hits[i].site;
        const auto text = [](const std::string& v) { return QString::fromStdString(v); };
        // POS_X comes as a number and POS_Y as a text, as the bank's replies mix them.
        QJsonObject row{{"BRCH_ID", text(s.id)},   {"BRCH_NAME", text(s.name)},
                        {"BRCH_ADDR", text(s.address)}, {"BRCH_TEL1", text(s.tel)},
                        {"BRCH_TYPE", text(s.brchType)}, {"ATM_TYPE", text(s.atmType)},
                        {"POS_X", s.lon},           {"POS_Y", QString::number(s.lat, 'f', 4)}};
        // The key is present in both modes: whole metres as a text for a nearby search, an empty
        // text for an area search.
        row.insert("distance", nearby ? QString::number(static_cast<long>(std::lround(hits[i].distance))) : QString());
        rows.append(row);
    }
    // totalCount is the number of hits over all pages, so a client can tell whether more follow.
    return compact(QJsonObject{
        {"status", "1"},
        {"message", "查询成功"},
        {"result", QJsonObject{{"page", QJsonObject{{"totalCount", static_cast<qint64>(hits.size())}}}, {"dataList", rows}}}});
}

std::string SearchServices::weatherReply(const std::string& cityCode)
{
    struct City {
        const char* code;
        const char* name;
        const char* temp;
        const char* weather;
    };
    static const City cities[] = {
        {"101300101", "南宁", "28℃~22℃", "多云"},
        {"101300301", "柳州", "26℃~19℃", "小雨"},
        {"101300501", "桂林", "24℃~16℃", "晴"},
    };
    // The code must match exactly. An unknown one gets an object with "error" and no
    // "weatherinfo", so the missing key marks the failure.
    for (const City& c : cities)
        if (cityCode == c.code)
            return compact(QJsonObject{
                {"weatherinfo", QJsonObject{{"city", c.name}, {"cityid", c.code}, {"temp1", c.temp}, {"weather1", c.weather}}}});
    return compact(QJsonObject{{"error", "unknown city"}});
}

namespace {

struct Shop {
    std::string name;
    std::string area;     // fstAreaId
    std::string sub;      // secAreaNameEn
    std::string subName;  // secAreaNameCn
    std::string type;     // businessType "2".."7"
    double lat;
    double lon;
};

// Twelve Nanning shops on a spiral like that of the sites, and one in Liuzhou. Like sites(), the
// table is built once and then left alone, because shopReply points into it.
const std::vector<Shop>& shops()
{
    static const std::vector<Shop> all = [] {
        static const char* names[] = {"老友粉", "江南酒吧", "青秀山户外", "朝阳衣坊", "美丽发廊", "万象影城",
                                      "邕州茶楼", "南湖咖啡", "五象骑行", "琅东时装", "星光美容", "书香阁"};
        std::vector<Shop> v;
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const double angle = static_cast<double>(i) * 0.5;
            const double r = 0.003 + 0.001 * static_cast<double>(i);
            // Types run through "2" to "7" twice. Area and type both depend on whether i is even,
            // so in Nanning the even types lie in Qingxiu and the odd ones in Xingning; a search
            // for type "3" in Qingxiu finds nothing. For i = 7 the shop is a "分店" of type "3" in
            // Xingning.
            v.push_back({std::string(names[i]) + (i < 6 ? "" : "分店"), "NN", i % 2 == 0 ? "Qingxiu" : "Xingning",
                         i % 2 == 0 ? "青秀区" : "兴宁区", std::to_string(2 + i % 6), 22.817 + r * std::sin(angle), 108.366 + r * std::cos(angle)});
        }
        v.push_back({"柳州螺蛳粉", "LZ", "Chengzhong", "城中区", "2", 24.326, 109.428});
        return v;
    }();
    return all;
}

std::string xmlText(const std::string& text)
{
    // Escapes the markup characters, so that an ampersand or angle bracket in a value cannot break
    // the XML.
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

// Only the text is escaped; the name is written as given and must be a valid tag name.
std::string element(const char* name, const std::string& text)
{
    return std::string("<") + name + ">" + xmlText(text) + "</" + name + ">";
}

// Failures keep the root element and the status of a good reply, but carry no totalCount and no
// businessList.
std::string shopFailure(const char* message)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><response>") + element("status", "0")
        + element("message", message) + "</response>";
}

}  // namespace

int SearchServices::shopCount()
{
    return static_cast<int>(shops().size());
}

std::string SearchServices::shopAreaReply()
{
    struct Sub {
        const char* cn;
        const char* en;
    };
    struct Area {
        const char* id;
        const char* cn;
        const char* en;
        std::vector<Sub> subs;
    };
    // The ids and English names are the keys of the area search: fstAreaId is compared with
    // Shop::area and secAreaNameEn with Shop::sub. "GL" has no shops.
    const Area areas[] = {
        {"NN", "南宁市", "Nanning", {{"青秀区", "Qingxiu"}, {"兴宁区", "Xingning"}}},
        {"LZ", "柳州市", "Liuzhou", {{"城中区", "Chengzhong"}}},
        {"GL", "桂林市", "Guilin", {}},
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><response>" + element("status", "1") + "<fstAreaList>";
    for (const Area& a : areas) {
        xml += "<fstArea>" + element("fstAreaId", a.id) + element("fstAreaNameCn", a.cn) + element("fstAreaNameEn", a.en);
        // An area without sub-areas leaves the list element out altogether.
        if (!a.subs.empty()) {
            xml += "<secAreaList>";
            for (const Sub& s : a.subs)
                xml += "<secArea>" + element("secAreaNameCn", s.cn) + element("secAreaNameEn", s.en) + "</secArea>";
            xml += "</secAreaList>";
        }
        xml += "</fstArea>";
    }
    return xml + "</fstAreaList></response>";
}

std::string SearchServices::shopPicture(const std::string& businessType)
{
    static const char* const pictures[] = {"shop_food.jpg",    "shop_cafe.jpg",   "shop_outdoor.jpg",
                                           "shop_fashion.jpg", "shop_beauty.jpg", "shop_other.jpg"};
    // Types 2 to 7 map to indexes 0 to 5, so "4" gives "shop_outdoor.jpg". Anything else,
    // including "1" for all types, becomes 0 and takes the last picture.
    const long type = number(businessType, 0, 2, 7);
    return pictures[type == 0 ? 5 : type - 2];
}

std::string SearchServices::shopReply(const std::string& pageNo, const std::string& pageSize,
                                      const std::string& businessType, const std::string& posX, const std::string& posY,
                                      const std::string& range, const std::string& fstArea, const std::string& secAreaEN,
                                      const std::string& host)
{
    const long page = number(pageNo, 0, 1, 100000);
    const long size = number(pageSize, 0, 1, 100);
    // Unlike bankType in the branch search, the type is required here; 1 stands for all types.
    const long type = number(businessType, 0, 1, 7);
    if (page == 0 || size == 0 || type == 0)
        return shopFailure("查询参数错误");
    const bool nearby = fstArea.empty();
    double lat = 0;
    double lon = 0;
    const long metres = number(range, 0, 1, 50000);
    if (nearby && (!parseDouble(posY, lat) || !parseDouble(posX, lon) || metres == 0))
        return shopFailure("缺少位置信息");
    struct Hit {
        const Shop* shop;
        double distance;
    };
    std::vector<Hit> hits;
    for (const Shop& s : shops()) {
        if (type != 1 && s.type != std::to_string(type))
            continue;
        const double d = nearby ? metresBetween(lat, lon, s.lat, s.lon) : 0;
        // Within an area, an empty secAreaEN accepts all of its sub-areas.
        if (nearby ? d <= static_cast<double>(metres) : (s.area == fstArea && (secAreaEN.empty() || s.sub == secAreaEN)))
            hits.push_back({&s, d});
    }
    if (nearby)
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><response>" + element("status", "1")
        + element("message", "查询成功") + element("totalCount", std::to_string(hits.size())) + "<businessList>";
    const std::size_t first = static_cast<std::size_t>((page - 1) * size);
    for (std::size_t i = first; i < hits.size() && i < first + static_cast<std::size_t>(size); ++i) {
        const Shop& s = *hits[i].shop;
        // The buffer is used twice: the longitude is copied into posXText before the latitude
        // overwrites it, and `pos` must still hold the latitude when the row is written below.
        char pos[64];
        std::snprintf(pos, sizeof pos, "%.6f", s.lon);
        const std::string posXText = pos;
        std::snprintf(pos, sizeof pos, "%.6f", s.lat);
        // Built step by step: GCC 12 at -O3 sees a false overlap in "M" + text here.
        std::string id(1, 'M');
        // The number is the place in this search's hit list, not a property of the shop: page 2 of
        // size 5 starts with "M6", and the same shop can have another id in another search. House
        // number and phone are counted the same way.
        id += std::to_string(i + 1);
        // Without a host no full address can be formed, so imgUrl stays empty.
        const std::string picture = host.empty() ? std::string() : MenuServices::imageAddress(host, shopPicture(s.type));
        // Here the distance element is left out in an area search, where the branch reply sends an
        // empty text.
        xml += "<business>" + element("businessId", id) + element("businessName", s.name)
            + element("shopName", s.name) + element("address", s.subName + "民主路" + std::to_string(i + 1) + "号")
            + element("businessType", s.type) + element("phone", "0771-566" + std::to_string(1000 + i))
            + element("detail", s.name + "：本行信用卡持卡人专享优惠。")
            + element("rewardDetail", "刷本行卡消费满100元立减20元") + element("period", "2026-01-01至2026-12-31")
            + element("imgUrl", picture)
            + element("activity", "1")
            + (nearby ? element("distance", std::to_string(std::lround(hits[i].distance))) : std::string())
            + element("posX", posXText) + element("posY", pos) + "</business>";
    }
    return xml + "</businessList></response>";
}

}  // namespace testbank
