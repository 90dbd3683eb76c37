#include "link/base/catalogue.h"
#include "link/base/statements.h"
#include "link/net/upload.h"
#include "server/data/uploadkinds.h"
#include "server/serverfixture.h"
#include "support/testdevice.h"
#include "support/testsql.h"

#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// A value of its own for every column, so that a column landing in another's place shows; Korean
// text crosses the PC's code page.
QString valueFor(const catalogue::Column& column, int position) {
    if (column.isNumber())
        return QString::number(position + 1) + QStringLiteral(".25");
    return column.name + QStringLiteral("-값");
}

QStringList valuesFor(const catalogue::Table& table, const QStringList& columns) {
    QStringList values;
    for (const QString& name : columns) {
        const catalogue::Column* column = table.column(name);
        values << (column ? valueFor(*column, int(table.columnNames().indexOf(name)))
                          : name + QStringLiteral("-값"));
    }
    return values;
}

QStringList rowOf(Database& db, const QStringList& columns, const QString& table) {
    const QStringList rows = queryRows(db, sql::Select(columns, table));
    return rows.size() == 1 ? rows.first().split(u'|') : rows;
}

} // namespace

// Every kind of the catalogue between the terminal and the real PC server: each column arrives
// in the column of the same name on the other side.
class TestCatalogue : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<TestDevice> device;

    Terminal& terminal() { return device->terminal(); }

private Q_SLOTS:
    void init() {
        server = std::make_unique<ServerFixture>();
        device = std::make_unique<TestDevice>();
        QVERIFY(device->start({{"srv_port", QString::number(server->port())}}));
        QTRY_VERIFY(terminal().link().Connected());
    }
    void cleanup() {
        device.reset();
        server.reset();
    }

    void downloadsArriveColumnByColumn_data() {
        QTest::addColumn<QString>("request");
        for (const catalogue::Download& master : catalogue::Downloads())
            if (!master.request.isEmpty())
                QTest::newRow(qPrintable(master.table)) << master.request;
    }
    void downloadsArriveColumnByColumn() {
        QFETCH(QString, request);
        const catalogue::Download& master = *catalogue::DownloadRequested(request);
        const catalogue::Table& table = catalogue::TableNamed(master.table);
        const QStringList values = valuesFor(table, master.fields);
        execSql(server->db(), sql::Insert(master.table, master.fields),
                QVariantList(values.cbegin(), values.cend()));

        QVERIFY(terminal().link().SendFrame(request, request));
        QTRY_COMPARE(queryRows(device->db(), sql::Count(master.table)), QStringList{u"1"_s});
        QCOMPARE(rowOf(device->db(), master.fields, master.table), values);
    }

    void repliesReplaceTheirRow_data() {
        QTest::addColumn<QString>("request");
        for (const catalogue::Reply& reply : catalogue::Replies())
            if (!reply.request.isEmpty() && !reply.table.isEmpty())
                QTest::newRow(qPrintable(reply.name)) << reply.request;
    }
    void repliesReplaceTheirRow() {
        QFETCH(QString, request);
        const catalogue::Reply& reply = catalogue::ReplyTo(request);
        const QStringList values = valuesFor(catalogue::TableNamed(reply.table), reply.fields);
        execSql(server->db(), sql::Insert(reply.serverTable, reply.fields),
                QVariantList(values.cbegin(), values.cend()));
        const QString key = values.at(reply.fields.indexOf(reply.key));
        execSql(device->db(), sql::Insert(reply.table, {reply.key}), {key});

        QVERIFY(terminal().link().Request(request, key, PcLink::ItemWaitMs));
        QCOMPARE(rowOf(device->db(), reply.fields, reply.table), values);
    }

    void uploadsArriveColumnByColumn_data() {
        QTest::addColumn<QString>("table");
        for (const catalogue::Upload& kind : catalogue::Uploads())
            QTest::newRow(qPrintable(kind.table)) << kind.table;
    }
    void uploadsArriveColumnByColumn() {
        QFETCH(QString, table);
        const catalogue::Upload& kind = catalogue::UploadOf(table);
        const catalogue::Table& recorded = catalogue::TableNamed(table);
        const QStringList columns = recorded.columnNames();
        const QStringList values = valuesFor(recorded, columns);
        execSql(device->db(), sql::Insert(table, columns),
                QVariantList(values.cbegin(), values.cend()));

        const UploadResult result = Upload(device->db(), terminal().link(), kind,
                                           device->settings().pos_no, kind.echoedEndData);
        QCOMPARE(int(result.status), int(kind.ackAwaited ? UploadResult::Status::Acknowledged
                                                         : UploadResult::Status::Sent));
        // The upload screen leaves the trailing fields out; the PC keeps them empty.
        QStringList expected = valuesFor(recorded, kind.fields);
        if (kind.terminalFirst)
            expected.prepend(device->settings().pos_no);
        for (qsizetype i = 0; i < kind.trailingFields.size(); ++i)
            expected << QString();
        const server::TableSpec stored = server::UploadTable(kind);
        QTRY_COMPARE(server->count(stored.name), 1);
        QCOMPARE(server->rows(stored.name, kind.rowFields()), QList<QStringList>{expected});
    }
};

QTEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"
