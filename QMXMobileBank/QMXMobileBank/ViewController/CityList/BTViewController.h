#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/QMXCityPickerViewController.h"

namespace kit::ui {
class SectionIndexBar;
}

// The city picker behind the bank web screen's city button: hot cities,
// then the "citydict" sections with an index, and a search over the
// resource's cities. The chosen name goes to the cityName block.
class BTViewController : public QMXCityPickerViewController {
public:
    BTViewController();
    ~BTViewController() override;
    QString className() const override { return QStringLiteral("BTViewController"); }

    void setup() override;
    void viewDidLoad() override;

    // The resource's lists of "A" to "Z", in letter order (no hot cities).
    const QStringList& dataArray() const { return dataArray_; }
    kit::ui::SectionIndexBar* sectionIndex() const { return index_; }

    // Calls the block with the name and pops, animated.
    void myAlertViewAccording(const QString& name) { choose(name); }
    static kit::ui::Image imageWithColor(const QColor& colour, const QSizeF& size);

    double heightForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

protected:
    QStringList searchList() override { return dataArray_; }
    QColor headerBackground() const override { return Qt::white; }
    QRectF resultTableFrame() const override;
    QRectF tableFrameAfterSearch() const override;
    bool deselectsChoice() const override { return true; }

private:
    void initDataSource();
    void initNav();
    void initTableView();
    void initMysearchBarAndMysearchDisPlay();

    QStringList dataArray_;
    kit::ui::SectionIndexBar* index_ = nullptr;
};
