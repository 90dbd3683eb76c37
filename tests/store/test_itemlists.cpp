/*
 * Tests the promotion list and the print-request list screens, which share one set of tests
 * through the Kind table of form name, database table, expected messages and frame codes. Each
 * test run starts a fresh ScriptedPeer and terminal in init(), seeds three items, adds rows with
 * record(), then drives the form inside onList(), whose callback runs once the form is shown and
 * closes it afterwards. Most tests are data-driven with one row per kind, keyed by table name and
 * mapped back through kindNamed(). Frames the peer receives are compared through sentFrames(),
 * which drops frames beginning with x56.
 */
#include "shell/screens.h"
#include "store/base/barprint.h"
#include "store/base/promotions.h"
#include "store/storescreens.h"
#include "support/runningterminal.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Codes and names chosen so that name order differs from code order, and "880" is in one code
// (Milk) and one name (Water) only.
const QString Milk = QStringLiteral("8801111000011");
const QString Water = QStringLiteral("2200000000019");
const QString Choco = QStringLiteral("4500000000012");

// What tells the two lists apart.
struct Kind {
    // Screen name passed to OpenScreen and onShown, and used as the snapshot file name.
    QString form;
    // Database table that record() fills and rowsOf() counts; data rows carry this string and
    // kindNamed() maps it back to the Kind.
    QString table;
    // Compared against the asked lines joined by newlines, so a question shown over several lines
    // must join to exactly this text.
    QString deleteAllQuestion;
    QString nothingToSend;
    QString sent;
    QString start, row, end; // frame codes
};

// Frame codes are given in start, row, end order, so x59 opens a promotion send, x61 carries each
// row and x60 ends it, as in the expected frames of sendGoesOutAsThePcReceivesIt.
const Kind Promotions{u"FrmMm_bar_view"_s,
                      u"mm_bar"_s,
                      u"행사상품 전체를 삭제하시겠습니까?"_s,
                      u"행사잡은 데이타 없음"_s,
                      u"행사 데이타 전송완료.."_s,
                      u"x59"_s,
                      u"x61"_s,
                      u"x60"_s};
const Kind PrintRequests{u"FrmTt_BarPrint_view"_s,
                         u"tt_barprint"_s,
                         u"바코드 인쇄데이타 전체를 삭제하시겠습니까?"_s,
                         u"바코드인쇄 없음"_s,
                         u"바코드데이타 전송완료.."_s,
                         u"x63"_s,
                         u"x65"_s,
                         u"x64"_s};

// Any name other than the promotion table, including an unknown one, yields PrintRequests.
const Kind& kindNamed(const QString& table) {
    return table == Promotions.table ? Promotions : PrintRequests;
}

QTableWidget* grid(QDialog* form) {
    return control<QTableWidget>(form, "StringGrid1");
}

// Each grid row is a single cell in column 0 whose text holds the whole card, one field per line.
QStringList lines(QDialog* form, int row) {
    return grid(form)->item(row, 0)->text().split(u'\n');
}

// Takes the first card line, for example "바코드 : 8801111000011", and keeps the text after the first
// " : ", giving "8801111000011".
QStringList codes(QDialog* form) {
    QStringList listed;
    for (int row = 0; row < grid(form)->rowCount(); ++row)
        listed << lines(form, row).first().section(u" : "_s, 1);
    return listed;
}

QString label(QDialog* form, const char* name) {
    return control<QLabel>(form, name)->text();
}

// Selecting all first makes the typed text replace the previous search rather than append to it;
// Return runs the search.
void search(QDialog* form, const QString& text) {
    auto* edit = control<QLineEdit>(form, "e_find_cd");
    edit->selectAll();
    typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Gives tests whose only data column is the table one row per kind.
void addKinds() {
    QTest::addColumn<QString>("table");
    QTest::newRow("promotions") << Promotions.table;
    QTest::newRow("print requests") << PrintRequests.table;
}

} // namespace

// The promotion list and the print-request list, one base with two kinds of rows, against the
// program's database and a scripted PC on loopback.
class TestItemLists : public QObject {
    Q_OBJECT
    RunningTerminal terminal;
    // Declared after terminal, so it binds to an already constructed device.
    TestDevice& device = terminal.device;
    // Held by pointer so each test function gets a new peer in init() and loses it in cleanup().
    std::unique_ptr<ScriptedPeer> pc;

