/*
 * Turns the bank's menu reply, fresh from the server or stored from an earlier run, into the lists
 * of records the screens read. Both sources go through parseData, which builds the new lists aside
 * and swaps them in only when the reply is usable. A fresh reply is then saved and announced, in
 * that order, while a stored one is only parsed. A failed request shows an alert and leaves the
 * lists as they were.
 */
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingViewController.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/LogSink.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/UserDefaults.h"

#include <algorithm>

const QString VYKLoadMenuModel::kMenuUpdataNotification = QStringLiteral("MenuUpdataNotification");
const QString VYKLoadMenuModel::kBannerNotification = QStringLiteral("BannerNotification");
const QString VYKLoadMenuModel::kMenuCacheKey = QStringLiteral("menu");
const QString VYKLoadMenuModel::kMenuPath = QStringLiteral("common/bankMenu.do");

namespace {

const QString kAlertTitle = QStringLiteral("温馨提示");

// The position of the first stored ID equal to the record's, or -1.
qsizetype positionOf(const MenuDO& menu, const QVariantList& ids)
{
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (menu.isEqual(ids.at(i)))
            return i;
    }
    return -1;
}

}  // namespace

VYKLoadMenuModel::VYKLoadMenuModel() = default;
VYKLoadMenuModel::~VYKLoadMenuModel() = default;

VYKLoadMenuModel& VYKLoadMenuModel::sharedModel()
{
    static VYKLoadMenuModel* model = new VYKLoadMenuModel();  // lives for the whole run
    return *model;
}

void VYKLoadMenuModel::loadMenu()
{
    // The loading check lives here and not in sendRequestLoadMenu, which replaces the current
    // request whenever it is called directly.
    VYKLoadMenuModel& model = sharedModel();
    if (!model.isLoading())
        model.sendRequestLoadMenu();
}

void VYKLoadMenuModel::loadCacheMenu()
{
    const QString stored = kit::core::UserDefaults::standard().string(kMenuCacheKey);
    if (!stored.isEmpty())
        sharedModel().parseData(stored);
}

bool VYKLoadMenuModel::isLoading() const
{
    return request_ && request_->isLoading();
}

void VYKLoadMenuModel::sendRequestLoadMenu()
{
    const QString url = QMXShareUtil::getServerURL(kMenuPath);
    kit::core::LogSink::write(url);
    request_ = QMXHTTPRequest::requestWithURL(url);
    request_->setDelegate(this);
    request_->setRequestMethod(QStringLiteral("POST"));
    request_->setContentType(QStringLiteral("application/json"));
    // Success comes through this block and failure through the delegate's requestFailed, so both
    // have to be set before the start.
    request_->setCompletionBlock([weak = weakFactory_.getWeakPtr()](QMXHTTPRequest* r) {
        if (VYKLoadMenuModel* self = weak.get())
            self->menuReplyArrived(r);
    });
    request_->start();
}

void VYKLoadMenuModel::menuReplyArrived(QMXHTTPRequest* request)
{
    // A body that is not UTF-8 reads as no text, and so as no menus.
    const QString text = request->responseString().value_or(QString());
    QMXUtil::showLog2(text);
    // Parsing comes first so that an unusable reply never overwrites the stored text, and
    // observers are told only once the new lists are in place.
    if (!parseData(text))
        return;
    saveResponseString(text);
    postNotifications();
}

void VYKLoadMenuModel::requestFailed(QMXHTTPRequest* /*request*/)
{
    QMXUtil::showAlert(kAlertTitle, QStringLiteral("客户端菜单加载失败\n请检查网络环境"));
}

