#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kit::host {
class HostWindow;
}
namespace kit::ui {
class NavigationController;
class TableView;
class View;
class ViewController;
class Window;
}  // namespace kit::ui
class QMXRootTabBarViewController;
class QMXRootViewController;

// A scripted walk over every screen of the running client: the four tabs,
// each grid menu, the screens their rows open, bank pages, the login panel,
// binding and the QR screens. Every stop is reached the way a tap reaches it
// where one can (the tab bar, a grid cell's button, a table row), waits for
// its replies and pages, and is written as a PNG into the folder with an
// index.html that shows them side by side with their names. A stop that does
// not show its screen ends the walk with its name.
class ClientTour {
public:
    ClientTour(kit::host::HostWindow& host, kit::ui::Window& window, const QString& folder);
    ~ClientTour();
    ClientTour(const ClientTour&) = delete;
    ClientTour& operator=(const ClientTour&) = delete;

    // The signing key listens on the jack: the login panel's stop also waits
    // until the panel has read the key's numbers (over the audio path).
    void setKeyOnJack(bool onJack) { keyOnJack_ = onJack; }

    // False (the failed stop's name in failure()) when a screen was not reached
    // or a picture or the index could not be written.
    bool run();
    const QString& failure() const { return failure_; }
    int shots() const { return static_cast<int>(shots_.size()); }

private:
    struct Shot {
        QString file;
        QString caption;
    };

    bool walk();
    // The steps of the walk; each false ends it.
    bool showTab(std::size_t tab, const QString& file, const QString& caption);
    bool activityAdvert();
    bool tapCell(std::size_t tab, const QString& title, const QString& file, const char* screen);
    bool tapRow(int section, int row, const QString& file, const QString& caption, const char* screen);
    bool push(std::unique_ptr<kit::ui::ViewController> screen, const QString& file, const QString& caption);
    bool openPage(const QString& path, const QString& file, const QString& caption);
    bool loginPanel();
    bool back();
    bool backToTab(std::size_t tab);

    bool reached(const QString& file, const std::function<bool()>& shown, const char* screen);
    bool settle(kit::ui::ViewController* screen);
    bool shoot(const QString& file, const QString& caption);
    void dismissAlerts();
    bool writeIndex() const;
    bool fail(const QString& why);

    QMXRootViewController* root() const;
    QMXRootTabBarViewController* tabs() const;
    kit::ui::NavigationController* currentNav() const;
    kit::ui::ViewController* top() const;
    static kit::ui::TableView* firstTable(kit::ui::View& view);

    kit::host::HostWindow& host_;
    kit::ui::Window& window_;
    QString folder_;
    std::size_t tab_ = 0;
    bool keyOnJack_ = false;
    std::vector<Shot> shots_;
    QString failure_;
};
