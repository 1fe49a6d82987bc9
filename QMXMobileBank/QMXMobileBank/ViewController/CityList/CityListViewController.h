#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/QMXCityPickerViewController.h"

// A second city-choosing screen with the data of the city picker: no section
// index, its own cells, and a search that reads the resource again on every
// change of the text. Nothing creates it yet.
class CityListViewController : public QMXCityPickerViewController {
public:
    CityListViewController();
    ~CityListViewController() override;
    QString className() const override { return QStringLiteral("CityListViewController"); }

    void viewDidLoad() override;

protected:
    QStringList searchList() override;
    QColor headerBackground() const override { return Qt::transparent; }
    std::unique_ptr<kit::ui::TableViewCell> mainCell(kit::ui::TableView& table, const QString& name) override;
    QRectF resultTableFrame() const override;
    QRectF tableFrameAfterSearch() const override;
    bool deselectsChoice() const override { return false; }
};
