/*
 * Fetches one rate table and shows it in a frame fitted to its rows. viewDidLoad() starts the
 * request and then builds the header, the frame and the table; the answer comes back in
 * requestFinished() or requestFailed(), and both first take down the wait view put up by
 * loadMonyRateQuery(). A good reply replaces arrOfRate_, which the table callbacks read, and
 * reloadAllData() then reloads the table and posts fitFrame() to run afterwards. Until that
 * happens the frame has its full height and the header has no date.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateQueryViewController.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Common/QMXDevice.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateTableViewCell.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Numbers.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

namespace {

const QColor kLine(206, 212, 198);
const QString kAlertTitle = QStringLiteral("温馨提示");

bool fromSeven()
{
    // An answer of -1 selects the smaller offsets and budgets below.
    return QMXDevice::deviceOSVersion(7.0) != -1;
}

}  // namespace

RateQueryViewController::RateQueryViewController() = default;

RateQueryViewController::~RateQueryViewController() = default;

QString RateQueryViewController::serviceFor(int rateType)
{
    if (rateType == kDepositRates)
        return QStringLiteral("common/public.do?action=act041");
    if (rateType == kLoanRates)
        return QStringLiteral("common/public.do?action=act042");
    // Another type gives an empty service, and loadMonyRateQuery() then makes its request with an
    // empty URL.
    return {};
}

double RateQueryViewController::headerTop()
{
    return fromSeven() ? 70 : 50;
}

double RateQueryViewController::frameTop()
{
    return fromSeven() ? 100 : 80;
}

double RateQueryViewController::frameHeight()
{
    const bool seven = fromSeven();
    const double budget = QMXDevice::screenSize() == 3 ? (seven ? 568 : 548) : (seven ? 480 : 460);
    const double bar = seven ? 64 : 44;
    // Both system cases come to the same height: 568 - 64 - 49 - 40 and 548 - 44 - 49 - 40 are
    // 415, and with the smaller budgets 480 - 64 - 49 - 40 and 460 - 44 - 49 - 40 are 327.
    return budget - bar - 49 - 40;
}

void RateQueryViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    if (rateType_ == kLoanRates)
        setTitle(QStringLiteral("贷款利率"));
    else if (rateType_ == kDepositRates)
        setTitle(QStringLiteral("存款利率"));
    // The answer must arrive after viewDidLoad() has returned, as requestFinished() uses table_,
    // which initTableview() makes one line later.
    loadMonyRateQuery();
    initTableview();
}

void RateQueryViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // No separator lines below the last row.
    auto footer = std::make_unique<View>(QRectF());
    footer->setBackgroundColor(Qt::transparent);
    // Runs at each appearance and puts a new footer in place of the last; table_ has to exist by
    // then.
    table_->setTableFooterView(std::move(footer));
}

void RateQueryViewController::loadMonyRateQuery()
{
    const QString service = serviceFor(rateType_);
    request_ = QMXHTTPRequest::requestWithURL(service.isEmpty() ? QString() : QMXShareUtil::getServerURL(service));
    request_->setRequestMethod(QStringLiteral("POST"));
    request_->setDelegate(this);
    request_->setContentType(QStringLiteral("application/json"));
    request_->start();
    QMXHTTPRequest::showRootWaitView();
}

void RateQueryViewController::initTableview()
{
    View* root = view();
    const double w = root->bounds().width();
    const double f = frameHeight();
    auto header = std::make_unique<Label>(QRectF(10, headerTop(), w - 20, 30));
    header->setTag(kHeaderTag);
    header->setTextColor(Qt::gray);
    header->setFont(systemFont(17));
    header->setText(QStringLiteral("最后更新时间："));
    header_ = root->add(std::move(header));
    auto frame = std::make_unique<View>(QRectF(10, frameTop(), w - 20, f));
    frame->setTag(kFrameTag);
    frame->layer().setBorderWidth(1);
    frame->layer().setBorderColor(kLine);
    frame->layer().setCornerRadius(15);
    frame->setBackgroundColor(Qt::white);
    frame_ = root->add(std::move(frame));
    // The table lies inside frame_, so its origin is 0, 0; it has the same corner radius and
    // clips, or rows would stick out of the rounded corners.
    auto table = std::make_unique<TableView>(QRectF(0, 0, w - 20, f));
    table->layer().setCornerRadius(15);
    table->setClipsToBounds(true);
    table->setSeparatorColor(kLine);
    table->setBackgroundColor(Qt::transparent);
    table->setShowsVerticalScrollIndicator(false);
    table_ = frame_->add(std::move(table));
    table_->setDataSource(this);
    table_->setTableDelegate(this);
}

std::unique_ptr<TableViewCell> RateQueryViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = table.dequeueReusableCellOf<RateTableViewCell>(RateTableViewCell::kIdentifier);
    if (!cell)
        cell = std::make_unique<RateTableViewCell>();
    if (ip.row < 0 || ip.row >= static_cast<int>(arrOfRate_.size()))
        return cell;
    const RateQueryDO& row = arrOfRate_[static_cast<std::size_t>(ip.row)];
    // Both texts go in with one arg() call, so a "%2" within the name is not taken for the second
    // placeholder.
    cell->labTitle()->setText(QStringLiteral("%1(%2)").arg(row.storageName(), row.intBasis()));
    cell->labTitle()->setFont(systemFont(15));
    // A rate of "3.5" shows as "3.5000%".
    cell->labRate()->setText(
        kit::core::Numbers::format("%.04f%%", static_cast<double>(kit::core::Numbers::parseFloat(row.korrRate()))));
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}

void RateQueryViewController::requestFinished(QMXHTTPRequest* request)
{
    QMXHTTPRequest::hideRootWaitView();
    const std::optional<QString> text = request->responseString();
    QMXUtil::showLog(QStringLiteral("RateResponse:") + text.value_or(QString()));
    const QVariant reply = text ? QMXJSON::JSONValue(*text) : QVariant();
    // No text, text that is not JSON and JSON that is not an object all end here.
    if (reply.typeId() != QMetaType::QVariantMap) {
        QMXUtil::showAlert(kAlertTitle, QStringLiteral("无法连接到服务器！"));
        return;
    }
    const QVariantMap dict = reply.toMap();
    const QVariant status = dict.value(QStringLiteral("status"));
    // The status has to be the text "1"; a number 1 goes on to the alert below.
    if (status.typeId() == QMetaType::QString && status.toString() == QLatin1String("1")) {
        const QVariant rates = dict.value(QStringLiteral("result")).toMap().value(QStringLiteral("rate"));
        // Without any rates the screen stays as it is, with no alert.
        if (rates.typeId() != QMetaType::QVariantList || rates.toList().isEmpty())
            return;
        std::vector<RateQueryDO> rows;
        // Elements that are not objects are skipped, so the table can have fewer rows than the
        // list.
        for (const QVariant& element : rates.toList()) {
            if (element.typeId() == QMetaType::QVariantMap)
                rows.push_back(RateQueryDO::initWithDict(element.toMap()));
        }
        arrOfRate_ = std::move(rows);
        reloadAllData();
        return;
    }
    const QString message = QMXObject::getValue(dict.value(QStringLiteral("message")));
    QMXUtil::showAlert(kAlertTitle, message.isEmpty() ? QStringLiteral("服务器异常！") : message);
}

void RateQueryViewController::requestFailed(QMXHTTPRequest* request)
{
    QMXHTTPRequest::hideRootWaitView();
    const kit::net::Failure failure =
        request->error() ? *request->error() : kit::net::Failure{kit::net::FailureKind::Other, 0, QString()};
    QMXUtil::showLog(failure.description);
    // A refused certificate has had its own alert.
    if (const auto message = QMXHTTPRequest::netFailMessage(failure))
        QMXUtil::showAlert(kAlertTitle, *message);
}

void RateQueryViewController::reloadAllData()
{
    table_->reloadData();
    // Fitted once the table has its rows.
    auto self = weakFactory_.getWeakPtr();
    // The screen may be gone before the posted task runs, hence the weak pointer.
    kit::core::RunLoop::main().post([self] {
        if (auto* screen = self.get())
            screen->fitFrame();
    });
}

void RateQueryViewController::fitFrame()
{
    if (arrOfRate_.empty())
        return;
    // The first row's date stands for the whole table.
    header_->setText(QStringLiteral("最后更新时间：") + arrOfRate_.front().updateDate());
    const double w = view()->bounds().width();
    const double f = frameHeight();
    const double content = static_cast<double>(static_cast<float>(arrOfRate_.size()) * static_cast<float>(kRowHeight));
    // With a full height of 327, eight rows take 320 and the frame shrinks to that; nine take 360,
    // so the frame keeps 327 and the table scrolls.
    const bool fits = content < f;
    const double h = fits ? content : f;
    frame_->setFrame(QRectF(10, frameTop(), w - 20, h));
    table_->setFrame(QRectF(0, 0, w - 20, h));
    // A table that fits neither scrolls nor highlights.
    table_->setUserInteractionEnabled(!fits);
}
