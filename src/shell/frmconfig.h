#pragma once

#include "form.h"

#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class TFrmConfig;
}

namespace mvpda {

// The settings screen: shop, server address and terminal number, the work mode and the reset
// of the database. Opened from the main menu, which applies the work mode once it closes.
class TFrmConfig : public TForm {
    Q_OBJECT

public:
    explicit TFrmConfig(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmConfig() override;

protected:
    void FormShow() override;

private:
    void b_okClick();
    std::optional<QString> problemWithEntries() const;
    void b_new_dbClick();

    std::unique_ptr<Ui::TFrmConfig> ui;
};

} // namespace mvpda
