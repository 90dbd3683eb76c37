/*
 * Tests the shipment list screen, which shows the chosen customer's co_sale rows over every date.
 * init empties and reseeds the sales, customer and code tables, then writes 10001 as the chosen
 * customer into the settings before each test. Each test drives TFrmDs_sale_tt through onList,
 * which registers an onShown handler before OpenForm. Nested onShown handlers answer the screens
 * the list opens: the customer lookup FrmFindCust, the count screen FrmDs_count and FrmMsg
 * messages. The checks cover listing and formatting, fitting long names, switching customer,
 * deleting one line or everything, statements the database refuses, sending and closing.
 */
#include "meat/frmds_sale_tt.h"
#include "shell/dialogs.h"
#include "shell/screens.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace mvpda;
using namespace Qt::StringLiterals;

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
// The quote in this barcode checks that deleting matches the exact text.
const QString Quoted = QStringLiteral("TA'SA-0001");

void customer(Database& db, const QString& code, const QString& name) {
    execSql(db, QStringLiteral("insert into mm_cust (cust_cd, cust_nm) values (?, ?)"),
            {code, name});
}

// A shipment of the sirloin part, or with empty codes when `part` is false.
void ship(Database& db, const QString& date, const QString& code, const QString& slip,
          double weight, bool part = true) {
    // Without a part, all three codes are empty, and the line lists with empty names and its 0.00
    // weight.
    const QString big = part ? QStringLiteral("01") : QString();
    const QString yuk = part ? QStringLiteral("0101") : QString();
    const QString partCode = part ? QStringLiteral("010101") : QString();
    execSql(db,
            QStringLiteral("insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm, sale_wt, "
                           "part_cd, big_cd, yuk_cd, sc_fg) values (?, ?, ?, '09:10:11', ?, ?, ?, "
                           "?, '0')"),
            {date, code, slip, weight, partCode, big, yuk});
}

void chooseCustomer(Terminal& terminal, const QString& code, const QString& name) {
    QVERIFY(terminal.WriteSetting(QStringLiteral("cust_cd"), code));
    QVERIFY(terminal.WriteSetting(QStringLiteral("cust_nm"), name));
    // Reloads so the loaded settings match what was just written.
    terminal.LoadSettings();
}

qint64 rows(Database& db, const QString& where = QStringLiteral("1 = 1"),
            const QVariantList& values = {}) {
    const auto records =
        db.SelectRecords(QStringLiteral("select count(*) from co_sale where ") + where, values);
    // Gives -1 when the query fails or returns no record, a value no expected count equals. Right
    // after init, rows(db) is 6.
    return records && !records->isEmpty() ? records->first().value(0).toLongLong() : -1;
}

QTableWidget* grid(QDialog* form) {
    return control<QTableWidget>(form, "StringGrid1");
}

QStringList line(QDialog* form, int row) {
    QStringList cells;
    // Only the six visible columns are read.
    for (int column = 0; column < 6; ++column)
        cells << grid(form)->item(row, column)->text();
    return cells;
}

// The lines listed, in the order of date and slip (the list itself keeps the table's order).
QList<QStringList> lines(QDialog* form) {
    QList<QStringList> listed;
    for (int row = 0; row < grid(form)->rowCount(); ++row)
        listed << line(form, row);
    // Compares (date, slip) pairs as strings. 2026-03-01 sorts before 2026-03-02, and within a day
    // "0126…" < "8801…" < "TA'S…" orders slip, other firm, quoted.
    std::sort(listed.begin(), listed.end(), [](const QStringList& a, const QStringList& b) {
        return std::pair(a[0], a[5]) < std::pair(b[0], b[5]);
    });
    return listed;
}

// Returns the first row with that date and slip, or -1 if there is none.
int rowOf(QDialog* form, const QString& date, const QString& slip) {
    for (int row = 0; row < grid(form)->rowCount(); ++row)
        if (line(form, row)[0] == date && line(form, row)[5] == slip)
            return row;
    return -1;
}

