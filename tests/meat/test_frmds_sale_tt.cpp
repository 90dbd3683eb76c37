#include "core/ini.h"
#include "core/settings.h"
#include "shell/screens.h"
#include "meat/frmds_sale_tt.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace mvpda;

namespace {

const QString Form = QStringLiteral("FrmDs_sale_tt");
const QString Title = QStringLiteral("출고업무 > 출고내역 조회");
const QString Day = QStringLiteral("2026-03-02");
const QString DayBefore = QStringLiteral("2026-03-01");
const QString Hanwoo = QStringLiteral("10001");
const QString Dasom = QStringLiteral("20002");
const QString Unlisted = QStringLiteral("30003"); // not in the customer master

// A production slip of the sirloin part 010101 and another firm's barcode.
const QString Slip = QStringLiteral("01260302401010012340001");
const QString OtherFirm = QStringLiteral("8801234567890");
const QString Quoted = QStringLiteral("TA'SA-0001");

void customer(const QString& code, const QString& name) {
    execSql(QStringLiteral("insert into mm_cust (cust_cd, cust_nm) values (?, ?)"), {code, name});
}

// A shipment of the sirloin part, or with empty codes when `part` is false.
void ship(const QString& date, const QString& code, const QString& slip, double weight,
          bool part = true) {
    const QString big = part ? QStringLiteral("01") : QString();
    const QString yuk = part ? QStringLiteral("0101") : QString();
    const QString partCode = part ? QStringLiteral("010101") : QString();
    execSql(QStringLiteral("insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm, sale_wt, "
                           "part_cd, big_cd, yuk_cd, sc_fg) values (?, ?, ?, '09:10:11', ?, ?, ?, "
                           "?, '0')"),
            {date, code, slip, weight, partCode, big, yuk});
}

void chooseCustomer(const QString& code, const QString& name) {
    QVERIFY(WriteSetting(QStringLiteral("cust_cd"), code));
    QVERIFY(WriteSetting(QStringLiteral("cust_nm"), name));
    LoadSettings();
}

qint64 rows(const QString& where = QStringLiteral("1 = 1"), const QVariantList& values = {}) {
    Database& db = Database1();
    db.OpenQuery(db.QySelect, QStringLiteral("select count(*) from co_sale where ") + where,
                 values);
    const qint64 count = db.QySelect.next() ? db.QySelect.value(0).toLongLong() : -1;
    db.QySelect.finish();
    return count;
}

QTableWidget* grid(QDialog* form) {
    return control<QTableWidget>(form, "StringGrid1");
}

QStringList line(QDialog* form, int row) {
    QStringList cells;
    for (int column = 0; column < 6; ++column)
        cells << grid(form)->item(row, column)->text();
    return cells;
}

// The lines listed, in the order of date and slip (the list itself keeps the table's order).
QList<QStringList> lines(QDialog* form) {
    QList<QStringList> listed;
    for (int row = 0; row < grid(form)->rowCount(); ++row)
        listed << line(form, row);
    std::sort(listed.begin(), listed.end(), [](const QStringList& a, const QStringList& b) {
        return std::pair(a[0], a[5]) < std::pair(b[0], b[5]);
    });
    return listed;
}

int rowOf(QDialog* form, const QString& date, const QString& slip) {
    for (int row = 0; row < grid(form)->rowCount(); ++row)
        if (line(form, row)[0] == date && line(form, row)[5] == slip)
            return row;
    return -1;
}

QString text(QDialog* form, const char* name) {
    if (auto* label = form->findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    return control<QToolButton>(form, name)->text();
}

// Opens the list, runs `work` on it and closes it unless `work` did.
void onList(const std::function<void(QDialog*)>& work) {
    onShown(Form, [&](QDialog* form) {
        work(form);
        if (form->isVisible())
            tap(form, "b_close");
    });
    OpenForm<TFrmDs_sale_tt>(Form);
}

const QStringList SlipLine = {Day, "소", "한우", "등심", "12.34", Slip};
const QStringList EarlierSlipLine = {DayBefore, "소", "한우", "등심", "2.00", Slip};
const QStringList OtherFirmLine = {Day, "", "", "", "0.00", OtherFirm};
const QStringList QuotedLine = {Day, "", "", "", "0.00", Quoted};

} // namespace

class TestFrmDs_sale_tt : public QObject {
    Q_OBJECT
    TestDevice device;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(device.start());
        CreateCommonDialogs();
    }
    void cleanupTestCase() {
        DestroyCommonDialogs();
        device.stop();
    }
    void init() {
        for (const char* table : {"co_sale", "mm_cust", "ds_big", "ds_yuk", "ds_part"})
            execSql(QStringLiteral("delete from ") + QLatin1String(table));
        execSql(QStringLiteral("insert into ds_big (big_cd, big_nm) values ('01', '소')"));
        execSql(QStringLiteral("insert into ds_yuk (big_cd, yuk_cd, yuk_nm) values "
                               "('01', '0101', '한우')"));
        execSql(QStringLiteral("insert into ds_part (big_cd, yuk_cd, part_cd, part_nm) values "
                               "('01', '0101', '010101', '등심')"));
        customer(Hanwoo, QStringLiteral("한우명가"));
        customer(Dasom, QStringLiteral("다솜정육"));
        // The same slip on two dates and for another customer are separate shipments.
        ship(Day, Hanwoo, Slip, 12.34);
        ship(DayBefore, Hanwoo, Slip, 2);
        ship(Day, Hanwoo, OtherFirm, 0, false);
        ship(Day, Dasom, Slip, 3.5);
        ship(Day, Unlisted, Slip, 1);
        ship(Day, Unlisted, OtherFirm, 0, false);
        QFile::remove(NativePath(Paths().settingsFile));
        for (const QString& file : logFiles())
            QDir(NativePath(Paths().logDir)).remove(file);
        chooseCustomer(Hanwoo, QStringLiteral("한우명가"));
        ScreenTitle = Title;
        DialogConfirmed = false;
    }

