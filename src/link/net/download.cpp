#include "download.h"

#include "core/bulkinsert.h"
#include "link/base/catalogue.h"
#include "link/base/statements.h"

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

const QString Rule = u"----------------------------"_s;

// Rows are written to the staging table in batches of this size: large enough that the commit
// of a batch costs little, small enough that the rows held in memory stay few.
constexpr int StageBatch = 10000;

// The staging table of a master: a table of the main database, so that it can take the master's
// place by a rename.
QString stageOf(const catalogue::Download& master) {
    return u"dl_stage_"_s + master.table;
}

// DROP TABLE is refused while a read is under way on the connection. A read left open on QySelect
// is finished first, as the next statement on it would.
void finishReads(Database& db) {
    db.QySelect.finish();
}

// The request button waits for every master but the small meat tables.
bool holdsRequest(const catalogue::Download& master) {
    return master.counted || master.request.isEmpty();
}

} // namespace

void MasterDownload::log(const QString& line) {
    if (log_)
        log_(line);
}

void MasterDownload::show(const std::function<void(DownloadView&)>& action) {
    if (view_)
        action(*view_);
}

bool MasterDownload::HandleFrame(const Frame& frame) {
    for (const Master& master : catalogue::Downloads()) {
        if (frame.code == master.start)
            start(master, frame);
        else if (frame.code == master.row)
            row(master, frame);
        else if (frame.code == master.end)
            end(master);
        else
            continue;
        return true;
    }
    return false;
}

void MasterDownload::Expect(const QStringList& tables) {
    expected_.clear();
    for (const QString& table : tables)
        expected_ << &catalogue::DownloadOf(table);
}

void MasterDownload::ConnectionEnded() {
    if (!loading_ && expected_.isEmpty())
        return;
    abandon();
    QStringList missing;
    for (const Master* master : std::as_const(expected_))
        if (!master->title.isEmpty())
            missing << master->title;
    expected_.clear();
    emptyAnnounced_ = false;
    show([&](DownloadView& v) {
        v.showLine(u"PC 연결이 끊어져 수신이 중단되었습니다."_s);
        if (!missing.isEmpty())
            v.showLine(u"수신 안됨: %1"_s.arg(missing.join(u", "_s)));
        v.showLine(Rule);
        v.setRequestEnabled(true);
    });
}

void MasterDownload::abandon() {
    if (!loading_)
        return;
    expected_.removeAll(loading_);
    if (!loading_->title.isEmpty())
        show([&](DownloadView& v) {
            v.showLine(
                u"%1 >> 저장 안됨 (%2/%3)"_s.arg(loading_->title).arg(LoadCount).arg(LoadTotal));
        });
    log(u"%1 수신이 끝나기 전에 중단되었습니다 (%2/%3)."_s.arg(loading_->table)
            .arg(LoadCount)
            .arg(LoadTotal));
    loading_ = nullptr;
    resetStage();
}

// The staging table and its rows are only touched outside a screen's open transaction: ExecSql
// would commit that transaction, and StartTransaction would roll it back. Rows wait in memory
// meanwhile. The staging table is made as the schema makes the master's table, without its
// index; one that a crash left behind is dropped first.
bool MasterDownload::stageReady(const Master& master) {
    if (stageFailed_ || db_.inTransaction())
        return false;
    if (stageCreated_)
        return true;
    const catalogue::Table& table = catalogue::TableNamed(master.table);
    const QString stage = stageOf(master);
    finishReads(db_);
    Transaction create(db_);
    bool made = create.exec(u"drop table if exists "_s + stage) &&
                create.exec(sql::CreateTable(table, stage));
    for (const catalogue::Column& column : table.addedLater)
        made = made && create.exec(sql::AddColumn(stage, column));
    stageCreated_ = made && create.commit();
    if (stageCreated_) {
        stageTable_ = stage;
    } else {
        stageFailed_ = true;
        log(u"%1 수신 자료를 모아 둘 테이블을 만들 수 없습니다."_s.arg(master.table));
    }
    return stageCreated_;
}

// Under a screen's open transaction the table stays; the master's next download drops it before
// it makes its own.
void MasterDownload::dropStage() {
    if (stageCreated_ && !db_.inTransaction()) {
        finishReads(db_);
        db_.ExecSql(db_.QyInsert, u"drop table if exists "_s + stageTable_);
    }
    stageCreated_ = false;
}

void MasterDownload::resetStage() {
    staged_.clear();
    stored_ = 0;
    stageFailed_ = false;
    dropStage();
}