QString text(QDialog* form, const char* name) {
    // Some captions are labels and others are tool buttons, such as b_cust_nm and b_find_cd2, so a
    // label is tried first.
    if (auto* label = form->findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    return control<QToolButton>(form, name)->text();
}

// Weights show two decimals and names are resolved through ds_big, ds_yuk and ds_part. Rows with
// empty codes show empty names and 0.00.
const QStringList SlipLine = {Day, u"소"_s, u"한우"_s, u"등심"_s, u"12.34"_s, Slip};
const QStringList EarlierSlipLine = {DayBefore, u"소"_s, u"한우"_s, u"등심"_s, u"2.00"_s, Slip};
const QStringList OtherFirmLine = {Day, u""_s, u""_s, u""_s, u"0.00"_s, OtherFirm};
const QStringList QuotedLine = {Day, u""_s, u""_s, u""_s, u"0.00"_s, Quoted};

} // namespace

class TestFrmDs_sale_tt : public QObject {
    Q_OBJECT
    TestDevice device;

    Database& db() { return device.db(); }
    SharedState& shared() { return device.shared(); }

    // Opens the list, runs `work` on it and closes it unless `work` did.
    void onList(const std::function<void(QDialog*)>& work) {
        onShown(Form, [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        OpenForm<TFrmDs_sale_tt>(device.terminal(), Form);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(device.start());
        CreateCommonDialogs(device.terminal());
    }
    void cleanupTestCase() { DestroyCommonDialogs(); }
    void init() {
        for (const char* table : {"co_sale", "mm_cust", "ds_big", "ds_yuk", "ds_part"})
            execSql(db(), QStringLiteral("delete from ") + QLatin1String(table));
        execSql(db(), QStringLiteral("insert into ds_big (big_cd, big_nm) values ('01', '소')"));
        execSql(db(), QStringLiteral("insert into ds_yuk (big_cd, yuk_cd, yuk_nm) values "
                                     "('01', '0101', '한우')"));
        execSql(db(),
                QStringLiteral("insert into ds_part (big_cd, yuk_cd, part_cd, part_nm) values "
                               "('01', '0101', '010101', '등심')"));
        customer(db(), Hanwoo, QStringLiteral("한우명가"));
        customer(db(), Dasom, QStringLiteral("다솜정육"));
        // The same slip on two dates and for another customer are separate shipments.
        ship(db(), Day, Hanwoo, Slip, 12.34);
        ship(db(), DayBefore, Hanwoo, Slip, 2);
        ship(db(), Day, Hanwoo, OtherFirm, 0, false);
        ship(db(), Day, Dasom, Slip, 3.5);
        ship(db(), Day, Unlisted, Slip, 1);
        ship(db(), Day, Unlisted, OtherFirm, 0, false);
        // The settings file is removed so it holds only what chooseCustomer writes.
        QFile::remove(device.terminal().NativePath(device.terminal().paths().settingsFile));
        device.removeLogFiles();
        chooseCustomer(device.terminal(), Hanwoo, QStringLiteral("한우명가"));
        shared().ScreenTitle = Title;
        shared().DialogConfirmed = false;
    }

    void listsTheCustomersRowsOfEveryDate() {
        // A master holding a code twice lists the shipment once.
        execSql(db(), QStringLiteral("insert into ds_big (big_cd, big_nm) values ('01', '소')"));
        onList([](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(text(form, "L_title"), Title);
            QCOMPARE(text(form, "b_cust_nm"), QStringLiteral("한우명가"));
            QTableWidget* list = grid(form);
            const QStringList headings = {u"일자"_s,   u"구분"_s, u"육종"_s,
                                          u"부위명"_s, u"중량"_s, u"전표번호"_s};
            for (int column = 0; column < 6; ++column)
                QCOMPARE(list->horizontalHeaderItem(column)->text(), headings[column]);
            QCOMPARE(list->horizontalHeader()->font().pointSize(), 9);
            // Only 10001's rows are listed, across both dates.
            QCOMPARE(lines(form), (QList<QStringList>{EarlierSlipLine, SlipLine, OtherFirmLine}));
            const int row = rowOf(form, Day, Slip);
            QCOMPARE(Qt::Alignment(list->item(row, 0)->textAlignment()), Qt::AlignCenter);
            QCOMPARE(Qt::Alignment(list->item(row, 3)->textAlignment()), Qt::AlignCenter);
            QVERIFY(Qt::Alignment(list->item(row, 4)->textAlignment()) & Qt::AlignRight);
            QVERIFY(Qt::Alignment(list->item(row, 5)->textAlignment()) & Qt::AlignLeft);
            // The first row starts out current.
            QCOMPARE(list->currentRow(), 0);
            // Headings, date, names and weight are read whole without scrolling sideways.
            for (int column = 0; column < 5; ++column) {
                // A column fits if it is at least as wide as the wider of its content and its
                // header. The slip column, number 5, is left out.
                const int needed =
                    std::max(static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column),
                             list->horizontalHeader()->sectionSizeHint(column));
                QVERIFY2(needed <= list->columnWidth(column),
                         qPrintable(QStringLiteral("column %1 needs %2").arg(column).arg(needed)));
            }
            // The weight column ends inside the viewport.
            QVERIFY(list->columnViewportPosition(4) + list->columnWidth(4) <=
                    list->viewport()->width());
            // Count 3 and weight 12.34 + 2.00 + 0.00 = 14.34 cover the listed customer, while the
            // button shows all 6 rows.
            QCOMPARE(text(form, "L_cnt"), QStringLiteral("건수:3   중량:14.34"));
            QCOMPARE(text(form, "b_find_cd2"), QStringLiteral("전체 건수 (6건)"));
            // The b_query button is hidden on this screen.
            QVERIFY(!control(form, "b_query")->isVisible());
            saveSnapshot(form, Form);
        });
        QCOMPARE(device.logFiles(), QStringList());
    }

    // Long kind, sub-kind and part names wrap within their row; the date, the names and the
    // weight read whole without scrolling sideways, and the selected line's slip shows whole
    // below the list.
    void longNamesAndTheSlipReadWhole() {
        // Names with spaces that are longer than the columns force wrapping.
        execSql(db(), QStringLiteral("update ds_big set big_nm = '한우 부분육'"));
        execSql(db(), QStringLiteral("update ds_yuk set yuk_nm = '한우 거세 부분육'"));
        execSql(db(), QStringLiteral("update ds_part set part_nm = '앞다리 사태'"));
        onList([](QDialog* form) {
            saveSnapshot(form, Form + QStringLiteral("-long-names"));
            QTableWidget* list = grid(form);
            const int padding = 3; // the cell's text margin on either side
            for (int row = 0; row < list->rowCount(); ++row)
                for (int column = 0; column < 5; ++column) {
                    QTableWidgetItem* item = list->item(row, column);
                    const QRect cell = list->visualItemRect(item);
                    // No cell extends past the viewport, so nothing needs sideways scrolling.
                    QVERIFY(cell.right() < list->viewport()->width());
                    // Each word on one line, and room for as many lines as the name takes.
                    const QFontMetrics metrics = list->fontMetrics();
                    // Each word must fit on one line within the cell's margins.
                    for (const QString& word : item->text().split(u' '))
                        QVERIFY2(metrics.horizontalAdvance(word) <= cell.width() - 2 * padding,
                                 qPrintable(word));
                    // The word-wrapped text must fit within the cell's height, so the row is tall
                    // enough for the name.
                    QVERIFY2(metrics.boundingRect(cell.adjusted(padding, 0, -padding, 0),
                                                  Qt::TextWordWrap, item->text())
                                     .height() <= cell.height(),
                             qPrintable(item->text()));
                }
            // The label below the list shows the current line's slip in full and follows each
            // tapped row.
            QCOMPARE(text(form, "L_prod_no"), QStringLiteral("전표 : ") + line(form, 0)[5]);
            const int other = rowOf(form, Day, OtherFirm);
            tapGridRow(list, other);
            QCOMPARE(text(form, "L_prod_no"), QStringLiteral("전표 : ") + OtherFirm);
        });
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
        // With no customer chosen and the lookup closed, the button keeps its no-customer caption,
        // the list stays empty, and the count button shows its caption without a total.
        QTest::newRow("none yet, lookup closed") << false << false << "회원 미선택" << 0 << ""
                                                 << "거래처별 건수";
        QTest::newRow("switched") << true << true << "다솜정육" << 1 << "건수:1   중량:3.50"
                                  << "전체 건수 (6건)";
        // Closing the lookup keeps the earlier customer and its three lines.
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
            chooseCustomer(device.terminal(), QString(), QString());
        onList([&](QDialog* form) {
            if (!chosenBefore) {
                QCOMPARE(text(form, "b_cust_nm"), QStringLiteral("회원 미선택"));
                QCOMPARE(grid(form)->rowCount(), 0);
                QCOMPARE(text(form, "L_cnt"), QString());
                QCOMPARE(text(form, "b_find_cd2"), QStringLiteral("거래처별 건수"));
                saveSnapshot(form, Form + QStringLiteral("-no-customer"));
            }
            // Registered before b_cust_nm is tapped, this handler types 20002 and then either
            // confirms or closes the lookup.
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
        // The stored customer is 20002 when one was chosen. Otherwise it is whatever was there
        // before: 10001, or nothing.
        QCOMPARE(device.settings().cust_cd, choose ? Dasom : chosenBefore ? Hanwoo : QString());
    }

    void countsPerCustomer_data() {
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<QStringList>>("listed");
        QTest::newRow("other customer")
            << "20002" << Dasom << "다솜정육"
            << QList<QStringList>{{Day, u"소"_s, u"한우"_s, u"등심"_s, u"3.50"_s, Slip}};
        QTest::newRow("not in the customer master")
            << "30003" << Unlisted << ""
            << QList<QStringList>{{Day, u"소"_s, u"한우"_s, u"등심"_s, u"1.00"_s, Slip},
                                  OtherFirmLine};
        // Closing the count screen keeps 10001 and its list.
        QTest::newRow("closed") << "" << Hanwoo << "한우명가"
                                << QList<QStringList>{EarlierSlipLine, SlipLine, OtherFirmLine};
    }
    void countsPerCustomer() {
        QFETCH(QString, tapped);
        QFETCH(QString, code);
        QFETCH(QString, button);
        QFETCH(QList<QStringList>, listed);
        // A customer held twice in the master is still counted once.
        customer(db(), Hanwoo, QStringLiteral("한우명가"));
        onList([&](QDialog* form) {
            onShown(QStringLiteral("FrmDs_count"), [&](QDialog* counts) {
                QCOMPARE(text(counts, "L_title"), Title);
                auto* list = control<QTableWidget>(counts, "StringGrid2");
                QList<QStringList> shown;
                for (int row = 0; row < list->rowCount(); ++row)
                    shown << QStringList{list->item(row, 0)->text(), list->item(row, 1)->text(),
                                         list->item(row, 2)->text()};
                // Counts cover every customer. 10001 shows 3 even though it is in the master
                // twice.
                QCOMPARE(shown, (QList<QStringList>{{u"10001"_s, u"한우명가"_s, u"3 건"_s},
                                                    {u"20002"_s, u"다솜정육"_s, u"1 건"_s},
                                                    {u"30003"_s, u""_s, u"2 건"_s}}));
                if (tapped.isEmpty()) {
                    tap(counts, "b_pnlClose");
                    return;
                }
                // The row is found by its exact code, and then its name cell is clicked to make it
                // current.
                const int row = list->findItems(tapped, Qt::MatchExactly).first()->row();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(row, 1)).center());
                tap(counts, "b_pnlSelect");
            });
            tap(form, "b_find_cd2");
            QCOMPARE(text(form, "b_cust_nm"), button);
            QCOMPARE(lines(form), listed);
        });
        // The chosen code is written to the settings even when it has no master row.
        QCOMPARE(device.settings().cust_cd, code);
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
        // A fourth 10001 row is added with the quoted barcode, making seven rows in all.
        ship(db(), Day, Hanwoo, Quoted, 0, false);
        onList([&](QDialog* form) {
            tapGridRow(grid(form), rowOf(form, date, slip));
            tap(form, "b_cancel"); // no question
            QCOMPARE(lines(form), left);
            QCOMPARE(text(form, "L_cnt"), counts);
            // The total drops from 7 to 6, showing that only the one line was deleted.
            QCOMPARE(text(form, "b_find_cd2"), QStringLiteral("전체 건수 (6건)"));
        });
        QCOMPARE(rows(db()), qint64(6));
        // The other customers' three rows are untouched.
        QCOMPARE(rows(db(), QStringLiteral("cust_cd <> ?"), {Hanwoo}), qint64(3));
    }

    void deleteAllAsksFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("total");
        QTest::newRow("cancelled") << false << qint64(6) << 3 << "건수:3   중량:14.34"
                                   << "전체 건수 (6건)";
        // Confirming deletes every customer's rows on every date, not only the listed ones.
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
            // Answers the next question with `confirm` and keeps the lines it asked, which are
            // read after the tap.
            const auto asked = answerQuestion(confirm);
            tap(form, "b_delete_all");
            QCOMPARE(*asked, (QStringList{u"판매데이타 전체를 삭제하시겠습니까?"_s, u""_s,
                                          u"모든 판매데이타가 삭제됩니다."_s}));
            QCOMPARE(grid(form)->rowCount(), listed);
            QCOMPARE(text(form, "L_cnt"), counts);
            QCOMPARE(text(form, "b_find_cd2"), total);
        });
        QCOMPARE(rows(db()), left);
    }

    void failedStatementsLeaveTheList() {
        onList([this](QDialog* form) {
            // The database refuses to delete: the list stays as it was.
            execSql(db(),
                    QStringLiteral("create temp trigger keep_sales before delete on co_sale begin "
                                   "select raise(abort, 'kept'); end"));
            tapGridRow(grid(form), rowOf(form, Day, Slip));
            {
                // Scoped to the single-line delete, whose failure shows this message.
                NextMessage said;
                tap(form, "b_cancel");
                QCOMPARE(said.text(), QStringLiteral("저장할 수 없습니다."));
            }
            QCOMPARE(lines(form), (QList<QStringList>{EarlierSlipLine, SlipLine, OtherFirmLine}));
            QString said;
            // Delete-all first asks a question. The handler confirms it and then registers a
            // second handler for the error notice that follows, which reads MemoMsg.
            onShown(QStringLiteral("FrmMsg"), [&](QDialog* question) {
                tap(question, "b_ok");
                onShown(QStringLiteral("FrmMsg"), [&](QDialog* notice) {
                    said = control<QPlainTextEdit>(notice, "MemoMsg")->toPlainText();
                    tap(notice, "b_ok");
                });
            });
            tap(form, "b_delete_all");
            QCOMPARE(said, QStringLiteral("저장할 수 없습니다."));
            // After the refusal, the list and the counts are unchanged.
            QCOMPARE(grid(form)->rowCount(), 3);
            QCOMPARE(text(form, "L_cnt"), QStringLiteral("건수:3   중량:14.34"));
            execSql(db(), QStringLiteral("drop trigger keep_sales"));
            // The two refused statements leave a single log file.
            QCOMPARE(device.logFiles().size(), 1);
        });
        // All six rows remain after both refusals.
        QCOMPARE(rows(db()), qint64(6));
        // A list that cannot be read shows nothing and no counts.
        execSql(db(), QStringLiteral("alter table ds_part rename to ds_part_away"));
        onList([](QDialog* form) {
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(text(form, "L_cnt"), QString());
            // When the list cannot be read, the count button falls back to its caption without a
            // total.
            QCOMPARE(text(form, "b_find_cd2"), QStringLiteral("거래처별 건수"));
        });
        execSql(db(), QStringLiteral("alter table ds_part_away rename to ds_part"));
    }

    void sendWithoutTheShipmentScreenDoesNothing() {
        NextMessage message;
        bool open = false;
        onList([&](QDialog* form) {
            // With no shipment screen open, sending changes nothing: the screen stays open, the
            // list and rows stay the same, and no message is shown.
            tap(form, "b_send_data");
            open = form->isVisible();
            QCOMPARE(grid(form)->rowCount(), 3);
        });
        QVERIFY(open);
        QCOMPARE(message.text(), QString()); // no message of its own
        QCOMPARE(rows(db()), qint64(6));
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
        // Set to true first so the test can tell whether closing clears it.
        shared().DialogConfirmed = true;
        bool closed = false;
        onList([&](QDialog* form) {
            if (escape)
                QTest::keyClick(grid(form), Qt::Key_Escape);
            else
                tap(form, "b_close");
            closed = !form->isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(shared().DialogConfirmed, confirmedAfter);
    }
};

QTEST_MAIN(TestFrmDs_sale_tt)
#include "test_frmds_sale_tt.moc"
