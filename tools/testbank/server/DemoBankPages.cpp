/*
 * Serves the demo's fixed pages and the transfer service behind one of them. The transfer page
 * gets a password record through the bridge and posts it with the amount; the service optionally
 * has it read by the keyboard reader, answers, and notes the outcome in a ledger. A loopback
 * endpoint returns that ledger as JSON. Both handlers share the ledger, under its mutex.
 */
#include "tools/testbank/server/DemoBankPages.h"

#include "tools/testbank/keyboard/KeyboardRecordReader.h"
#include "tools/testbank/server/TestBank.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <array>
#include <memory>
#include <mutex>

namespace testbank {

namespace {

// The menus' pages (MenuServices) and the pages the client opens by path.
constexpr std::array<DemoBankPages::Page, 12> kPages{{
    {"page/tolv/account/main/mainLists.html", "账户查询"},
    {"page/tolv/account/current/list.html", "活期账户"},
    {"page/tolv/account/fixed/list.html", "定期账户"},
    {DemoBankPages::transferPage, "转账汇款"},
    {"page/tolv/sign/signLists.html", "电子签约"},
    {"page/tolv/tools/calculator.html", "计算器"},
    {"page/life/recharge/index.html", "手机充值"},
    {"page/life/lottery/index.html", "彩票"},
    {"page/store/points.html", "积分换礼"},
    {"page/store/instalment.html", "分期购物"},
    {"page/trans/qrcode/pay/form.html", "扫码付款"},
    {"page/trans/qrcode/collect/form.html", "扫码收款"},
}};

// Has the type of QJsonArray::size(), with which it is compared.
constexpr qsizetype kLedgerSize = 1000;

// The bridge's side of the page and a phone-sized body. Texts reach the page
// through JSON, never spliced into script as they stand.
std::string quoted(const std::string& text)
{
    // QJsonDocument takes an object or an array but no lone string, so the text is wrapped and cut
    // out again. For abc the document is {"t":"abc"}, 11 bytes: skipping the first 5 and taking 11
    // - 6 = 5 leaves "abc" with its quotes and escapes.
    const QJsonObject o{{"t", QString::fromStdString(text)}};
    const QByteArray doc = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return doc.mid(5, doc.size() - 6).toStdString();  // {"t": ... }
}

}  // namespace

// Picks the body first and then sets it into the shared frame with the bridge script. The frame's
// script must come before the body, since the form calls its raise() function.
std::string DemoBankPages::html(const std::string& title, bool transferForm)
{
    std::string body;
    if (transferForm) {
        // A click on the password field raises event 12, whose name is the call that yields the
        // field's limits and callback. pwdTyped then gets the result: text starting with "<" is
        // kept in record and shown as six stars, other text goes into the field as it stands. Only
        // record is posted as the password, so it is empty until such a result has come.
        body = R"HTML(<div class="row">收款账号 <b>6222 0000 1234 5678</b></div>
<div class="row">收款户名 <b>示例贸易有限公司</b></div>
<div class="row">金额 <input id="amount" value="1000.00"></div>
<div class="row">交易密码 <input id="pwd" type="password" readonly placeholder="点击输入" onclick="ask()"></div>
<button onclick="send()">确认转账</button>
<div id="answer"></div>
<script>
var record = "";
function pwdRequest() {
  return JSON.stringify({id: "pwd", type: "2", min: "6", max: "6", callback: "pwdTyped"});
}
function ask() { raise("12", "pwdRequest()"); }
function pwdTyped(id, text) {
  if (String(text).charAt(0) !== "<") { document.getElementById(id).value = text; return; }
  record = text;
  document.getElementById(id).value = "******";
}
function send() {
  var x = new XMLHttpRequest();
  x.open("POST", "../../../trans/transfer.do");
  x.setRequestHeader("Content-Type", "application/json;charset=UTF-8");
  x.onload = function() {
    var a = {};
    try { a = JSON.parse(x.responseText); } catch (e) {}
    document.getElementById("answer").textContent = a.message || ("HTTP " + x.status);
  };
  x.send(JSON.stringify({amount: document.getElementById("amount").value, password: record}));
}
</script>)HTML";
    } else {
        body = R"HTML(<div class="row">示例内容：本页由本地银行提供。</div>
<div class="row">账户 6222 0000 1234 5678　余额 <b>128,000.00</b></div>)HTML";
    }
    // Events here have no bare form: getWebkitEventCode takes the event with its name, and
    // getWebkitEvent has nothing left to give. The title is set by a script placed after the h1,
    // which must exist by then.
    return R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>demo</title>