    void listsTheCustomersRowsOfEveryDate() {
        // A master holding a code twice lists the shipment once.
        execSql(QStringLiteral("insert into ds_big (big_cd, big_nm) values ('01', '소')"));
        onList([](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(text(form, "L_title"), Title);
            QCOMPARE(text(form, "b_cust_nm"), QStringLiteral("한우명가"));
            QTableWidget* list = grid(form);
            const QStringList headings = {"일자", "구분", "육종", "부위명", "중량", "prod_no"};
            for (int column = 0; column < 6; ++column)
                QCOMPARE(list->horizontalHeaderItem(column)->text(), headings[column]);
            QCOMPARE(list->horizontalHeader()->font().pointSize(), 9);
            QCOMPARE(lines(form), (QList<QStringList>{EarlierSlipLine, SlipLine, OtherFirmLine}));
            const int row = rowOf(form, Day, Slip);
            QCOMPARE(Qt::Alignment(list->item(row, 0)->textAlignment()), Qt::AlignCenter);
            QCOMPARE(Qt::Alignment(list->item(row, 3)->textAlignment()), Qt::AlignCenter);
            QVERIFY(Qt::Alignment(list->item(row, 4)->textAlignment()) & Qt::AlignRight);
            QVERIFY(Qt::Alignment(list->item(row, 5)->textAlignment()) & Qt::AlignLeft);
            QCOMPARE(list->currentRow(), 0);
            // Headings, date, names and weight are read whole without scrolling sideways.
            for (int column = 0; column < 5; ++column) {
                const int needed =
                    std::max(static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column),
                             list->horizontalHeader()->sectionSizeHint(column));
                QVERIFY2(needed <= list->columnWidth(column),
                         qPrintable(QStringLiteral("column %1 needs %2").arg(column).arg(needed)));
            }
            QVERIFY(list->columnViewportPosition(4) + list->columnWidth(4) <=
                    list->viewport()->width());
            QCOMPARE(text(form, "L_cnt"), QStringLiteral("건수:3   중량:14.34"));
            QCOMPARE(text(form, "b_find_cd2"), QStringLiteral("전체 건수 (6건)"));
            QVERIFY(!control(form, "b_query")->isVisible());
            saveSnapshot(form, Form);
        });
        QCOMPARE(logFiles(), QStringList());
    }

    void customerFromTheLookup_data() {
        QTest::addColumn<bool>("chosenBefore");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("total");
        QTest::newRow("none yet, chosen")
            << false << true << "다솜정육" << 1 << "건수:1   중량:3.50"
            << "전체 건수 (6건)";
        QTest::newRow("none yet, lookup closed") << false << false << "회원 미선택" << 0 << ""
                                                 << "거래처별 건수";
        QTest::newRow("switched") << true << true << "다솜정육" << 1 << "건수:1   중량:3.50"
                                  << "전체 건수 (6건)";
        QTest::newRow("lookup closed, list kept")
            << true << false << "한우명가" << 3 << "건수:3   중량:14.34"
            << "전체 건수 (6건)";
    }
    void customerFromTheLookup() {
        QFETCH(bool, chosenBefore);
        QFETCH(bool, choose);
        QFETCH(QString, button);
        QFETCH(int, listed);
        QFETCH(QString, counts);
        QFETCH(QString, total);
        if (!chosenBefore)
            chooseCustomer(QString(), QString());
        onList([&](QDialog* form) {
            if (!chosenBefore) {
                QCOMPARE(text(form, "b_cust_nm"), QStringLiteral("회원 미선택"));
                QCOMPARE(grid(form)->rowCount(), 0);
                QCOMPARE(text(form, "L_cnt"), QString());
                QCOMPARE(text(form, "b_find_cd2"), QStringLiteral("거래처별 건수"));
                saveSnapshot(form, Form + QStringLiteral("-no-customer"));
            }
            onShown(QStringLiteral("FrmFindCust"), [choose](QDialog* lookup) {
                QCOMPARE(text(lookup, "L_title"), QStringLiteral("판매조회 > 회원 선택"));
                QVERIFY(control(lookup, "b_ok")->isVisible());
                typeText(control<QLineEdit>(lookup, "e_find_cd"), QStringLiteral("20002"));
                tap(lookup, choose ? "b_ok" : "b_close");
            });
            tap(form, "b_cust_nm");
            QCOMPARE(text(form, "b_cust_nm"), button);
            QCOMPARE(grid(form)->rowCount(), listed);
            QCOMPARE(text(form, "L_cnt"), counts);
            QCOMPARE(text(form, "b_find_cd2"), total);
        });
        QCOMPARE(Settings.cust_cd, choose ? Dasom : chosenBefore ? Hanwoo : QString());
    }

    void countsPerCustomer_data() {
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<QStringList>>("listed");
        QTest::newRow("other customer")
            << "20002" << Dasom << "다솜정육"
            << QList<QStringList>{{Day, "소", "한우", "등심", "3.50", Slip}};
        QTest::newRow("not in the customer master")
            << "30003" << Unlisted << ""
            << QList<QStringList>{{Day, "소", "한우", "등심", "1.00", Slip}, OtherFirmLine};
        QTest::newRow("closed") << "" << Hanwoo << "한우명가"
                                << QList<QStringList>{EarlierSlipLine, SlipLine, OtherFirmLine};
    }
    void countsPerCustomer() {
        QFETCH(QString, tapped);
        QFETCH(QString, code);
        QFETCH(QString, button);
        QFETCH(QList<QStringList>, listed);
        // A customer held twice in the master is still counted once.
        customer(Hanwoo, QStringLiteral("한우명가"));
        onList([&](QDialog* form) {
            onShown(QStringLiteral("FrmDs_count"), [&](QDialog* counts) {
                QCOMPARE(text(counts, "L_title"), Title);
                auto* list = control<QTableWidget>(counts, "StringGrid2");
                QList<QStringList> shown;
                for (int row = 0; row < list->rowCount(); ++row)
                    shown << QStringList{list->item(row, 0)->text(), list->item(row, 1)->text(),
                                         list->item(row, 2)->text()};
                QCOMPARE(shown, (QList<QStringList>{{"10001", "한우명가", "3 건"},
                                                    {"20002", "다솜정육", "1 건"},
                                                    {"30003", "", "2 건"}}));
                if (tapped.isEmpty()) {
                    tap(counts, "b_pnlClose");
                    return;
                }
                const int row = list->findItems(tapped, Qt::MatchExactly).first()->row();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(row, 1)).center());
                tap(counts, "b_pnlSelect");
            });
            tap(form, "b_find_cd2");
            QCOMPARE(text(form, "b_cust_nm"), button);
            QCOMPARE(lines(form), listed);
        });
        QCOMPARE(Settings.cust_cd, code);
    }

    void deleteSelectedRemovesThatShipmentOnly_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("slip");
        QTest::addColumn<QList<QStringList>>("left");
        QTest::addColumn<QString>("counts");
        QTest::newRow("slip of one date")
            << Day << Slip << QList<QStringList>{EarlierSlipLine, OtherFirmLine, QuotedLine}
            << "건수:3   중량:2.00";
        QTest::newRow("other firm's barcode")
            << Day << OtherFirm << QList<QStringList>{EarlierSlipLine, SlipLine, QuotedLine}
            << "건수:3   중량:14.34";
        QTest::newRow("quote in the barcode")
            << Day << Quoted << QList<QStringList>{EarlierSlipLine, SlipLine, OtherFirmLine}
            << "건수:3   중량:14.34";
    }
    void deleteSelectedRemovesThatShipmentOnly() {
        QFETCH(QString, date);
        QFETCH(QString, slip);
        QFETCH(QList<QStringList>, left);
        QFETCH(QString, counts);
        ship(Day, Hanwoo, Quoted, 0, false);
        onList([&](QDialog* form) {
            tapGridRow(grid(form), rowOf(form, date, slip));
            tap(form, "b_cancel"); // no question
            QCOMPARE(lines(form), left);
            QCOMPARE(text(form, "L_cnt"), counts);
            QCOMPARE(text(form, "b_find_cd2"), QStringLiteral("전체 건수 (6건)"));
        });
        QCOMPARE(rows(), qint64(6));
        QCOMPARE(rows(QStringLiteral("cust_cd <> ?"), {Hanwoo}), qint64(3));
    }

    void deleteAllAsksFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("total");
        QTest::newRow("cancelled") << false << qint64(6) << 3 << "건수:3   중량:14.34"
                                   << "전체 건수 (6건)";
        QTest::newRow("every customer and date") << true << qint64(0) << 0 << "건수:0   중량:0.00"
                                                 << "전체 건수 (0건)";
    }
    void deleteAllAsksFirst() {
        QFETCH(bool, confirm);
        QFETCH(qint64, left);
        QFETCH(int, listed);
        QFETCH(QString, counts);
        QFETCH(QString, total);
        onList([&](QDialog* form) {
            const auto asked = answerQuestion(confirm);
            tap(form, "b_delete_all");
            QCOMPARE(*asked, (QStringList{"판매데이타 전체를 삭제하시겠습니까?", "",
                                          "모든 판매데이타가 삭제됩니다."}));
            QCOMPARE(grid(form)->rowCount(), listed);
            QCOMPARE(text(form, "L_cnt"), counts);
            QCOMPARE(text(form, "b_find_cd2"), total);
        });
        QCOMPARE(rows(), left);
    }

    void failedStatementsLeaveTheList() {
        onList([](QDialog* form) {
            // The database refuses to delete: the list stays as it was.
            execSql(QStringLiteral("create temp trigger keep_sales before delete on co_sale begin "
                                   "select raise(abort, 'kept'); end"));
            tapGridRow(grid(form), rowOf(form, Day, Slip));
            tap(form, "b_cancel");
            answerQuestion(true);
            tap(form, "b_delete_all");
            QCOMPARE(grid(form)->rowCount(), 3);
            execSql(QStringLiteral("drop trigger keep_sales"));
            QCOMPARE(logFiles().size(), 1);
        });
        QCOMPARE(rows(), qint64(6));
        // A list that cannot be read shows nothing and no counts.
        execSql(QStringLiteral("alter table ds_part rename to ds_part_away"));
        onList([](QDialog* form) {
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(text(form, "L_cnt"), QString());
            QCOMPARE(text(form, "b_find_cd2"), QStringLiteral("거래처별 건수"));
        });
        execSql(QStringLiteral("alter table ds_part_away rename to ds_part"));
    }

    void sendWithoutTheShipmentScreenDoesNothing() {
        NextMessage message;
        bool open = false;
        onList([&](QDialog* form) {
            tap(form, "b_send_data");
            open = form->isVisible();
            QCOMPARE(grid(form)->rowCount(), 3);
        });
        QVERIFY(open);
        QCOMPARE(message.text(), QString()); // no message of its own
        QCOMPARE(rows(), qint64(6));
    }

    void closing_data() {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("confirmedAfter");
        QTest::newRow("닫기 clears the flag") << false << false;
        QTest::newRow("Esc leaves the flag") << true << true;
    }
    void closing() {
        QFETCH(bool, escape);
        QFETCH(bool, confirmedAfter);
        DialogConfirmed = true;
        bool closed = false;
        onList([&](QDialog* form) {
            if (escape)
                QTest::keyClick(grid(form), Qt::Key_Escape);
            else
                tap(form, "b_close");
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(DialogConfirmed, confirmedAfter);
    }
};

QTEST_MAIN(TestFrmDs_sale_tt)
#include "test_frmds_sale_tt.moc"
