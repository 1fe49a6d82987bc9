// The menu reply is hostile: any text gives usable lists or leaves the lists
// as they were, never a crash. The first byte picks the stored favourites.
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingViewController.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/RecordingAlertPresenter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QVariantList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Compares pointers, not contents: an equal copy of a menu does not count as contained.
bool contains(const MenuList& all, const std::shared_ptr<MenuDO>& menu)
{
    for (const auto& m : all) {
        if (m == menu)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so the application object and the temporary home outlive this call and serve every
    // input.
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir home;
    kit::core::Paths::setHome(home.path());
    kit::core::AlertPresenter::setShared(std::make_unique<kit::test::RecordingAlertPresenter>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Picked by the first byte modulo 4: 6 gives entry 2, the list with a duplicate. The last
    // entry holds a number where the others hold strings.
    const QVariantList favorites[] = {{}, {"10", "15"}, {"1", "1", "0"}, {qint64(3)}};
    kit::core::UserDefaults::standard().set(QMXMenuSettingViewController::kFavoriteMenuCacheKey,
                                            favorites[data[0] % 4]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    VYKLoadMenuModel& model = VYKLoadMenuModel::sharedModel();
    // The model is shared by all inputs, so it is emptied first; menus left from an earlier input
    // would upset the check on the parse result below.
    model.reset();
    const bool usable = model.parseData(text);
    const MenuList& all = model.allMenus();
    // Traps when the result and the list disagree: success with no menus, or failure with some.
    if (usable == all.empty())
        __builtin_trap();
    // The shorter lists must hold the very objects of the full list, not copies or leftovers.
    for (const MenuList* list : {&model.favoriteMenus(), &model.defaultFavoriteMenus(), &model.bankMenus(),
                                 &model.lifeAssistantMenus()}) {
        for (const auto& m : *list) {
            if (!contains(all, m))
                __builtin_trap();
        }
    }
    // Children attached the way the tabs do it, then let go with the lists.
    for (const auto& parent : model.bankMenus()) {
        for (const auto& child : all) {
            // A menu may name itself as its parent; the last condition keeps it from becoming its
            // own child. A parent whose ID tests false gets no children.
            if (parent->ID() && child->superID() == parent->ID() && child != parent)
                parent->addSubMenu(child);
        }
    }
    // Runs before the reset, while this input's lists are still in the model.
    QMXMenuSettingViewController::saveFavoriteMenusCache();
    model.reset();
    return 0;
}
