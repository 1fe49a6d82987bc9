#include "QMXMobileBank/QMXMobileBank/ViewController/Branch/BTViewController.h"

#include "kit/ui/NavigationController.h"

void BTViewController::chooseCity(const QString& name)
{
    // The callback may end the screen that pushed the picker; keep it alive here.
    const CityNameBlock block = cityName_;
    if (block)
        block(name);
    if (kit::ui::NavigationController* nav = navigationController())
        nav->popViewController(true);
}
