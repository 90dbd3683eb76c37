#include "link/base/catalogue.h"
#include "server/statussite.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Chromium = u"/usr/bin/chromium"_s;

// The page's document as a headless Chromium built it; empty when the browser failed.
QString browserDom(const QUrl& url, const QString& screenshot) {
    QTemporaryDir profile;
    QProcess browser;
    browser.start(Chromium, {u"--headless=new"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                             u"--disable-dev-shm-usage"_s, u"--no-first-run"_s,
                             u"--user-data-dir="_s + profile.path(), u"--window-size=1024,768"_s,
                             u"--screenshot="_s + screenshot, u"--dump-dom"_s, url.toString()});
    // The server answers on this thread's event loop, so the wait must keep it running.
    if (!QTest::qWaitFor([&] { return browser.state() == QProcess::NotRunning; }, 120000)) {
        browser.kill();
        browser.waitForFinished();
        return {};
    }
    if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0)
        qWarning("chromium: %s", browser.readAllStandardError().constData());
    return QString::fromUtf8(browser.readAllStandardOutput());
}

} // namespace

class TestServerStatusBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void browserShowsTheTerminalAndItsUpload() {
        if (!QFileInfo(Chromium).isExecutable())
            QSKIP("needs Chromium (Debian package chromium) to load the page in a browser");
        // The front page as the store shows it to anyone on its network (--public-status).
        StatusSite site({}, StatusSiteSetup{.publicStatus = true});
        TerminalClient terminal(site.server().port());
        const catalogue::Upload& shipments = catalogue::UploadOf(u"co_sale"_s);
        QVERIFY(site.upload(terminal, shipments,
                            {{u"07"_s, u"<img src=x>"_s, u"K01"_s, u"P1"_s},
                             {u"07"_s, u"2026-12-15"_s, u"K01"_s, u"P2"_s}}));

        QTemporaryDir shots;
        const QString screenshot = shots.filePath(u"status.png"_s);
        const QString dom = browserDom(site.url(u"/"_s), screenshot);
        QVERIFY2(dom.contains(u"</html>"_s), qPrintable(dom));
        // The browser read the table as written: its heading row and the rows in their body.
        QVERIFY(dom.contains(u"<table id=\"terminals\" aria-labelledby=\"h-terminals\"><thead><tr>"
                             u"<th scope=\"col\">"_s));
        QVERIFY(dom.contains(u"</thead>\n<tbody>\n<tr><td>127.0.0.1</td>"_s));
        QCOMPARE(TableRows(dom, u"terminals"_s).value(0).mid(0, 2),
                 (QStringList{u"127.0.0.1"_s, u"07"_s}));
        QCOMPARE(TableRows(dom, u"today"_s).value(0).mid(0, 4),
                 (QStringList{u"출고 (생산전표)"_s, u"07"_s, u"1"_s, u"2"_s}));
        // The terminal's markup stayed text: the browser made no element of it.
        QVERIFY(!dom.contains(u"<img"_s));
        QVERIFY(dom.contains(u"sale_dt=&lt;img src=x&gt;"_s));
        QVERIFY(QFileInfo(screenshot).size() > 0);
        if (const QString keep = qEnvironmentVariable("MVPDA_STATUS_SCREENSHOT"); !keep.isEmpty())
            QFile::copy(screenshot, keep);
    }
};

QTEST_GUILESS_MAIN(TestServerStatusBrowser)
#include "test_server_status_browser.moc"
