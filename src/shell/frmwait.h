#pragma once

#include "form.h"

#include <memory>

namespace Ui {
class TFrmWait;
}

namespace mvpda {

// The wait notice of ShowWait. Created once at program start and reused.
class TFrmWait : public TForm {
    Q_OBJECT

public:
    explicit TFrmWait(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmWait() override;

    void SetText(const QString& text);

private:
    std::unique_ptr<Ui::TFrmWait> ui;
};

} // namespace mvpda
