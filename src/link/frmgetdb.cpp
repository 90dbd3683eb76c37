#include "frmgetdb.h"

#include "ui_frmgetdb.h"

#include "core/settings.h"
#include "core/text.h"
#include "shell/loadsettings.h"
#include "link/base/codes.h"
#include "link/base/linkstate.h"
#include "link/net/pclink.h"

#include <QDateTime>
#include <QKeyEvent>

namespace mvpda {

namespace {
const char* const Markers[] = {"o_mm_item", "o_id_mst", "o_part_cd", "o_mm_com", "o_mm_cust"};
}

TFrmGetDb::TFrmGetDb(QWidget* parent) : TForm(parent), ui(std::make_unique<Ui::TFrmGetDb>()) {
    ui->setupUi(this);
    for (const char* name : Markers)
        marker(QLatin1String(name))->setProperty("text", QStringLiteral("ok..."));
    ui->ProgressBar1->setValue(0);
    DownloadScreenOpen = true;
    Download().setView(this);
    connect(ui->b_ok, &QToolButton::clicked, this, &TFrmGetDb::b_okClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmGetDb::b_closeClick);
}

TFrmGetDb::~TFrmGetDb() {
    FormClose();
}

QWidget* TFrmGetDb::marker(const QString& name) const {
    return findChild<QWidget*>(name);
}

void TFrmGetDb::FormShow() {
    ui->b_get_dt->setText(QStringLiteral("최종수신:") + Settings.db_get_dt);
    ui->Memo1->clear();
    ui->b_ok->setEnabled(true);
    for (const char* name : Markers)
        marker(QLatin1String(name))->hide();
    ui->e_mm_item->setChecked(Settings.get_mm_item);
    ui->e_id_mst->setChecked(Settings.get_id_msg);
    ui->e_mm_com->setChecked(Settings.get_mm_com);
    ui->e_mm_cust->setChecked(Settings.get_mm_cust);
    ui->e_part_cd->setChecked(Settings.get_part_cd);
}

void TFrmGetDb::FormClose() {
    DownloadScreenOpen = false;
    Download().setView(nullptr);
}

void TFrmGetDb::saveChoices() {
    WriteSetting(QStringLiteral("get_mm_item"), BoolToFlag(ui->e_mm_item->isChecked()));
    WriteSetting(QStringLiteral("get_id_msg"), BoolToFlag(ui->e_id_mst->isChecked()));
    WriteSetting(QStringLiteral("get_mm_com"), BoolToFlag(ui->e_mm_com->isChecked()));
    WriteSetting(QStringLiteral("get_mm_cust"), BoolToFlag(ui->e_mm_cust->isChecked()));
    WriteSetting(QStringLiteral("get_part_cd"), BoolToFlag(ui->e_part_cd->isChecked()));
}

void TFrmGetDb::b_okClick() {
    PcLink& link = Link();
    if (!link.CheckServer())
        return;
    ui->Memo1->clear();
    for (const char* name : Markers)
        marker(QLatin1String(name))->hide();
    ui->b_ok->setEnabled(false);

    using namespace codes::to_pc;
    const auto request = [&](const char* code) {
        link.SendFrame(QLatin1String(code), QLatin1String(code));
    };
    if (ui->e_mm_item->isChecked())
        request(DownloadItems);
    if (!Settings.mart_fg && ui->e_id_mst->isChecked())
        for (const char* code :
             {DownloadIdMaster, DownloadMeatKinds, DownloadMeatSubKinds, DownloadSexes})
            request(code);
    if (!Settings.mart_fg && ui->e_part_cd->isChecked())
        request(DownloadParts);
    if (ui->e_mm_com->isChecked())
        request(DownloadVendors);
    if (!Settings.mart_fg && ui->e_mm_cust->isChecked())
        request(DownloadMembers);

    saveChoices();
    WriteSetting(QStringLiteral("db_get_dt"),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    LoadSettings();
}

void TFrmGetDb::b_closeClick() {
    saveChoices();
    LoadSettings();
    close();
}

bool TFrmGetDb::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    close();
    return true;
}

void TFrmGetDb::setRequestEnabled(bool enabled) {
    ui->b_ok->setEnabled(enabled);
}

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

void TFrmGetDb::showDone(const QString& name) {
    if (QWidget* done = marker(name))
        done->show();
}

} // namespace mvpda
