#pragma once

#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"
#include "kit/core/WeakPtr.h"

#include <QString>

#include <functional>

namespace kit::ui {
class ScrollView;
class TableView;
}  // namespace kit::ui
class VYKRequestListModelDelegate;

// How the list screens load a paged list into their table: the pull views
// with the screens' texts, the first page asked for, and the end of a load.
class QMXListLoading {
public:
    // Pull-down refresh with its texts on a clear background.
    static void installPullToRefresh(kit::ui::ScrollView& list, std::function<void()> refresh);
    // Pull-up load-more with its texts on a clear background.
    static void installPullToLoadMore(kit::ui::ScrollView& list, std::function<void()> loadMore);
    // Asks `model` for the first page of `path` (on the bank's server), in
    // pages of `pageSize`, read as `reply` and told to `listener`.
    static void loadFirstPage(VYKRequestListModel& model, const QString& path, int pageSize,
                              VYKRequestListModelDelegate* listener, VYKRequestListModel::ResponseClass reply);
    // The wait view goes, the pull state that was loading ends, the rows
    // show (also after a failure: a refused reply has emptied the model).
    static void endLoading(kit::ui::TableView& table, bool loadMore);
    // A load that finished: whether more pages follow, then endLoading.
    static void finishLoad(kit::ui::TableView& table, const VYKRequestListModel& model);
    // The rows loaded so far; none before the first reply.
    static int rowCount(const VYKRequestListModel* model);

    // The pull views run the screen's refreshData and loadMoreData while it lives.
    template <class Screen>
    static void installPullToRefresh(kit::ui::ScrollView& list, kit::core::WeakPtr<Screen> screen)
    {
        installPullToRefresh(list, [screen] {
            if (auto* s = screen.get())
                s->refreshData();
        });
    }
    template <class Screen>
    static void installPullToLoadMore(kit::ui::ScrollView& list, kit::core::WeakPtr<Screen> screen)
    {
        installPullToLoadMore(list, [screen] {
            if (auto* s = screen.get())
                s->loadMoreData();
        });
    }
};