    Database& db() { return device.db(); }
    // QVERIFY returns only from this helper on failure; the failure is still recorded but the
    // caller goes on. Promotions get a fixed period, cost 900 and the given sale price; print
    // requests store only the code.
    void record(const QString& table, const QString& code, double sale = 1000) {
        if (table == Promotions.table)
            QVERIFY(RecordPromotion(db(),
                                    {code, u"2024-05-01"_s, u"01:00"_s, u"2024-05-08"_s, u"23:59"_s,
                                     Fixed::fromWhole(900), Fixed::fromDouble(sale)}));
        else
            QVERIFY(RecordBarPrint(db(), code));
    }
    // Recorded in code-unrelated order Milk, Water, Choco with distinct sale prices, so listing
    // order and the Milk card's price show which rule the screen applies.
    void recordThree(const QString& table) {
        record(table, Milk, 12500);
        record(table, Water, 700);
        record(table, Choco, 1500);
    }
    qint64 rowsOf(const QString& table) {
        return queryRows(db(), u"select item_cd from "_s + table).size();
    }
    // The title is set before opening so L_title shows it. The handler is registered before
    // OpenScreen so it is waiting when the form appears; b_close is tapped only if work left the
    // form open.
    void onList(const QString& table, const std::function<void(QDialog*)>& work) {
        const Kind& kind = kindNamed(table);
        device.shared().ScreenTitle = u"목록"_s;
        onShown(kind.form, [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        QVERIFY(OpenScreen(device.terminal(), kind.form));
    }
    // The negative lookahead keeps every frame that does not begin with x56, so only list traffic
    // is compared.
    QStringList sentFrames() const {
        return pc->frames().filter(QRegularExpression(u"^(?!x56)"_s));
    }

private Q_SLOTS:
    void initTestCase() { RegisterStoreScreens(); }
    // The peer starts first because the terminal needs its port. The three items go into mm_items
    // so cards can show names.
    void init() {
        pc = std::make_unique<ScriptedPeer>();
        pc->answerProbes();
        terminal.start(pc->port(), {{"mart_fg", u"1"_s}});
        execSql(db(),
                u"insert into mm_items (item_cd, item_nm) values (?, '하늘우유'), "
                "(?, '생수 880ml'), (?, '가나초콜릿')"_s,
                {Milk, Water, Choco});
    }
    // The terminal stops before the peer it talks to is destroyed.
    void cleanup() {
        terminal.stop();
        pc.reset();
    }

    // The promotion card shows the sale price with a thousands separator: 12500 becomes "12,500".
    void cardsInNameOrder_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("milkCard");
        QTest::newRow("promotions") << Promotions.table
                                    << QStringList{u"바코드 : 8801111000011"_s,
                                                   u"상품명 : 하늘우유"_s, u"시작일 : 2024-05-01"_s,
                                                   u"종료일 : 2024-05-08"_s, u"행사가 : 12,500"_s};
        QTest::newRow("print requests")
            << PrintRequests.table
            << QStringList{u"바코드 : 8801111000011"_s, u"상품명 : 하늘우유"_s};
    }
    // "9990000000001" has no mm_items row, so its name is empty and it sorts first; the others
    // follow their names, leaving Milk last at row 3.
    void cardsInNameOrder() {
        QFETCH(QString, table);
        QFETCH(QStringList, milkCard);
        recordThree(table);
        record(table, u"9990000000001"_s);
        onList(table, [&](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(label(form, "L_title"), u"목록"_s);
            QCOMPARE(codes(form), (QStringList{u"9990000000001"_s, Choco, Water, Milk}));
            QCOMPARE(lines(form, 3), milkCard);
            QCOMPARE(lines(form, 0).at(1), u"상품명 : "_s); // not in the item master
            const int lineHeight = QFontMetrics(grid(form)->font()).height();
            // Each row must be tall enough for all of its card lines, for example five lines for a
            // promotion card.
            QVERIFY(grid(form)->rowHeight(3) >= int(milkCard.size()) * lineHeight);
            QCOMPARE(label(form, "L_Cnt"), u"건수:4"_s);
            // The first row is selected on opening; the unknown item shows nothing after the
            // second ">".
            QCOMPARE(label(form, "L_selected"), u"> 9990000000001>"_s);
            QCOMPARE(QApplication::focusWidget(), control(form, "e_find_cd"));
            tapGridRow(grid(form), 3);
            QCOMPARE(label(form, "L_selected"), u"> 8801111000011>하늘우유"_s);
            saveSnapshot(form, kindNamed(table).form);
        });
    }

    // The selection line of an item with a long name ends in "…" inside the line, not cut at
    // the screen's edge; the whole line is its tip.
    void selectionOfALongNameIsVisiblyShortened_data() { addKinds(); }
    // The name is set long enough that the selection line cannot fit the label's width.
    void selectionOfALongNameIsVisiblyShortened() {
        QFETCH(QString, table);
        const QString name = u"농심 짜파게티 멀티 (140g×5)"_s;
        execSql(db(), u"update mm_items set item_nm = ? where item_cd = ?"_s, {name, Milk});
        record(table, Milk);
        onList(table, [&](QDialog* form) {
            auto* selected = control<QLabel>(form, "L_selected");
            const QString whole = u"> 8801111000011>"_s + name;
            QVERIFY(selected->text().endsWith(u'…'));
            // chopped(1) removes the "…", and what is left must be the start of the full line, so
            // the cut is at the end of the text.
            QVERIFY(whole.startsWith(selected->text().chopped(1)));
            QVERIFY(selected->fontMetrics().horizontalAdvance(selected->text()) <=
                    selected->contentsRect().width());
            QCOMPARE(selected->toolTip(), whole);
            saveSnapshot(form, kindNamed(table).form + u"-long-name"_s);
        });
    }

    void searchByCodeOrName_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        for (const Kind* kind : {&Promotions, &PrintRequests}) {
            const char* name = kind == &Promotions ? "promotions" : "print requests";
            // "880" matches Milk's code and Water's name; the result keeps name order, so Water
            // comes before Milk.
            QTest::addRow("%s, 880 in a code or a name", name)
                << kind->table << "880" << QStringList{Water, Milk};
            QTest::addRow("%s, piece of a name", name)
                << kind->table << "초콜" << QStringList{Choco};
            QTest::addRow("%s, piece of a code", name)
                << kind->table << "4500" << QStringList{Choco};
            QTest::addRow("%s, nothing matches", name) << kind->table << "없음" << QStringList{};
        }
    }
    // The count and the selection follow every search, one that finds nothing included.
    void searchByCodeOrName() {
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        recordThree(table);
        onList(table, [&](QDialog* form) {
            search(form, text);
            QCOMPARE(codes(form), listed);
            QCOMPARE(label(form, "L_Cnt"), u"건수:"_s + QString::number(listed.size()));
            // Taking the text between the first and second ">" and trimming it gives the selected
            // code; value(0) is an empty string when nothing is listed, matching an empty
            // selection.
            QCOMPARE(label(form, "L_selected").section(u'>', 1, 1).trimmed(), listed.value(0));
            QCOMPARE(control<QLineEdit>(form, "e_find_cd")->text(), text);
        });
    }

