/*
 * Lays out a fixed-height row with a title above a smaller grey date, leaving the texts to be set
 * through the label accessors.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationCell.h"

#include "kit/ui/Label.h"

using namespace kit::ui;

QMXInformationCell::QMXInformationCell(double width) : TableViewCell(kIdentifier)
{
    setFrame(QRectF(0, 0, width, kHeight));
    View& c = *contentView();
    // Side margins are 15, so a width of 320 leaves 290; the title ends at 28, where the date
    // begins.
    auto title = std::make_unique<Label>(QRectF(15, 6, width - 30, 22));
    title->setFont(systemFont(15));
    title->setTextColor(Qt::black);
    lbTitle_ = c.add(std::move(title));
    auto date = std::make_unique<Label>(QRectF(15, 28, width - 30, 16));
    date->setFont(systemFont(12));
    date->setTextColor(QColor(136, 136, 136));
    lbDate_ = c.add(std::move(date));
    setSeparator(true, QColor(221, 221, 221));
}

QMXInformationCell::~QMXInformationCell() = default;
