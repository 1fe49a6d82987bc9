// The roads of a page command on the real client program: a transfer page's
// password through the secure keyboard with the bank's time inside, read by
// the bank; a bank page's signing command answered by the key over the PCM
// streams and verified by the bank.
#include "tests/system/KeyLoginTest.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

class PageRoadsTest : public KeyLoginTest {
protected:
    // The script's answer on the bank page shown ("" when none came).
    QString eval(const QString& script) { return client_->command("eval " + script).value("result").toString(); }
    // Until the page's script `condition` is true.
    bool pageHolds(const QString& condition, double seconds = 30)
    {
        return client_->waitUntil([&] { return eval(condition) == "true"; }, seconds);
    }
    // The window as it is drawn now.
    QImage picture()
    {
        const QString file = path("window.png");
        return client_->snapshot(file) ? QImage(file) : QImage();
    }
    // Until the window's picture, changed from `before`, stands still (the
    // secure keyboard slides in over seconds).
    bool settlesAfter(const QImage& before)
    {
        QImage last;
        return client_->waitUntil(
            [&] {
                const QImage now = picture();
                const bool still = !now.isNull() && now == last && now != before;
                last = now;
                return still;
            },
            15);
    }
    // What the bank read on one of its loopback pages (a JSON list).
    QJsonArray bankRead(const QString& page) { return QJsonDocument::fromJson(bank_->get(page)).array(); }
};

TEST_F(PageRoadsTest, ThePasswordGoesThroughTheSecureKeyboardWithTheBanksTimeAndTheBankReadsIt)
{
    // The transfer needs a signed-in user: the panel first, then the page.
    ASSERT_TRUE(client_->tap("转账汇款"));
    expectPanelFilled();
    signIn();
    expectWelcome();
    ASSERT_TRUE(client_->tap("我的最爱"));
    ASSERT_TRUE(client_->tap("转账汇款"));
    ASSERT_TRUE(client_->waitForPage("trans/transLists.html")) << client_->pages().join(' ').toStdString();
    ASSERT_TRUE(pageHolds("typeof ask === 'function'"));

    // The field asks for the secure keyboard (12); the pad is shuffled, its
    // keys are found by their titles.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QImage page = picture();
    ASSERT_EQ(eval("document.getElementById('pwd').click(); 'touched'"), "touched");
    ASSERT_TRUE(client_->waitForText("确 定")) << client_->texts().join(' ').toStdString();
    ASSERT_TRUE(settlesAfter(page)) << "the keyboard does not come to rest";
    const QString typed = "135790";
    for (qsizetype i = 0; i < typed.size(); ++i) {
        ASSERT_TRUE(client_->tap(typed.mid(i, 1))) << "no pad key " << typed.mid(i, 1).toStdString();
        // The page's field shows one more dot per key.
        ASSERT_TRUE(pageHolds(QString("document.getElementById('pwd').value.length === %1").arg(i + 1), 10))
            << eval("document.getElementById('pwd').value").toStdString();
    }
    EXPECT_TRUE(client_->snapshot(screen("system_transfer_keyboard")));
    ASSERT_TRUE(client_->tap("确 定"));
    // The page is handed the enciphered record, and posts it.
    ASSERT_TRUE(pageHolds("record.charAt(0) === '<'")) << eval("record").toStdString();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    ASSERT_EQ(eval("send(); 'sent'"), "sent");
    EXPECT_TRUE(shows("转账已受理")) << eval("document.body.innerText").toStdString();

    // The bank read the typed digits and its own time, which the keyboard
    // asked for when it came up.
    const QJsonArray read = bankRead("transfers");
    ASSERT_EQ(read.size(), 1) << QJsonDocument(read).toJson().toStdString();
    const QJsonObject transfer = read[0].toObject();
    EXPECT_EQ(transfer.value("error").toString(), "");
    EXPECT_EQ(transfer.value("typed").toString(), typed);
    EXPECT_EQ(transfer.value("amount").toString(), "1000.00");
    const QDateTime time = QDateTime::fromString(transfer.value("time").toString(), "yyyyMMddHHmmss");
    EXPECT_TRUE(time.isValid() && time >= before && time <= after)
        << transfer.value("time").toString().toStdString() << " not between "
        << before.toString("yyyyMMddHHmmss").toStdString() << " and " << after.toString("yyyyMMddHHmmss").toStdString();
    const QStringList services = bank_->services();
    EXPECT_EQ(services.count("common/sysdate.do"), 1) << services.join(' ').toStdString();
    EXPECT_LT(services.indexOf("common/sysdate.do"), services.indexOf("trans/transfer.do"));
}

TEST_F(PageRoadsTest, APageSigningCommandIsAnsweredByTheKeyAndTheBankVerifiesTheSignature)
{
    openLoginPanel();
    signIn();
    expectWelcome();
    // A bank page of the same session that has a text signed.
    ASSERT_EQ(eval("location.href = 'bankweb/sign.html'; 'moved'"), "moved");
    ASSERT_TRUE(client_->waitForPage("page/tolv/bankweb/sign.html")) << client_->pages().join(' ').toStdString();
    ASSERT_TRUE(pageHolds("typeof recordCallback === 'function'"));
    const QString text = "付款 1,000.00 元 至 6222 0000 1111";
    ASSERT_TRUE(raise("15", QJsonDocument(QJsonObject{{"callback", "recordCallback"}, {"originData", text}})
                                .toJson(QJsonDocument::Compact)));
    // The key's PIN on the pad, then the key signs and confirms by itself.
    ASSERT_TRUE(client_->waitForText("请输入UKey密码", 60)) << client_->texts().join(' ').toStdString();
    typePin();
    EXPECT_TRUE(client_->snapshot(screen("system_page_sign")));
    ASSERT_TRUE(client_->tap("确定"));

    // The page handed the signature to the bank, which verified it over the
    // page's text against the key's CA.
    QJsonArray read;
    ASSERT_TRUE(client_->waitUntil([&] { return (read = bankRead("signatures")).size() == 1; }, 90))
        << client_->texts().join(' ').toStdString() << "\n"
        << key_->trace().right(2000).toStdString();
    const QJsonObject check = read[0].toObject();
    EXPECT_EQ(check.value("error").toString(), "");
    EXPECT_EQ(check.value("content").toString(), text);
    EXPECT_EQ(check.value("signer").toString(), "041@0000001@C0012345|U0001@9");
    EXPECT_EQ(check.value("flag").toString(), "1");
    EXPECT_TRUE(shows("callbacks: 1"));
    // The key showed the page's text, and its button confirmed it (the
    // login's and this one).
    EXPECT_TRUE(key_->trace().contains("show: " + text)) << key_->trace().right(2000).toStdString();
    EXPECT_EQ(key_->trace().count("button: confirmed"), 2);
}

}  // namespace
