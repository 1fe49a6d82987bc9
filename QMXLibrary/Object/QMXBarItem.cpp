/*
 * Gives a new bar item white titles and a size 17 font.
 */
#include "QMXLibrary/Object/QMXBarItem.h"

QMXBarItem::QMXBarItem() : titleColor_(Qt::white), titleColorH_(Qt::white), titleFont_(kit::ui::systemFont(17)) {}
