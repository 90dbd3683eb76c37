/*
 * Settings screen. FormShow fills the edits from the stored settings; b_okClick checks them with
 * problemWithEntries, writes each value with WriteSetting, reloads the settings and closes. The
 * on-screen digit buttons hand the key held in their Tag to PressKey, and each label button
 * focuses its edit. b_new_dbClick asks before resetting the database and reports whether the reset
 * worked.
 */
#include "frmconfig.h"

#include "ui_frmconfig.h"

#include "caretatend.h"
#include "core/text.h"
#include "dialogs.h"
#include "forms.h"
#include "keys.h"
#include "terminal/terminal.h"

#include <QKeyEvent>

#include <utility>

namespace mvpda {

TFrmConfig::TFrmConfig(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmConfig>()) {
    ui->setupUi(this);
    CloseOnEscape();
    for (QToolButton* key : {ui->b_0, ui->b_1, ui->b_2, ui->b_3, ui->b_4, ui->b_5, ui->b_6, ui->b_7,
                             ui->b_8, ui->b_9, ui->b_dot, ui->b_bs})
        connect(key, &QToolButton::clicked, this, [key] { PressKey(TagOf(key)); });
    const std::pair<QToolButton*, QLineEdit*> fields[] = {{ui->b_shop_cd, ui->e_shop_cd},
                                                          {ui->b_ip, ui->e_ip},
                                                          {ui->b_port, ui->e_port},
                                                          {ui->b_pos_no, ui->e_pos_no}};
    for (const auto& [label, edit] : fields) {
        // A plain copy is captured because C++17 lambdas cannot capture structured bindings.
        QLineEdit* const field = edit;
        // A tap on the label is the easy way to reach its edit on the small screen.
        connect(label, &QToolButton::clicked, field, [field] { field->setFocus(); });
        MoveCaretToEndOnEnter(field);
    }
    connect(ui->b_ok, &QToolButton::clicked, this, &TFrmConfig::b_okClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmConfig::reject);
    connect(ui->b_new_db, &QToolButton::clicked, this, &TFrmConfig::b_new_dbClick);
}

TFrmConfig::~TFrmConfig() = default;

void TFrmConfig::FormShow() {
    const SettingsRecord& stored = settings();
    ui->e_shop_cd->setText(stored.shop_cd);
    ui->e_ip->setText(stored.srv_ip);
    ui->e_port->setText(stored.srv_port);
    ui->e_pos_no->setText(stored.pos_no);
    ui->CheckBox1->setChecked(stored.ex_bar_fg);
    (stored.mart_fg ? ui->RadioButton1 : ui->RadioButton2)->setChecked(true);
    ui->e_shop_cd->setFocus();
}

namespace {

constexpr int HighestPort = 65535;

bool isPort(const QString& text) {
    bool whole = false;
    // The ok flag is false for an empty text, "80a" or "80.5"; trimming lets " 8080 " pass. "0"
    // and "65536" parse but fail the range.
    const int port = text.trimmed().toInt(&whole);
    return whole && port >= 1 && port <= HighestPort;
}

} // namespace

// A setting without which the terminal cannot reach its PC or name its uploads is refused, with
// the field named, before anything is stored.
std::optional<QString> TFrmConfig::problemWithEntries() const {
    const std::pair<QLineEdit*, QString> required[] = {
        {ui->e_shop_cd, QStringLiteral("점포코드를 입력하세요.")},
        {ui->e_ip, QStringLiteral("서버 IP를 입력하세요.")},
        {ui->e_pos_no, QStringLiteral("PDA 번호를 입력하세요.")}};
    // Fields are checked in this order and only the first empty one is reported; a field of spaces
    // counts as empty. The port comes last.
    for (const auto& [edit, message] : required)
        if (edit->text().trimmed().isEmpty())
            return message;
    if (!isPort(ui->e_port->text()))
        return QStringLiteral("서버 포트는 1에서 65535 사이의\r\n\r\n숫자로 입력하세요.");
    return std::nullopt;
}

void TFrmConfig::b_okClick() {
    if (const std::optional<QString> problem = problemWithEntries()) {
        ShowMsg(*problem, false);
        return;
    }
    // The texts go in as typed, without the trimming the checks used.
    const std::pair<const char*, QString> values[] = {
        {"shop_cd", ui->e_shop_cd->text()},
        {"srv_ip", ui->e_ip->text()},
        {"srv_port", ui->e_port->text()},
        {"pos_no", ui->e_pos_no->text()},
        {"mart_fg", BoolToFlag(ui->RadioButton1->isChecked())},
        {"ex_bar_fg", BoolToFlag(ui->CheckBox1->isChecked())},
    };
    for (const auto& [key, value] : values) {
        // A failed write stops at that key; the keys before it are already written, and the
        // settings are not reloaded until every write succeeds.
        if (!terminal().WriteSetting(QLatin1String(key), value)) {
            // The screen stays open with the entries, so the operator can try again.
            ShowMsg(QStringLiteral("설정을 저장할 수 없습니다."), false);
            return;
        }
    }
    // Reloading after all writes makes settings() return the new values for the main menu and
    // every later screen.
    terminal().LoadSettings();
    accept();
}

void TFrmConfig::b_new_dbClick() {
    // A cancelled question leaves the database untouched.
    if (!ShowMsg(QStringLiteral("모든 DB를 초기화 합니까?\r\n\r\n저장된 모든 DB는 삭제되며\r\n\r\n"
                                "새롭게 DB가 생성됩니다."),
                 true))
        return;
    // ResetDatabase's result alone decides which of the two messages is shown.
    if (terminal().ResetDatabase())
        ShowMsg(QStringLiteral("DB를 초기화하였습니다."), false);
    else
        ShowMsg(QStringLiteral("DB 파일을 옮길 수 없어\r\n\r\n초기화하지 못했습니다."), false);
}

} // namespace mvpda
