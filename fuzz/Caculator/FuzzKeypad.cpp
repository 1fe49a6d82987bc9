// Key presses and pasted texts in any order on every kind of field: no
// crash, no undefined behaviour, and the field keeps its display form.
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/KeyBoardEditing.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto kind = static_cast<KeyBoardEditing::FieldKind>(data[0] % 3);
    QString text;
    std::size_t i = 1;
    while (i < size) {
        const uint8_t op = data[i++];
        if (op < 0xF0) {
            text = KeyBoardEditing::doButton(text, op % 14, kind).text;
        } else {
            // A paste: the next bytes up to 0xFF are its text.
            QByteArray pasted;
            while (i < size && data[i] != 0xFF && pasted.size() < 32)
                pasted.append(static_cast<char>(data[i++]));
            const qsizetype at = text.isEmpty() ? 0 : (op & 0x0F) % (text.size() + 1);
            const auto edit = KeyBoardEditing::shouldChangeCharacters(text, at, op >> 6, QString::fromLatin1(pasted));
            if (edit.alertMessage.isEmpty())
                text = edit.text;
            else
                check(edit.text == text);
        }
        // Regrouping what the keypad shows changes nothing but separators.
        const QString regrouped = CalculatorUtil::addPoint(text);
        check(CalculatorUtil::addPoint(regrouped) == regrouped);
        check(text.size() < 64);
    }
    const double v = text.toDouble();
    (void)CalculatorUtil::result(v);
    (void)CalculatorUtil::roundTheNumber(v);
    (void)CalculatorUtil::limitInput(text);
    return 0;
}
