/*
 * Holds one calculator view at a time, chosen by category number, and makes it the delegate of the
 * screen's keypad. Changing the category builds the new view, removes the old one, fits the
 * container to the new view's height and then connects the keypad. The screen and the calculator
 * are held by weak pointers, since the view tree owns the calculator and the screen may go away
 * first.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVInputView.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CurrentDepositView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DepositAndWithdrawInLumpSumView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DepositInInstallmentsWhileWithdrawInLumpSumView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DisposableAdvancePaymentView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/ForeignExchangeView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/NoticeLoans.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/endowmentinsuranceController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/housingfundView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/PersonalLoansView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/PersonnalIncomeTaxView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVCalcWorkViewController.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

ZORVInputView::ZORVInputView(const QRectF& frame, int calculateCategory, ZORVCalcWorkViewController* pController)
    : View(frame)
{
    // A null controller is allowed; the calculator is then shown without a keypad being connected.
    if (pController)
        pController_ = pController->weakWork();
    // This already looks for the screen's keypad, so the screen has to create it before this
    // container.
    setCalculateCategory(calculateCategory);
}

ZORVInputView::~ZORVInputView() = default;

// Each call builds a new view and hands it to the caller. The numbers are the categories the work
// screen passes on, so renumbering here changes what its callers get.
std::unique_ptr<View> ZORVInputView::makeCalculatorView(int category)
{
    switch (category) {
    case 0:
        return std::make_unique<DepositInInstallmentsWhileWithdrawInLumpSumView>();
    case 1:
        return std::make_unique<DepositAndWithdrawInLumpSumView>();
    case 2:
        return std::make_unique<NoticeLoans>();
    case 3:
        return std::make_unique<CurrentDepositView>();
    case 4:
        return std::make_unique<PersonalLoansView>();
    case 5:
        return std::make_unique<DisposableAdvancePaymentView>();
    case 6:
        return std::make_unique<endowmentinsuranceController>();
    case 7:
        return std::make_unique<housingfundView>();
    case 8:
        return std::make_unique<PersonnalIncomeTaxView>();
    case 9:
        return std::make_unique<ForeignExchangeView>();
    default:
        return nullptr;
    }
}

KeyBoardViewDelegate* ZORVInputView::keyBoardDelegate() const
{
    // The cast goes across to a separate interface: it gives null when there is no calculator or
    // when the calculator does not take keypad events.
    return dynamic_cast<KeyBoardViewDelegate*>(viewOfInput_.get());
}

void ZORVInputView::setCalculateCategory(int category)
{
    calculateCategory_ = category;
    // Made before the old view goes, so its own initial height can be read below.
    auto made = makeCalculatorView(category);
    if (View* old = viewOfInput_.get())
        old->removeFromSuperview();
    viewOfInput_ = nullptr;
    // An unknown category leaves the container empty with its frame unchanged, while
    // calculateCategory_ already holds the new number.
    if (!made)
        return;
    // Inside a window the calculator gets the window's full width; during construction there is no
    // window yet, so the container's own width is used.
    const double width = window() ? window()->bounds().width() : bounds().width();
    const double height = made->bounds().height();
    // The top left corner stays put and only the size follows the calculator.
    setFrame(QRectF(frame().topLeft(), QSizeF(width, height)));
    made->setFrame(QRectF(0, 0, width, height));
    made->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    View* placed = addSubview(std::move(made));
    viewOfInput_ = placed->weak();
    if (auto* screen = pController_.get()) {
        // The keypad may not exist yet, in which case nothing is connected here.
        if (KeyBoardView* keys = screen->keyView())
            keys->setDelegate(keyBoardDelegate());
    }
}
