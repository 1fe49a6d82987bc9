#pragma once

#include "QMXLibrary/ViewController/QMXViewController.h"

#include <QString>

#include <functional>

// Stand-in for the city picker until the branch search lands: the same
// interface, no city lists. chooseCity() does what a tap on a city does.
class BTViewController : public QMXViewController {
public:
    using CityNameBlock = std::function<void(const QString& name)>;

    QString className() const override { return QStringLiteral("BTViewController"); }

    void setCityName(CityNameBlock block) { cityName_ = std::move(block); }
    bool hasCityNameBlock() const { return static_cast<bool>(cityName_); }
    // Calls the callback once with the name, then pops the picker, animated.
    void chooseCity(const QString& name);

private:
    CityNameBlock cityName_;
};
