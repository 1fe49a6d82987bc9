/*
 * Feeds the inherited menu grid from the life-assistant list of the shared menu model.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXLifeViewController.h"

#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"

MenuList QMXLifeViewController::menus() const
{
    return VYKLoadMenuModel::sharedModel().lifeAssistantMenus();
}
