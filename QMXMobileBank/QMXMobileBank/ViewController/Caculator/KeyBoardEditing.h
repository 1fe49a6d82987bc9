#pragma once

#include <QString>

// The calculators' keypad rules as a pure function of the field's text, the
// key and the kind of field: amounts keep "," separators, at most ten
// integer characters and four decimals; rate fields at most six characters
// before the point. The keypad view applies the answer to its field and
// tells its delegate when `notify` is set.
class KeyBoardEditing {
public:
    enum class FieldKind {
        Plain,
        Rate,          // tags 1000 ... 1007
        DecimalCount,  // tag -10: decimals cut by the value's size
    };
    static FieldKind kindForTag(int tag);

    struct Edit {
        QString text;          // the field's text afterwards
        bool notify = false;   // keyBoardDidChanged goes to the delegate
        QString alertMessage;  // set: alert "提示" with this message; the text is unchanged
    };

    // Keys 0-9 are digits, 10 the point, 11 delete.
    static Edit doButton(const QString& text, int key, FieldKind kind);
    // Text reaching the field by other means (paste): the range is in the
    // field's displayed text.
    static Edit shouldChangeCharacters(const QString& text, qsizetype location, qsizetype length,
                                       const QString& replacement);
    // Presents the edit's alert, when it has one.
    static void showAlert(const Edit& edit);
};
