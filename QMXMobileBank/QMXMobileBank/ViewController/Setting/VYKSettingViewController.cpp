/*
 * Keeps two server addresses in user defaults and hands them to QMXShareUtil, either at start-up
 * through initConfig or from a screen with two text fields. loadView creates the views and
 * connects their handlers, and viewDidLoad then fills the fields from storage. Typed text takes
 * effect only when a save button is pressed, while switching the segment replaces both fields and
 * stores them at once. Most methods use the views without a null check, so they need loadView to
 * have run.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKSettingViewController.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextField.h"

using namespace kit::ui;

namespace {

// initConfig, showIPConfig and both ways of saving share these keys. Renaming one leaves the
// stored value behind, and the next start seeds the new key.
const QString kFirstKey = QStringLiteral("VYKIpConfig");
const QString kSecondKey = QStringLiteral("VYKPublicIpConfig");

// Looks the name up below "server.", so "productionBase" reads the setting
// "server.productionBase".
QString base(const char* name)
{
    return kit::core::Settings::shared().string(QStringLiteral("server.") + QLatin1String(name));
}

// A stored value that is absent, empty or not a text is replaced by the seed.
QString seeded(const QString& key, const QString& seed)
{
    auto& defaults = kit::core::UserDefaults::standard();
    const QVariant stored = defaults.object(key);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
        return stored.toString();
    // The seed is written back so that showIPConfig finds it. From then on the stored text wins,
    // and a later change of the setting does not reach this key.
    defaults.set(key, seed);
    defaults.synchronize();
    return seed;
}

// Reads without seeding: an absent value or one that is not a text gives an empty string, which
// leaves the field blank.
QString storedText(const QString& key)
{
    const QVariant v = kit::core::UserDefaults::standard().object(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// The parent takes ownership, and the returned pointer is only for later access.
Label* addLabel(View& parent, const QRectF& frame, const QString& text)
{
    auto label = std::make_unique<Label>(frame);
    label->setText(text);
    label->setFont(systemFont(14));
    label->setTextColor(QColor(60, 60, 60));
    return parent.add(std::move(label));
}

TextField* addField(View& parent, const QRectF& frame)
{
    auto field = std::make_unique<TextField>(frame);
    field->setBackgroundColor(Qt::white);
    field->layer().setBorderColor(QColor(200, 200, 200));
    field->layer().setBorderWidth(1);
    field->layer().setCornerRadius(4);
    field->setFont(systemFont(14));
    return parent.add(std::move(field));
}

}  // namespace

VYKSettingViewController::VYKSettingViewController() = default;

VYKSettingViewController::~VYKSettingViewController() = default;

// Needs no screen, because both addresses come from storage or settings. Both are seeded before
// either is handed on.
void VYKSettingViewController::initConfig()
{
    const QString first = seeded(kFirstKey, base("lanTestBase"));
    const QString second = seeded(kSecondKey, base("secondTestBase"));
    QMXShareUtil::setAppIPConfig(first);
    QMXShareUtil::setAppPublicIPConfig(second);
}

// The screen's views, in place of its interface file.
void VYKSettingViewController::loadView()
{
    QMXViewController::loadView();
    View* root = view();
    const double w = root->bounds().width();
    const double top = navHeight();
    auto table = std::make_unique<TableView>(QRectF(0, top, w, root->bounds().height() - top));
    table->setBackgroundColor(QColor(238, 238, 238));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table_ = root->add(std::move(table));
    // The panel is as high as the content size set below. Views placed lower than 420 would need
    // both numbers raised.
    auto panel = std::make_unique<View>(QRectF(0, 0, w, 420));
    panel->setBackgroundColor(Qt::transparent);
    vSetting_ = table_->add(std::move(panel));
    table_->setContentSize(QSizeF(w, 420));

    auto segment = std::make_unique<SegmentedControl>(QStringList{QStringLiteral("测试环境"), QStringLiteral("生产环境")},
                                                      QRectF(20, 20, w - 40, 32));
    segment_ = vSetting_->add(std::move(segment));

    // Builds one address block downwards from y and writes the new views into the members passed
    // by reference. For y = 72 the label is at 72, the field runs from 96 to 130 and the button
    // from 140 to 174, which leaves 22 pt before the second block at 196. That block ends at 298,
    // inside the 420 pt panel.
    const auto section = [&](double y, const QString& title, Label*& label, TextField*& field, Label*& protocol,
                             Switch*& toggle, long tag) {
        label = addLabel(*vSetting_, QRectF(20, y, w - 40, 20), title);
        field = addField(*vSetting_, QRectF(20, y + 24, w - 40, 34));
        protocol = addLabel(*vSetting_, QRectF(20, y + 70, 60, 28), QStringLiteral("HTTPS"));
        toggle = vSetting_->add(std::make_unique<Switch>(QRectF(80, y + 70, 51, 31)));
        auto button = std::make_unique<Button>(QRectF(w - 120, y + 68, 100, 34));
        button->setTitle(QStringLiteral("保存"));
        button->setTitleColor(Qt::white);
        button->setBackgroundColor(QColor(214, 33, 39));
        button->layer().setCornerRadius(4);
        // The tag is how the shared press handler tells the two buttons apart and how updateButton
        // finds them.
        button->setTag(tag);
        Button* placed = vSetting_->add(std::move(button));
        // The handler captures this, so its subscription is kept in targets_, a member that goes
        // away together with the controller.
        targets_.push_back(placed->addTarget(ControlEvent::TouchUpInside, [this](Control& c) {
            updateConfigButtonPressed(static_cast<Button&>(c));
        }));
    };
    section(72, QStringLiteral("服务器地址"), lbServerUrl_, txtServerUrl_, lbProtocol_, switchProtocol_, kUpdateFirstTag);
    section(196, QStringLiteral("公共服务器地址"), lbPublicServerUrl_, txtPublicServerUrl_, lbPublicProtocol_,
            switchPublicProtocol_, kUpdateSecondTag);

    targets_.push_back(segment_->addTarget(ControlEvent::ValueChanged, [this](Control& c) {
        segementPressed(static_cast<SegmentedControl&>(c));
    }));
    // Only the second field moves the table, because it sits in the lower block: up when editing
    // begins and back when it ends.
    targets_.push_back(txtPublicServerUrl_->addTarget(ControlEvent::EditingDidBegin, [this](Control&) { scrollTop(); }));
    targets_.push_back(txtPublicServerUrl_->addTarget(ControlEvent::EditingDidEnd, [this](Control&) { scrollBottom(); }));
    vSetting_->addGestureRecognizer(std::make_unique<TapGestureRecognizer>([this](GestureRecognizer&) { hideKeyboard(); }));
}

void VYKSettingViewController::viewDidLoad()
{
    QMXViewController::viewDidLoad();
    // The text fields already exist here because loadView has created them.
    showIPConfig();
    setTitle(QStringLiteral("IP地址设置"));
    auto back = std::make_shared<QMXBarButtonItem>();
    // The item gets a weak pointer, so it does not keep the controller alive. The title is empty
    // because the button shows images.
    back->initWithTitle(QString(), weakFactory_.getWeakPtr(), &VYKSettingViewController::dismissSetting);
    back->setImg(Image::named(QStringLiteral("Nav_Back.png")));
    back->setImgH(Image::named(QStringLiteral("Nav_Back_High.png")));
    navBar()->setLeftBarButtonItem(std::move(back));
    // The library's bar stands in for the platform's (which has no back
    // button here), so it wears the application's bar background.
    setNavBarBg(Image::named(QStringLiteral("nav_bg.png")));
}

// Fills the fields from storage, not from the addresses in use, and so discards typed text that
// was not saved.
void VYKSettingViewController::showIPConfig()
{
    txtServerUrl_->setText(storedText(kFirstKey));
    txtPublicServerUrl_->setText(storedText(kSecondKey));
}

// Hands over the text of both fields as it stands, without reading storage, so the fields must
// hold the wanted values before the call.
void VYKSettingViewController::publish()
{
    QMXShareUtil::setAppIPConfig(txtServerUrl_->text());
    QMXShareUtil::setAppPublicIPConfig(txtPublicServerUrl_->text());
}

void VYKSettingViewController::segementPressed(SegmentedControl& control)
{
    // Index 0 fills in the two different test addresses. Any other index puts the production
    // address into both fields.
    if (control.selectedSegmentIndex() == 0) {
        txtServerUrl_->setText(base("lanTestBase"));
        txtPublicServerUrl_->setText(base("secondTestBase"));
    } else {
        txtServerUrl_->setText(base("productionBase"));
        txtPublicServerUrl_->setText(base("productionBase"));
    }
    // The fields are the source for publishing as well as for storing, so this has to come after
    // they were filled above.
    publish();
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.set(kFirstKey, txtServerUrl_->text());
    defaults.set(kSecondKey, txtPublicServerUrl_->text());
    defaults.synchronize();
}

// Stores only the field that belongs to the pressed button, then publishes both. A button with
// another tag stores nothing.
void VYKSettingViewController::updateConfigButtonPressed(Button& button)
{
    auto& defaults = kit::core::UserDefaults::standard();
    if (button.tag() == kUpdateFirstTag) {
        defaults.set(kFirstKey, txtServerUrl_->text());
        defaults.synchronize();
    } else if (button.tag() == kUpdateSecondTag) {
        defaults.set(kSecondKey, txtPublicServerUrl_->text());
        defaults.synchronize();
    }
    publish();
}

// Asks both fields, because the tap on the panel does not tell which one is being edited.
void VYKSettingViewController::hideKeyboard()
{
    txtServerUrl_->resignFirstResponder();
    txtPublicServerUrl_->resignFirstResponder();
}

void VYKSettingViewController::scrollTop()
{
    // With this offset the second block, which starts at 196 in the panel, appears at 196 - 120 =
    // 76 from the top of the table.
    table_->setContentOffset(QPointF(0, 120));
}

void VYKSettingViewController::scrollBottom()
{
    table_->setContentOffset(QPointF(0, 0));
}

void VYKSettingViewController::dismissSetting(QMXBarButton&)
{
    // Without a navigation controller there is nothing to go back to, and the press does nothing.
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

// Returns null when the tagged view is not a button. The panel must exist, so call it only after
// loadView.
Button* VYKSettingViewController::updateButton(long tag) const
{
    return dynamic_cast<Button*>(vSetting_->viewWithTag(tag));
}
