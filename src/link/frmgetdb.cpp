/*
 * The screen for requesting master data from the PC. b_okClick turns the checked boxes into a
 * table list, gives it to the terminal's download through Expect, and sends one request frame per
 * table. The constructor makes the screen the download's DownloadView, so the show* and
 * setRequestEnabled methods are driven by the download as frames arrive. FormClose, which the
 * destructor also calls, detaches the screen again. The check-box choices are saved as settings on
 * both request and close.
 */
#include "frmgetdb.h"

#include "ui_frmgetdb.h"

#include "core/text.h"
#include "link/base/catalogue.h"
#include "terminal/terminal.h"

#include <QDateTime>
#include <QKeyEvent>

namespace mvpda {

namespace {

// The done marker of each master the screen shows.
const std::pair<const char*, const char*> Markers[] = {{"mm_items", "o_mm_item"},
                                                       {"ds_id_mst", "o_id_mst"},
                                                       {"ds_part", "o_part_cd"},
                                                       {"mm_com", "o_mm_com"},
                                                       {"mm_cust", "o_mm_cust"}};

} // namespace

TFrmGetDb::TFrmGetDb(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmGetDb>()) {
    ui->setupUi(this);
    // Each marker is hidden again by FormShow and b_okClick, and showDone shows it when its master
    // finishes.
    for (const auto& [table, name] : Markers)
        marker(QLatin1String(name))->setProperty("text", QStringLiteral("ok..."));
    ui->ProgressBar1->setValue(0);
    terminal.download().setView(this);
    connect(ui->b_ok, &QToolButton::clicked, this, &TFrmGetDb::b_okClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmGetDb::b_closeClick);
}

// Detaching here means the download never keeps a pointer to a destroyed screen.
TFrmGetDb::~TFrmGetDb() {
    FormClose();
}

QWidget* TFrmGetDb::marker(const QString& name) const {
    return findChild<QWidget*>(name);
}

void TFrmGetDb::FormShow() {
    const SettingsRecord& stored = settings();
    ui->b_get_dt->setText(QStringLiteral("최종수신:") + stored.db_get_dt);
    ui->Memo1->clear();
    ui->b_ok->setEnabled(true);
    for (const auto& [table, name] : Markers)
        marker(QLatin1String(name))->hide();
    ui->e_mm_item->setChecked(stored.get_mm_item);
    ui->e_id_mst->setChecked(stored.get_id_msg);
    ui->e_mm_com->setChecked(stored.get_mm_com);
    ui->e_mm_cust->setChecked(stored.get_mm_cust);
    ui->e_part_cd->setChecked(stored.get_part_cd);
}

void TFrmGetDb::FormClose() {
    terminal().download().setView(nullptr);
}

void TFrmGetDb::saveChoices() {
    Terminal& t = terminal();
    t.WriteSetting(QStringLiteral("get_mm_item"), BoolToFlag(ui->e_mm_item->isChecked()));
    t.WriteSetting(QStringLiteral("get_id_msg"), BoolToFlag(ui->e_id_mst->isChecked()));
    t.WriteSetting(QStringLiteral("get_mm_com"), BoolToFlag(ui->e_mm_com->isChecked()));
    t.WriteSetting(QStringLiteral("get_mm_cust"), BoolToFlag(ui->e_mm_cust->isChecked()));
    t.WriteSetting(QStringLiteral("get_part_cd"), BoolToFlag(ui->e_part_cd->isChecked()));
}

void TFrmGetDb::b_okClick() {
    PcLink& pc = link();
    if (!pc.CheckServer()) {
        ui->Memo1->clear();
        showLine(QStringLiteral("서버연결이 되지 않았음"));
        return;
    }
    ui->Memo1->clear();
    for (const auto& [table, name] : Markers)
        marker(QLatin1String(name))->hide();

    QStringList tables;
    // In mart mode, the id master, part codes and customers are not requested even when their
    // boxes are checked. Items and the com master follow their boxes in either mode.
    const bool meat = !settings().mart_fg;
    if (ui->e_mm_item->isChecked())
        tables << QStringLiteral("mm_items");
    if (meat && ui->e_id_mst->isChecked())
        tables << QStringLiteral("ds_id_mst") << QStringLiteral("ds_big")
               << QStringLiteral("ds_yuk") << QStringLiteral("ds_sex");
    if (meat && ui->e_part_cd->isChecked())
        tables << QStringLiteral("ds_part");
    if (ui->e_mm_com->isChecked())
        tables << QStringLiteral("mm_com");
    if (meat && ui->e_mm_cust->isChecked())
        tables << QStringLiteral("mm_cust");
    // With nothing chosen the button stays enabled, but Expect still runs with an empty list,
    // which clears what the download was waiting for.
    if (tables.isEmpty())
        showLine(QStringLiteral("수신할 자료를 선택하세요."));
    else
        ui->b_ok->setEnabled(false);
    // The expected list is set before any request goes out, so that a dropped connection can
    // report each master that did not arrive.
    terminal().download().Expect(tables);
    for (const QString& table : std::as_const(tables)) {
        const QString code = catalogue::DownloadOf(table).request;
        // The request code is sent both as the frame code and as its data.
        pc.SendFrame(code, code);
    }

    saveChoices();
    // The time stamped is the time of the request, not of completion. LoadSettings reloads the
    // settings so that settings().db_get_dt shows the new value.
    terminal().WriteSetting(QStringLiteral("db_get_dt"), QDateTime::currentDateTime().toString(
                                                             QStringLiteral("yyyy-MM-dd hh:mm")));
    terminal().LoadSettings();
    ui->b_get_dt->setText(QStringLiteral("최종수신:") + settings().db_get_dt);
}

void TFrmGetDb::b_closeClick() {
    saveChoices();
    terminal().LoadSettings();
    close();
}

// Only Return and Enter are handled here; they close the screen. Any other key returns false and
// gets its normal handling.
bool TFrmGetDb::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    close();
    return true;
}

void TFrmGetDb::setRequestEnabled(bool enabled) {
    ui->b_ok->setEnabled(enabled);
}

// The title is ignored. The bar restarts at zero with its maximum set to the master's row total.
void TFrmGetDb::showStart(const QString&, int total) {
    ui->ProgressBar1->setMaximum(total);
    ui->ProgressBar1->setValue(0);
}

void TFrmGetDb::showProgress(int count) {
    ui->ProgressBar1->setValue(count);
}

void TFrmGetDb::showLine(const QString& line) {
    ui->Memo1->appendPlainText(line);
}

// Tables without a marker, such as ds_big, show nothing here.
void TFrmGetDb::showDone(const catalogue::Download& master) {
    for (const auto& [table, name] : Markers)
        if (master.table == QLatin1String(table))
            marker(QLatin1String(name))->show();
}

} // namespace mvpda