void MasterDownload::flushStage(const Master& master) {
    if (!stageReady(master) || staged_.isEmpty())
        return;
    Transaction batch(db_);
    BulkInsert insert(batch, stageOf(master), master.fields);
    if (!insert.isReady()) {
        stageFailed_ = true;
        staged_.clear();
        return;
    }
    const int count = int(master.fields.size());
    QList<QStringView> fields;
    fields.reserve(count);
    int written = 0;
    for (const QString& data : std::as_const(staged_)) {
        FrameFieldViews(data, count, fields);
        if (insert.insert(fields))
            ++written;
    }
    if (batch.commit())
        stored_ += written;
    else
        stageFailed_ = true;
    staged_.clear();
}

// The staging table takes the master's place in one transaction, and the master's key index is
// made on it as the schema makes it.
bool MasterDownload::swapStage(const Master& master) {
    finishReads(db_);
    const QString index = sql::CreateKeyIndex(catalogue::TableNamed(master.table));
    Transaction swap(db_);
    const bool swapped =
        swap.exec(u"drop table "_s + master.table) &&
        swap.exec(u"alter table %1 rename to %2"_s.arg(stageOf(master), master.table)) &&
        (index.isEmpty() || swap.exec(index)) && swap.commit();
    if (swapped)
        stageCreated_ = false; // it is the master now
    return swapped;
}

void MasterDownload::start(const Master& master, const Frame& frame) {
    abandon();
    int total = 0;
    if (master.counted) {
        bool ok = false;
        total = frame.data.trimmed().toInt(&ok);
        if (!ok || total < 0) {
            log(u"수신 시작 프레임의 건수를 읽을 수 없습니다: %1 [%2]"_s.arg(frame.code,
                                                                             frame.data));
            return;
        }
    }
    LoadName = master.title;
    LoadCount = 0;
    LoadTotal = total;
    emptyAnnounced_ = master.counted && total == 0;
    if (emptyAnnounced_) {
        // Nothing comes: the table keeps its rows.
        show([](DownloadView& v) { v.setRequestEnabled(true); });
        return;
    }
    loading_ = &master;
    resetStage();
    stageReady(master);
    if (holdsRequest(master))
        show([](DownloadView& v) { v.setRequestEnabled(false); });
    if (master.counted)
        show([&](DownloadView& v) {
            v.showStart(LoadName, LoadTotal);
            v.showLine(u"%1 >> total:%2"_s.arg(LoadName).arg(LoadTotal));
        });
}

void MasterDownload::row(const Master& master, const Frame& frame) {
    if (loading_ != &master)
        return; // rows of a master that was abandoned or never started
    staged_ << frame.data;
    ++LoadCount;
    if (staged_.size() >= StageBatch)
        flushStage(master);
    if (master.counted && LoadCount % 100 == 0)
        show([&](DownloadView& v) { v.showProgress(LoadCount); });
}

void MasterDownload::end(const Master& master) {
    expected_.removeAll(&master);
    if (emptyAnnounced_ && !loading_ && master.counted) {
        // Nothing was announced: the table keeps its rows, and the screen shows the master
        // ending as every other one does.
        emptyAnnounced_ = false;
        show([&](DownloadView& v) {
            v.showLine(u"%1 >> saving.."_s.arg(LoadName));
            v.showDone(master);
            v.showLine(u"%1 >> ok.."_s.arg(LoadName));
            v.showLine(Rule);
        });
        return;
    }
    if (loading_ != &master)
        return;
    const bool shown = !master.title.isEmpty();
    if (shown)
        show([&](DownloadView& v) {
            v.showProgress(LoadTotal);
            v.showLine(u"%1 >> saving.."_s.arg(LoadName));
        });

    flushStage(master);
    // A screen's transaction still open here is not ours to end: the master is not stored.
    const bool swapped = stageReady(master) && staged_.isEmpty() && swapStage(master);
    const int stored = stored_;
    const int received = LoadCount;
    loading_ = nullptr;
    resetStage();

    const bool complete =
        swapped && stored == received && (!master.counted || received == LoadTotal);
    if (holdsRequest(master))
        show([](DownloadView& v) { v.setRequestEnabled(true); });
    if (!shown)
        return;
    show([&](DownloadView& v) {
        if (complete) {
            v.showDone(master);
            v.showLine(u"%1 >> ok.."_s.arg(LoadName));
        } else if (!swapped) {
            v.showLine(u"%1 >> 저장 실패, 기존 자료 유지"_s.arg(LoadName));
        } else {
            v.showLine(u"%1 >> %2/%3 저장"_s.arg(LoadName).arg(stored).arg(LoadTotal));
            v.showLine(u"%1 >> 일부 자료 저장 실패"_s.arg(LoadName));
        }
        v.showLine(Rule);
    });
}

} // namespace mvpda
