#include "frmcalander.h"

#include "ui_frmcalander.h"

#include "core/sharedstate.h"

#include <QKeyEvent>
#include <QTextCharFormat>

#include <algorithm>

namespace mvpda {

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
}

TFrmCalander::TFrmCalander(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmCalander>()) {
    ui->setupUi(this);
    CloseOnEscape();
    ui->Calendar1->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    ui->Calendar1->setFirstDayOfWeek(Qt::Sunday);
    QTextCharFormat saturday = ui->Calendar1->weekdayTextFormat(Qt::Saturday);
    saturday.setForeground(Qt::blue); // Korean calendars mark Saturdays blue, Sundays red
    ui->Calendar1->setWeekdayTextFormat(Qt::Saturday, saturday);
    const QDate today = QDate::fromString(shared().Today, DateFormat);
    ui->Calendar1->setSelectedDate(today.isValid() ? today : QDate::currentDate());
    connect(ui->Calendar1, &QCalendarWidget::currentPageChanged, this,
            &TFrmCalander::Calendar1PageChanged);
    connect(ui->b_today, &QToolButton::clicked, this, &TFrmCalander::b_todayClick);
    connect(ui->b_ok, &QToolButton::clicked, this, &TFrmCalander::b_okClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmCalander::reject);
}

TFrmCalander::~TFrmCalander() = default;

void TFrmCalander::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    ui->Calendar1->setFocus();
}

// Turning the page takes the selection along (the same day, or the month's last), so that the
// date confirmed is always the one marked on the page shown.
void TFrmCalander::Calendar1PageChanged(int year, int month) {
    const QDate selected = ui->Calendar1->selectedDate();
    if (selected.year() == year && selected.month() == month)
        return;
    const QDate first(year, month, 1);
    ui->Calendar1->setSelectedDate(
        first.addDays(std::min(selected.day(), first.daysInMonth()) - 1));
}

void TFrmCalander::b_todayClick() {
    ui->Calendar1->setSelectedDate(QDate::currentDate());
}

void TFrmCalander::b_okClick() {
    // Format patterns ignore the regional settings: always ASCII digits and dashes.
    SharedState& state = shared();
    state.PickedDate = ui->Calendar1->selectedDate().toString(DateFormat);
    state.Today = state.PickedDate;
    state.DialogConfirmed = true;
    accept();
}

void TFrmCalander::reject() {
    shared().DialogConfirmed = false;
    TForm::reject();
}

} // namespace mvpda
