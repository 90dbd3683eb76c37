#include "core/base/appdb.h"
#include "core/base/ini.h"
#include "core/base/settings.h"
#include "core/frmmain.h"
#include "core/screens.h"
#include "link/base/linkstate.h"
#include "meat/meatscreens.h"
#include "server/demodata.h"
#include "server/schema.h"
#include "server/server.h"
#include "support/queryrows.h"
#include "support/uidriver.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;

namespace {

const char* const Columns = "sale_dt, cust_cd, prod_no, sale_tm, sale_wt, id_no, part_cd, "
                            "dochuk_nm, dochuk_dt, big_cd, yuk_cd, sex_cd, grd_cd";

QStringList rows(Database& db, const QString& table) {
    return queryRows(
        db,
        QStringLiteral("select %1 from %2 order by prod_no").arg(QLatin1String(Columns), table));
}

} // namespace

// Production slips scanned with the live check on reach the real PC server through the entry
// screen's send.
class TestShipmentEndToEnd : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void shipmentsArriveAtThePcServer() {
        QTemporaryDir serverDir;
        Database serverDb(QStringLiteral("pc"), nullptr);
        serverDb.setFile(serverDir.filePath(QStringLiteral("server.db")));
        QVERIFY(server::CreateServerSchema(serverDb));
        QCOMPARE(server::LoadDemoData(serverDb, 40, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        server::Server pc(serverDb, [](const QString&) {});
        QVERIFY(pc.listen(QHostAddress::LocalHost, 0));

        const QString ini = dir.filePath(QStringLiteral("Flash Disk/Mivo/User/mvPda.ini"));
        QDir().mkpath(QFileInfo(ini).absolutePath());
        for (const auto& [key, value] : {std::pair{"srv_port", QString::number(pc.port())},
                                         {"mart_fg", QStringLiteral("0")},
                                         {"sale_server_chk", QStringLiteral("1")},
                                         {"cust_cd", QStringLiteral("10001")},
                                         {"cust_nm", QStringLiteral("한우명가")}})
            QVERIFY(IniWrite(ini, CommonSection, QLatin1String(key), value));
        TFrmMain main(dir.path());
        QVERIFY(main.startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs();
        RegisterMeatScreens();
        QTRY_VERIFY_WITH_TIMEOUT(Connected, 5000);

        QStringList known;
        QString unknown;
        for (const server::DemoSlip& slip : server::DemoSlips(QDate::currentDate())) {
            if (slip.decodes && slip.known)
                known << slip.number;
            else if (slip.decodes)
                unknown = slip.number;
        }
        QVERIFY(!known.isEmpty() && !unknown.isEmpty());
        QString answer;
        onShown(QStringLiteral("FrmSale"), [&](QDialog* form) {
            auto* field = control<QLineEdit>(form, "e_find_cd");
            for (const QString& code : known + QStringList{unknown}) {
                QTest::keyClicks(field, code);
                QTest::keyClick(field, Qt::Key_Return);
            }
            QCOMPARE(control<QLabel>(form, "L_server")->text(), QStringLiteral("서버 : NO"));
            NextMessage message;
            tap(form, "b_DataSend");
            answer = message.text();
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(QStringLiteral("FrmSale")));
        QCOMPARE(answer, QStringLiteral("판매(%1건) >> 전송 완료..").arg(known.size()));
        QCOMPARE(rows(Database1(), QStringLiteral("co_sale")).size(), known.size());
        QCOMPARE(rows(serverDb, QStringLiteral("up_co_sale")),
                 rows(Database1(), QStringLiteral("co_sale")));
        DestroyCommonDialogs();
    }
};

QTEST_MAIN(TestShipmentEndToEnd)
#include "test_shipment_e2e.moc"