bool VYKLoadMenuModel::parseData(const QString& text)
{
    const QVariant json = QMXJSON::JSONValue(text);
    // Only the first parse since the start or a reset can raise this alert, whether its text came
    // from storage or the server. Later unreadable texts are turned down silently.
    if (!parsedOnce_) {
        parsedOnce_ = true;
        if (!json.isValid())
            QMXUtil::showAlert(kAlertTitle, QStringLiteral("客户端无法解析 😭"));
    }
    // A value that is no object, or a "result" that is none, is a reply
    // without a list.
    const QVariantMap reply = json.typeId() == QMetaType::QVariantMap ? json.toMap() : QVariantMap();
    const QVariant result = reply.value(QStringLiteral("result"));
    const QVariant dataList =
        result.typeId() == QMetaType::QVariantMap ? result.toMap().value(QStringLiteral("dataList")) : QVariant();
    const QVariant status = reply.value(QStringLiteral("status"));
    // The status must be the text "1"; a JSON number 1 is refused. Nothing has been changed up to
    // this point, so returning false keeps the earlier lists whole.
    const bool usable = status.typeId() == QMetaType::QString && status.toString() == QStringLiteral("1")
                        && dataList.typeId() == QMetaType::QVariantList && !dataList.toList().isEmpty();
    if (!usable)
        return false;

    MenuList all = MenuDO::arrayMenuWithDicts(dataList).value_or(MenuList());
    const QVariant stored = QMXMenuSettingViewController::loadFavoriteMenusCache();
    QVariantList favoriteIds;
    // Anything stored that is not a list counts as no favourites, which leads to the defaults
    // below.
    if (stored.typeId() == QMetaType::QVariantList || stored.typeId() == QMetaType::QStringList)
        favoriteIds = stored.toList();
    MenuList defaults;
    MenuList bank;
    MenuList life;
    std::vector<std::pair<qsizetype, std::shared_ptr<MenuDO>>> candidates;
    for (const auto& menu : all) {
        if (menu->isFavDefault())
            defaults.push_back(menu);
    }
    for (const auto& menu : all) {
        // Each match is kept with its place in the user's order. With stored IDs 7, 3 and a reply
        // listing 3 before 7, the candidates are (1, record 3) and (0, record 7), and sorting puts
        // record 7 first.
        if (const qsizetype at = positionOf(*menu, favoriteIds); at >= 0)
            candidates.emplace_back(at, menu);
        // A record under parent "1" joins the life list only when shown; a hidden one joins
        // neither list. Records under parent "0" join the bank list whether shown or not, and any
        // other parent leaves the record in the full list alone.
        if (menu->superID() == QStringLiteral("1") && menu->isShow() == QStringLiteral("1"))
            life.push_back(menu);
        else if (menu->superID() == QStringLiteral("0"))
            bank.push_back(menu);
    }
    // Stable: two candidates of one ID keep the reply's order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    MenuList favorites;
    for (auto& candidate : candidates)
        favorites.push_back(std::move(candidate.second));
    // The defaults step in when no stored favourite matches a record of this reply, so stored IDs
    // that have all vanished from the menu do not leave the list empty.
    if (favorites.empty())
        favorites = defaults;

    // This must run before the full list is replaced, since it walks the old records and they
    // can't be reached through it afterwards.
    releaseSubMenus();
    allMenus_ = std::move(all);
    favoriteMenus_ = std::move(favorites);
    defaultFavoriteMenus_ = std::move(defaults);
    bankMenus_ = std::move(bank);
    lifeAssistantMenus_ = std::move(life);
    return true;
}

void VYKLoadMenuModel::releaseSubMenus()
{
    // The screens attach children to the records they show; a reply whose
    // IDs name each other as parents makes a ring of records that would
    // outlive the lists.
    for (const auto& menu : allMenus_)
        menu->setSubMenus(std::nullopt);
}

void VYKLoadMenuModel::saveResponseString(const QString& text)
{
    // The raw text is stored instead of the lists, so the next start rebuilds them by the same
    // rules as a fresh reply.
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.set(kMenuCacheKey, text);
    defaults.synchronize();
}

void VYKLoadMenuModel::postNotifications()
{
    auto& center = kit::core::NotificationCenter::defaultCenter();
    center.post(kMenuUpdataNotification);
    center.post(kBannerNotification);
}

void VYKLoadMenuModel::reset()
{
    request_.reset();
    // The children are detached while the full list still names the records; after the clearing
    // there would be nothing left to walk.
    releaseSubMenus();
    allMenus_.clear();
    favoriteMenus_.clear();
    defaultFavoriteMenus_.clear();
    bankMenus_.clear();
    lifeAssistantMenus_.clear();
    parsedOnce_ = false;
}