<style>body{margin:0;font:15px sans-serif;background:#f4f6fa;color:#223}
h1{margin:0;padding:12px;font-size:18px;background:#c8102e;color:#fff}
.row{margin:10px 12px;padding:10px;background:#fff;border-radius:6px}
input{width:60%;font:15px sans-serif}button{margin:12px;width:calc(100% - 24px);padding:10px;
background:#c8102e;color:#fff;border:0;border-radius:6px;font:16px sans-serif}#answer{margin:12px}</style>
<script>
var webkitQueue = [];
function raise(code, name) { webkitQueue.push({code: code, name: name}); }
function getWebkitEventCode() {
  if (!webkitQueue.length) return "0";
  return JSON.stringify(webkitQueue.shift());
}
function getWebkitEvent() { return ""; }
</script></head>
<body><h1 id="title"></h1>
<script>document.getElementById("title").textContent = )HTML"
           + quoted(title) + R"HTML(;</script>
)HTML" + body + "\n</body></html>\n";
}

// Without a password reader any record that is not empty is accepted, and nothing enters the
// ledger.
void DemoBankPages::install(TestBank& bank, const KeyboardRecordReader* passwords)
{
    for (const Page& page : kPages) {
        // The page is built once here, and its handler keeps a copy. Making a std::string compares
        // the characters of the paths, not their addresses.
        const std::string text = html(page.title, std::string(page.path) == transferPage);
        bank.handle(page.path, [text](const RecordedRequest&) { return Reply::text(text); });
    }
    // What the transfer service read, shared with its loopback page.
    struct Ledger {
        std::mutex mutex;
        QJsonArray read;
    };
    // Both handlers hold a share, so the ledger lives on after install returns, for as long as
    // either of them does.
    auto ledger = std::make_shared<Ledger>();
    bank.handle(transferService, [passwords, ledger](const RecordedRequest& r) {
        // A body that is no JSON object gives an empty form. Its password is then empty, and the
        // answer is the request to enter one.
        const QJsonObject form = QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
        const QString record = form.value("password").toString();
        bool accepted = !record.isEmpty();
        QString message = accepted ? QStringLiteral("转账已受理") : QStringLiteral("请输入交易密码");
        if (accepted && passwords) {
            KeyboardReadError error = KeyboardReadError::None;
            const auto contents = passwords->read(record.toLatin1(), &error);
            // A failed read is entered as well, with its error text but without "typed" and
            // "time". A good one has an empty error.
            QJsonObject entry{{"amount", form.value("amount").toString()}, {"error", contents ? QString() : toString(error)}};
            if (contents) {
                entry["typed"] = QString::fromLatin1(contents->typed);
                entry["time"] = KeyboardRecordReader::timeText(contents->timeStamp);
            } else {
                accepted = false;
                message = QStringLiteral("交易密码无法识别");
            }
            // Taken only after the record has been read, so that the reading itself does not hold
            // up the other handler.
            std::lock_guard lock(ledger->mutex);
            // The latest ones, however many a long demo posts.
            if (ledger->read.size() >= kLedgerSize)
                ledger->read.removeFirst();
            ledger->read.append(entry);
        }
        const QJsonObject reply{{"status", accepted ? "1" : "0"}, {"message", message}};
        return Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString());
    });
    bank.handleTestEndpoint("transfers", [ledger](const RecordedRequest&) {
        // The lock covers the conversion to JSON too, as a transfer could change the array
        // meanwhile.
        std::lock_guard lock(ledger->mutex);
        return Reply::json(QJsonDocument(ledger->read).toJson(QJsonDocument::Compact).toStdString());
    });
}

}  // namespace testbank
