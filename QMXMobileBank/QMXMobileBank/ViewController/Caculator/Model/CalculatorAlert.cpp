#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"

#include "kit/core/AlertPresenter.h"

void CalculatorAlert::show(const QString& title, const QString& message)
{
    kit::core::AlertSpec spec;
    spec.title = title;
    spec.message = message;
    spec.cancelButton = QStringLiteral("确定");
    kit::core::AlertPresenter::shared().present(spec, nullptr);
}

void CalculatorAlert::show(const QString& message)
{
    show(QStringLiteral("提示"), message);
}
