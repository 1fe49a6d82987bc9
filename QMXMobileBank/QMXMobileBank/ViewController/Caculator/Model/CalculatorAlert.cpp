/*
 * Fills an alert with a title, a message and one button for the shared presenter; the one-argument
 * form goes through the other.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"

#include "kit/core/AlertPresenter.h"

void CalculatorAlert::show(const QString& title, const QString& message)
{
    kit::core::AlertSpec alert;
    alert.title = title;
    alert.message = message;
    alert.cancelButton = QStringLiteral("确定");
    kit::core::AlertPresenter::shared().present(alert, nullptr);
}

void CalculatorAlert::show(const QString& message)
{
    show(QStringLiteral("提示"), message);
}
