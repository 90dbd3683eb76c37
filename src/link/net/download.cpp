#include "download.h"

#include "core/applog.h"
#include "core/database.h"
#include "link/base/codes.h"
#include "link/base/linkstate.h"

namespace mvpda {

struct MasterDownload::Master {
    const char* start;
    const char* row;
    const char* end;
    const char* table;
    const char* columns;
    int fieldCount;
    const char* displayName; // empty: not shown on the screen
    bool counted;            // the start frame carries the number of rows
    const char* marker;
    bool holdsRequest; // the request button waits for this one
};

namespace {

using namespace codes::from_pc;

const MasterDownload::Master Masters[] = {
    {ItemsStart, ItemRow, ItemsEnd, "mm_items",
     "item_cd, item_nm, unit_cd, volume, cost_pp, sale_pp, stock_cc, stock_wt, tax_fg, jung_wt, "
     "per_g_fg, big_cd, yuk_cd, part_cd, sex_cd, grd_cd, ident_fg, ident_no, profit_rto",
     19, "상품마스타", true, "o_mm_item", true},
    {IdMasterStart, IdMasterRow, IdMasterEnd, "ds_id_mst",
     "id_no, big_cd, yuk_cd, sex_cd, grd_cd, gagong_nm, dochuk_nm, dochuk_dt, birth_dt, sayuk_nm1",
     10, "개체마스타", true, "o_id_mst", true},
    {MeatKindsStart, MeatKindRow, MeatKindsEnd, "ds_big", "big_cd, big_nm", 2, "", false, "",
     false},
    {MeatSubKindsStart, MeatSubKindRow, MeatSubKindsEnd, "ds_yuk", "big_cd, yuk_cd, yuk_nm", 3, "",
     false, "", false},
    {SexesStart, SexRow, SexesEnd, "ds_sex", "sex_cd, sex_nm", 2, "", false, "", false},
    {PartsStart, PartRow, PartsEnd, "ds_part", "big_cd, yuk_cd, part_cd, part_nm", 4, "표준부위",
     true, "o_part_cd", true},
    {VendorsStart, VendorRow, VendorsEnd, "mm_com",
     "com_cd, com_nm, biz_no, biz_tel, ceo_nm, ceo_tel", 6, "거래처 마스타", true, "o_mm_com",
     true},
    {MembersStart, MemberRow, MembersEnd, "mm_cust",
     "cust_cd, cust_nm, point_rto, sale_pt, back_pt, give_pt, rent_amt, input_amt, biz_no, "
     "ceo_nm, ceo_tel, cust_tel, visit_dt",
     13, "회원마스타", true, "o_mm_cust", true},
    {CustPricesStart, CustPriceRow, CustPricesEnd, "CUST_PRICE",
     "col01, col02, col03, col04, col05, col06, col07, col08, col09, col10", 10, "", false, "",
     true},
};

const QString Rule = QStringLiteral("----------------------------");

// Rows are written to the staging table in batches of this size: large enough that a
// transaction per batch costs little, small enough that the rows held in memory stay few.
constexpr int StageBatch = 1000;

MasterDownload* current = nullptr;

QString placeholders(int count) {
    QString marks = QStringLiteral("?");
    for (int i = 1; i < count; ++i)
        marks += QStringLiteral(", ?");
    return marks;
}

} // namespace

MasterDownload& Download() {
    Q_ASSERT(current);
    return *current;
}

void SetDownload(MasterDownload* download) {
    current = download;
}

QStringList FrameFields(const QString& data, int count) {
    QStringList fields = data.split(QLatin1Char(EOT));
    if (fields.size() > count)
        fields.erase(fields.begin() + count, fields.end());
    while (fields.size() < count)
        fields << QString();
    return fields;
}

void MasterDownload::show(const std::function<void(DownloadView&)>& action) {
    if (view_ && DownloadScreenOpen)
        action(*view_);
}

bool MasterDownload::HandleFrame(const Frame& frame) {
    for (const Master& master : Masters) {
        if (frame.code == QLatin1String(master.start))
            start(master, frame);
        else if (frame.code == QLatin1String(master.row))
            row(master, frame);
        else if (frame.code == QLatin1String(master.end))
            end(master);
        else
            continue;
        return true;
    }
    return false;
}

void MasterDownload::abandon() {
    if (!loading_)
        return;
    if (*loading_->displayName)
        show([&](DownloadView& v) {
            v.showLine(QStringLiteral("%1 >> 저장 안됨 (%2/%3)")
                           .arg(QString::fromUtf8(loading_->displayName))
                           .arg(LoadCount)
                           .arg(LoadTotal));
        });
    WriteLog(QStringLiteral("%1 수신이 끝나기 전에 중단되었습니다 (%2/%3).")
                 .arg(QLatin1String(loading_->table))
                 .arg(LoadCount)
                 .arg(LoadTotal));
    loading_ = nullptr;
    resetStage();
}

// The staging table and its rows are only touched outside a screen's open transaction: ExecSql
// would commit that transaction, and StartTransaction would roll it back. Rows wait in memory
// meanwhile.
bool MasterDownload::stageReady(const Master& master) {
    if (stageFailed_ || db_.inTransaction())
        return false;
    if (stageCreated_)
        return true;
    dropStage();
    stageCreated_ = db_.ExecSql(
        db_.QyInsert, QStringLiteral("create temp table dl_stage as select %1 from "
                                     "main.%2 where 0")
                          .arg(QLatin1String(master.columns), QLatin1String(master.table)));
    if (!stageCreated_) {
        stageFailed_ = true;
        WriteLog(QStringLiteral("%1 수신 자료를 모아 둘 임시 테이블을 만들 수 없습니다.")
                     .arg(QLatin1String(master.table)));
    }
    return stageCreated_;
}

void MasterDownload::dropStage() {
    if (db_.inTransaction())
        return; // the next download drops it before it creates its own
    db_.ExecSql(db_.QyInsert, QStringLiteral("drop table if exists temp.dl_stage"));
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
    const QString insert = QStringLiteral("insert into temp.dl_stage (%1) values (%2)")
                               .arg(QLatin1String(master.columns), placeholders(master.fieldCount));
    if (!db_.StartTransaction()) {
        stageFailed_ = true;
        return;
    }
    int written = 0;
    for (const QString& data : std::as_const(staged_)) {
        const QStringList fields = FrameFields(data, master.fieldCount);
        if (db_.ExecSqlNoCommit(db_.QyInsert, insert, QVariantList(fields.cbegin(), fields.cend())))
            ++written;
    }
    if (db_.CommitTransaction())
        stored_ += written;
    else
        stageFailed_ = true;
    staged_.clear();
}

void MasterDownload::start(const Master& master, const Frame& frame) {
    abandon();
    int total = 0;
    if (master.counted) {
        bool ok = false;
        total = frame.data.trimmed().toInt(&ok);
        if (!ok || total < 0) {
            WriteLog(QStringLiteral("수신 시작 프레임의 건수를 읽을 수 없습니다: %1 [%2]")
                         .arg(frame.code, frame.data));
            return;
        }
    }
    LoadName = QString::fromUtf8(master.displayName);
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
    if (master.holdsRequest)
        show([](DownloadView& v) { v.setRequestEnabled(false); });
    if (master.counted)
        show([&](DownloadView& v) {
            v.showStart(LoadName, LoadTotal);
            v.showLine(QStringLiteral("%1 >> total:%2").arg(LoadName).arg(LoadTotal));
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
    if (emptyAnnounced_ && !loading_ && master.counted) {
        emptyAnnounced_ = false;
        show([&](DownloadView& v) {
            v.showLine(QStringLiteral("%1 >> ok..").arg(LoadName));
            v.showDone(QString::fromUtf8(master.marker));
        });
        return;
    }
    if (loading_ != &master)
        return;
    const bool shown = *master.displayName;
    if (shown)
        show([&](DownloadView& v) {
            v.showProgress(LoadTotal);
            v.showLine(QStringLiteral("%1 >> saving..").arg(LoadName));
        });

    flushStage(master);
    // A screen's transaction still open here is not ours to end: the master is not stored.
    bool swapped = false;
    if (stageReady(master) && staged_.isEmpty() && db_.StartTransaction()) {
        swapped =
            db_.ExecSqlNoCommit(db_.QyInsert,
                                QStringLiteral("delete from ") + QLatin1String(master.table)) &&
            db_.ExecSqlNoCommit(
                db_.QyInsert, QStringLiteral("insert into %1 (%2) select %2 from "
                                             "temp.dl_stage")
                                  .arg(QLatin1String(master.table), QLatin1String(master.columns)));
        if (swapped)
            swapped = db_.CommitTransaction();
        else
            db_.RollbackTransaction();
    }
    const int stored = stored_;
    const int received = LoadCount;
    loading_ = nullptr;
    resetStage();

    const bool complete =
        swapped && stored == received && (!master.counted || received == LoadTotal);
    if (master.holdsRequest)
        show([](DownloadView& v) { v.setRequestEnabled(true); });
    if (!shown)
        return;
    show([&](DownloadView& v) {
        if (complete) {
            v.showDone(QString::fromUtf8(master.marker));
            v.showLine(QStringLiteral("%1 >> ok..").arg(LoadName));
        } else if (!swapped) {
            v.showLine(QStringLiteral("%1 >> 저장 실패, 기존 자료 유지").arg(LoadName));
        } else {
            v.showLine(QStringLiteral("%1 >> %2/%3 저장").arg(LoadName).arg(stored).arg(LoadTotal));
            v.showLine(QStringLiteral("%1 >> 일부 자료 저장 실패").arg(LoadName));
        }
        v.showLine(Rule);
    });
}

} // namespace mvpda
