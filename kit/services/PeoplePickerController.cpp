/*
 * Shows either the list of contacts or the numbers of one contact, in the same scroll view. The
 * optional index open_ decides which: taps and the back button change it and then rebuild all rows
 * from it. Picks and cancels go to the owner's handlers and leave the rows as they are. Replaced
 * rows and their tap subscriptions are kept for one more rebuild, because a rebuild often starts
 * inside a tap on one of them.
 */
#include "kit/services/PeoplePickerController.h"

#include "kit/services/PickerBar.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit::services {

using kit::ui::Button;
using kit::ui::ControlEvent;
using kit::ui::Label;

namespace {
constexpr double kBarHeight = PickerBar::kHeight;
}

PeoplePickerController::PeoplePickerController(std::vector<Contact> contacts, Texts texts)
    : contacts_(std::move(contacts)), texts_(std::move(texts))
{
}

PeoplePickerController::~PeoplePickerController() = default;

QString PeoplePickerController::displayName(const Contact& contact)
{
    // Trimming removes the joining space when either name is missing, so a contact with only a
    // first name shows just that.
    return (contact.lastName + QLatin1Char(' ') + contact.firstName).trimmed();
}

void PeoplePickerController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    const QRectF bounds = view()->bounds();
    list_ = view()->add(std::make_unique<kit::ui::ScrollView>(
        QRectF(0, kBarHeight, bounds.width(), std::max(0.0, bounds.height() - kBarHeight))));
    // The bar comes before the rows because showRows() uses the back button that buildBar()
    // creates.
    buildBar();
    showRows();
}

void PeoplePickerController::buildBar()
{
    auto weak = weakFactory_.getWeakPtr();
    auto bar = std::make_unique<PickerBar>(view()->bounds().width(), texts_.title);
    backButton_ = bar->addButton(PickerBar::Side::Left, texts_.back, [weak] {
        if (auto* self = weak.get())
            self->back();
    });
    bar->addButton(PickerBar::Side::Right, texts_.cancel, [weak] {
        if (auto* self = weak.get())
            self->cancel();
    });
    view()->addSubview(std::move(bar));
}

void PeoplePickerController::showRows()
{
    // Before the view has loaded there is nothing to fill; viewDidLoad() builds the rows later
    // from the same state.
    if (!list_)
        return;
    // The rows may be running the tap that got here: they leave the tree now
    // and are freed on the next rebuild.
    retiredRows_.clear();
    retiredTaps_.clear();
    // The subscriptions retire together with their rows, so the callback now running is not
    // destroyed under itself. Only those from the rebuild before are freed above.
    retiredTaps_ = std::move(rowTaps_);
    rowTaps_.clear();
    for (kit::ui::View* row : list_->subviews())
        retiredRows_.push_back(row->removeFromSuperview());
    // The back button shows only while a contact's numbers are open.
    backButton_->setHidden(!open_);
    const double width = list_->bounds().width();
    QStringList titles;
    QStringList details;
    if (open_) {
        for (const ContactsSource::Phone& phone : contacts_[std::size_t(*open_)].phones) {
            titles << phone.value;
            details << phone.label;
        }
    } else {
        for (const Contact& contact : contacts_) {
            titles << displayName(contact);
            // An empty detail keeps both lists the same length, since the loop below reads them by
            // one index.
            details << QString();
        }
    }
    auto weak = weakFactory_.getWeakPtr();
    for (int i = 0; i < int(titles.size()); ++i) {
        auto row = std::make_unique<Button>(QRectF(0, i * kRowHeight, width, kRowHeight));
        auto title = std::make_unique<Label>(QRectF(16, 0, width - 100, kRowHeight - 1));
        title->setText(titles.at(i));
        title->setFont(kit::ui::systemFont(16));
        row->add(std::move(title));
        auto detail = std::make_unique<Label>(QRectF(width - 90, 0, 80, kRowHeight - 1));
        detail->setText(details.at(i));
        detail->setFont(kit::ui::systemFont(12));
        detail->setTextColor(QColor(142, 142, 147));
        detail->setTextAlignment(kit::ui::TextAlignment::Right);
        row->add(std::move(detail));
        auto rule = std::make_unique<kit::ui::View>(QRectF(16, kRowHeight - 0.5, width - 16, 0.5));
        rule->setBackgroundColor(QColor(200, 199, 204));
        row->add(std::move(rule));
        // The kind of row is fixed when it is built, so a tap on a retired row is still taken as
        // what it showed, and not as a row of the new list.
        const bool phones = open_.has_value();
        rowTaps_.push_back(row->addTarget(ControlEvent::TouchUpInside, [weak, i, phones](kit::ui::Control&) {
            PeoplePickerController* self = weak.get();
            if (!self)
                return;
            if (phones)
                self->tapPhone(i);
            else
                self->tapContact(i);
        }));
        list_->add(std::move(row));
    }
    // The height follows the row count: 10 rows of 44 make 440, and an empty list makes 0.
    list_->setContentSize(QSizeF(width, titles.size() * kRowHeight));
}

void PeoplePickerController::tapContact(int index)
{
    // A contact tap that arrives while numbers are open is ignored.
    if (open_ || index < 0 || index >= int(contacts_.size()))
        return;
    const Contact& contact = contacts_[std::size_t(index)];
    // With a bound of 2, a contact with no number or one is picked at once and one with two opens.
    // With 0 no count is below the bound, so even a contact without numbers opens, as an empty
    // list.
    if (int(contact.phones.size()) < directPickBelow_) {
        if (ContactHandler handler = onContact_)
            handler(contact);
        return;
    }
    // Set before the rebuild, which reads it to choose the rows.
    open_ = index;
    showRows();
}

void PeoplePickerController::tapPhone(int row)
{
    if (!open_)
        return;
    // A copy, so the contact stays valid even if the handler destroys the picker.
    const Contact contact = contacts_[std::size_t(*open_)];
    if (row < 0 || row >= int(contact.phones.size()))
        return;
    // The owner gets the phone's identifier and not its row, as the two need not match.
    if (PhoneHandler handler = onPhone_)
        handler(contact, contact.phones[std::size_t(row)].identifier);
}

void PeoplePickerController::back()
{
    if (!open_)
        return;
    open_.reset();
    showRows();
}

void PeoplePickerController::cancel()
{
    // Copied for the same reason as the other handlers: it may drop the picker while it runs.
    if (CancelHandler handler = onCancel_)
        handler();
}

}  // namespace kit::services