    void deleteOneAsksFirst_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("left");
        for (const Kind* kind : {&Promotions, &PrintRequests}) {
            const char* name = kind == &Promotions ? "promotions" : "print requests";
            QTest::addRow("%s, confirmed", name)
                << kind->table << true << QStringList{Choco, Water};
            QTest::addRow("%s, cancelled", name)
                << kind->table << false << QStringList{Choco, Water, Milk};
        }
    }
    void deleteOneAsksFirst() {
        QFETCH(QString, table);
        QFETCH(bool, confirm);
        QFETCH(QStringList, left);
        recordThree(table);
        onList(table, [&](QDialog* form) {
            // The search leaves only Milk listed, so the delete question is about Milk.
            search(form, u"우유"_s);
            // Registered before the tap so the answer is ready when the question appears; asked
            // later holds its lines.
            const auto asked = answerQuestion(confirm);
            tap(form, "b_cancel");
            QCOMPARE(*asked, (QStringList{u"바코드 : 8801111000011"_s, u"상품명 : 하늘우유"_s,
                                          u""_s, u"삭제하시겠습니까?"_s}));
            // Deleted: the search text goes and every row is listed again.
            QCOMPARE(codes(form), confirm ? left : QStringList{Milk});
            QCOMPARE(label(form, "L_Cnt"), u"건수:"_s + QString::number(confirm ? left.size() : 1));
        });
        // Checked after the form has closed, against the database itself rather than the grid.
        QCOMPARE(rowsOf(table), qint64(left.size()));
    }

    void deletingTheLastRowEmptiesCountAndSelection_data() { addKinds(); }
    // Removing the only row must clear the count and the selection label, not keep the old ones.
    void deletingTheLastRowEmptiesCountAndSelection() {
        QFETCH(QString, table);
        record(table, Milk);
        onList(table, [&](QDialog* form) {
            QCOMPARE(label(form, "L_selected"), u"> 8801111000011>하늘우유"_s);
            answerQuestion(true);
            tap(form, "b_cancel");
            QCOMPARE(grid(form)->rowCount(), 0);
            QCOMPARE(label(form, "L_Cnt"), u"건수:0"_s);
            QVERIFY(label(form, "L_selected").isEmpty());
        });
        QCOMPARE(rowsOf(table), qint64(0));
    }

    void deleteAllAsksFirst_data() { addKinds(); }
    void deleteAllAsksFirst() {
        QFETCH(QString, table);
        recordThree(table);
        onList(table, [&](QDialog* form) {
            // The search shows two of three rows, yet delete-all must remove all three, as
            // rowsOf() checks.
            search(form, u"880"_s);
            const auto asked = answerQuestion(true);
            tap(form, "b_delete_all");
            QCOMPARE(asked->join(u'\n'), kindNamed(table).deleteAllQuestion);
            QCOMPARE(grid(form)->rowCount(), 0);
            QVERIFY(control<QLineEdit>(form, "e_find_cd")->text().isEmpty());
            QCOMPARE(label(form, "L_Cnt"), u"건수:0"_s);
            QVERIFY(label(form, "L_selected").isEmpty());
        });
        QCOMPARE(rowsOf(table), qint64(0));
    }

    // On a database opened read-only the deletes fail: said, and the list stays.
    void failedDeletesAreSaid_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("button");
        for (const Kind* kind : {&Promotions, &PrintRequests}) {
            const char* name = kind == &Promotions ? "promotions" : "print requests";
            QTest::addRow("%s, one", name) << kind->table << "b_cancel";
            QTest::addRow("%s, all", name) << kind->table << "b_delete_all";
        }
    }
    void failedDeletesAreSaid() {
        QFETCH(QString, table);
        QFETCH(QString, button);
        recordThree(table);
        Terminal& handheld = device.terminal();
        // The database is reopened read-only after seeding, so listing works and writes fail.
        db().setFile(handheld.NativePath(handheld.paths().databaseFile),
                     u"QSQLITE_OPEN_READONLY"_s);
        QString said;
        onList(table, [&](QDialog* form) {
            // The notice handler is registered only inside the question handler, so it catches the
            // second FrmMsg rather than the question itself.
            onShown(u"FrmMsg"_s, [&](QDialog* question) {
                tap(question, "b_ok");
                onShown(u"FrmMsg"_s, [&](QDialog* notice) {
                    said = control<QPlainTextEdit>(notice, "MemoMsg")->toPlainText();
                    tap(notice, "b_ok");
                });
            });
            // Data rows hold the button name as a QString; control lookup takes a char pointer.
            tap(form, button.toLatin1().constData());
            QCOMPARE(said, u"저장할 수 없습니다."_s);
            QCOMPARE(codes(form), (QStringList{Choco, Water, Milk}));
            QCOMPARE(label(form, "L_Cnt"), u"건수:3"_s);
        });
        QCOMPARE(rowsOf(table), qint64(3));
    }

    // The start frame carries the row count 2. Row frames hold the fields separated by "|", with
    // the prices as plain integers, and the end frame repeats its code.
    void sendGoesOutAsThePcReceivesIt_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("promotions")
            << Promotions.table
            << QStringList{
                   u"x59|2"_s, u"x61|8801111000011|2024-05-01|01:00|2024-05-08|23:59|900|12500|"_s,
                   u"x61|2200000000019|2024-05-01|01:00|2024-05-08|23:59|900|700|"_s, u"x60|x60"_s};
        QTest::newRow("print requests") << PrintRequests.table
                                        << QStringList{u"x63|2"_s, u"x65|2200000000019|"_s,
                                                       u"x65|8801111000011|"_s, u"x64|x64"_s};
    }
    // Every row goes, whatever the search shows, and stays on the device.
    void sendGoesOutAsThePcReceivesIt() {
        QFETCH(QString, table);
        QFETCH(QStringList, frames);
        record(table, Milk, 12500);
        record(table, Water, 700);
        // The search shows only Milk, yet both rows are expected on the wire and both remain
        // afterwards.
        onList(table, [&](QDialog* form) {
            search(form, u"우유"_s);
            // Created before the tap so it catches the message the send shows.
            NextMessage said;
            tap(form, "b_send_data");
            QCOMPARE(said.text(), kindNamed(table).sent);
        });
        // Frames arrive asynchronously, so the comparison is retried until it matches or times
        // out.
        QTRY_COMPARE(sentFrames(), frames);
        QCOMPARE(rowsOf(table), qint64(2));
    }

    void sendWithNothingOrUnreadable_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("readable");
        for (const Kind* kind : {&Promotions, &PrintRequests}) {
            const char* name = kind == &Promotions ? "promotions" : "print requests";
            QTest::addRow("%s, empty", name) << kind->table << true;
            QTest::addRow("%s, unreadable", name) << kind->table << false;
        }
    }
    // An empty table is said; a failed read sends nothing and never says the rows went.
    void sendWithNothingOrUnreadable() {
        QFETCH(QString, table);
        QFETCH(bool, readable);
        onList(table, [&](QDialog* form) {
            if (!readable)
                execSql(db(), u"drop table "_s + table);
            NextMessage said;
            tap(form, "b_send_data");
            QCOMPARE(said.text(), readable ? kindNamed(table).nothingToSend : QString());
        });
        // Waits so that any frame sent late would arrive before checking that none did.
        QTest::qWait(300);
        QCOMPARE(sentFrames(), QStringList());
    }
};

QTEST_MAIN(TestItemLists)
#include "test_itemlists.moc"
