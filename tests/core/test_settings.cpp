/*
 * Checks IniWrite, IniRead and ReadSettings against a mvPda.ini in a temporary folder; init
 * removes the file so every test starts without it. The ini helpers round-trip text by file,
 * section and key. ReadSettings turns the common section into a SettingsRecord: missing keys take
 * defaults, flags come from the stored text, integers that do not parse read as 0, and text fields
 * are never null.
 */
#include "core/ini.h"
#include "core/settings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Every test uses the same path, which init deletes before each test.
    QString file() const { return dir.filePath(QStringLiteral("mvPda.ini")); }

private Q_SLOTS:
    void init() { QFile::remove(file()); }

    // Korean text, quotes, parentheses and backslashes read back exactly, and "000123" keeps its
    // leading zeros, so values stay text.
    void iniRoundTripKeepsKoreanAndBackslashes() {
        const QString vendor = QStringLiteral("(주)한빛 '축산' 유통");
        const QString folder = QStringLiteral("\\Flash Disk\\Mivo\\");
        QVERIFY(IniWrite(file(), CommonSection, QStringLiteral("com_nm"), vendor));
        QVERIFY(IniWrite(file(), CommonSection, QStringLiteral("dir"), folder));
        QVERIFY(
            IniWrite(file(), CommonSection, QStringLiteral("com_cd"), QStringLiteral("000123")));
        QCOMPARE(IniRead(file(), CommonSection, QStringLiteral("com_nm"), QString()), vendor);
        QCOMPARE(IniRead(file(), CommonSection, QStringLiteral("dir"), QString()), folder);
        QCOMPARE(IniRead(file(), CommonSection, QStringLiteral("com_cd"), QString()),
                 QStringLiteral("000123"));
    }

    // A missing key, an empty key name or an unknown section all return the given default. Reads
    // trim the surrounding blanks, so "  0002  " comes back as "0002".
    void iniReadFallsBack() {
        QCOMPARE(IniRead(file(), CommonSection, QStringLiteral("shop_cd"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(
            IniWrite(file(), CommonSection, QStringLiteral("shop_cd"), QStringLiteral("  0002  ")));
        QCOMPARE(IniRead(file(), CommonSection, QStringLiteral("shop_cd"), QString()),
                 QStringLiteral("0002"));
        QCOMPARE(IniRead(file(), CommonSection, QString(), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(IniRead(file(), QStringLiteral("OTHER"), QStringLiteral("shop_cd"),
                         QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    void iniWriteToUnwritablePlaceFails() {
        QVERIFY(!IniWrite(dir.filePath(QStringLiteral("missing/folder/x.ini")), CommonSection,
                          QStringLiteral("k"), QStringLiteral("v")));
    }

    void defaultsWithoutFile() {
        const SettingsRecord s = ReadSettings(file());
        QCOMPARE(s.shop_cd, QStringLiteral("0001"));
        QCOMPARE(s.srv_ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(s.srv_port, QStringLiteral("9801"));
        QCOMPARE(s.pos_no, QStringLiteral("0021"));
        QCOMPARE(s.ice_nm, QStringLiteral("r_cod"));
        QVERIFY(s.mart_fg);
        QVERIFY(!s.ex_bar_fg);
        QVERIFY(s.get_mm_item && s.get_id_msg && s.get_mm_com && s.get_mm_cust && s.get_part_cd);
        QVERIFY(!s.sale_server_chk);
        QVERIFY(s.stock_auto_save);
        QCOMPARE(s.stock_changko, QStringLiteral("1"));
        QCOMPARE(s.web_area, 0);
    }

    // Only the exact text "1" turns mart_fg on; "true" and an empty value both read as off.
    void workMode_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("storeMode");
        QTest::newRow("1 is store mode") << "1" << true;
        QTest::newRow("0 is meat mode") << "0" << false;
        QTest::newRow("anything else is meat mode") << "true" << false;
        QTest::newRow("empty is meat mode") << "" << false;
    }
    void workMode() {
        QFETCH(QString, stored);
        QFETCH(bool, storeMode);
        QVERIFY(IniWrite(file(), CommonSection, QStringLiteral("mart_fg"), stored));
        QCOMPARE(ReadSettings(file()).mart_fg, storeMode);
    }

    // A null string is bound as NULL, which the work tables refuse where they hold a setting (the
    // customer code of a fresh terminal).
    void textSettingsAreNeverNull_data() {
        QTest::addColumn<bool>("storedEmpty");
        QTest::newRow("no file") << false;
        QTest::newRow("keys stored empty") << true;
    }
    void textSettingsAreNeverNull() {
        QFETCH(bool, storedEmpty);
        // A table of member pointers lets one loop check every text field by its ini key. With the
        // keys stored empty, each field must be empty but not null. Without a file, each field
        // only has to be non-null, since defaults may fill it.
        const std::pair<const char*, QString SettingsRecord::*> texts[] = {
            {"shop_cd", &SettingsRecord::shop_cd},
            {"srv_ip", &SettingsRecord::srv_ip},
            {"srv_port", &SettingsRecord::srv_port},
            {"pos_no", &SettingsRecord::pos_no},
            {"db_get_dt", &SettingsRecord::db_get_dt},
            {"ice_nm", &SettingsRecord::ice_nm},
            {"cust_cd", &SettingsRecord::cust_cd},
            {"cust_nm", &SettingsRecord::cust_nm},
            {"com_cd", &SettingsRecord::com_cd},
            {"com_nm", &SettingsRecord::com_nm},
            {"update_url", &SettingsRecord::update_url},
            {"web_host", &SettingsRecord::web_host},
            {"stock_changko", &SettingsRecord::stock_changko},
        };
        if (storedEmpty)
            for (const auto& [key, field] : texts)
                QVERIFY(IniWrite(file(), CommonSection, QLatin1String(key), QString()));
        const SettingsRecord s = ReadSettings(file());
        for (const auto& [key, field] : texts) {
            // The key doubles as the failure message, so a failing row names the field.
            QVERIFY2(!(s.*field).isNull(), key);
            if (storedEmpty)
                QVERIFY2((s.*field).isEmpty(), key);
        }
    }

    // A non-numeric web_area ("서울") reads as 0, while web_size "3" in the same file reads as 3.
    void integersThatAreNotNumbersReadAsZero() {
        QVERIFY(
            IniWrite(file(), CommonSection, QStringLiteral("web_area"), QStringLiteral("서울")));
        QVERIFY(IniWrite(file(), CommonSection, QStringLiteral("web_size"), QStringLiteral("3")));
        const SettingsRecord s = ReadSettings(file());
        QCOMPARE(s.web_area, 0);
        QCOMPARE(s.web_size, 3);
    }
};

QTEST_APPLESS_MAIN(TestSettings)
#include "test_settings.moc"
