/*
 * Reads contacts out of vCard text. The file is checked for kind and size and read in one go,
 * folded lines are joined, and a single loop then fills the contact that is open between BEGIN and
 * END. The parser keeps no state between calls, so it also works on text that never was a file.
 */
#include "kit/services/VCardContactsSource.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace kit::services {

namespace {
// Splits a structured value at unescaped ';' and undoes the text escapes.
QStringList components(const QString& value)
{
    // Starts with one empty part, so last() is valid from the first character and an empty value
    // gives one empty component.
    QStringList parts{QString()};
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // An escape consumes the next character as well, so an escaped ';' does not split:
        // `A\;B;C` gives "A;B" and "C". A lone backslash at the very end is kept as text.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            parts.last() += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else if (c == u';') {
            parts << QString();
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

// Continuation lines (starting with a blank or a tab) join the line before.
QStringList unfolded(const QByteArray& text)
{
    QStringList lines;
    for (QString line : QString::fromUtf8(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Drops just the one fold character; further blanks belong to the text. A blank-led first
        // line has nothing to join and stands alone.
        if ((line.startsWith(u' ') || line.startsWith(u'\t')) && !lines.isEmpty())
            lines.last() += line.mid(1);
        else
            lines << line;
    }
    return lines;
}
}  // namespace

std::vector<ContactsSource::Contact> VCardContactsSource::contacts() const
{
    const QFileInfo info(path_);
    if (!info.isFile() || info.size() > kMaxBytes)
        return {};
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.read(kMaxBytes));
}

std::vector<ContactsSource::Contact> VCardContactsSource::parse(const QByteArray& text)
{
    std::vector<Contact> all;
    std::optional<Contact> card;
    for (const QString& line : unfolded(text)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        QStringList params = line.left(colon).split(u';');
        QString name = params.takeFirst().toUpper();
        if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
            name = name.mid(dot + 1);  // "item1.TEL"
        const QString value = line.mid(colon + 1);
        if (name == u"BEGIN" && value.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            // A BEGIN inside an open card discards what that card had gathered; a card with no END
            // is not returned.
            card.emplace();
        } else if (!card) {
            continue;
        } else if (name == u"END") {
            all.push_back(std::move(*card));
            // After the move the optional still holds a contact, so without this reset lines
            // between cards would be accepted into it.
            card.reset();
        } else if (name == u"N") {
            const QStringList parts = components(value);
            // value() gives an empty string for a missing component, so "N:Doe" sets just the last
            // name.
            card->lastName = parts.value(0);
            card->firstName = parts.value(1);
        } else if (name == u"TEL") {
            Phone phone;
            // The position within this card (0, 1, ...), so it is unique per card but not across
            // contacts.
            phone.identifier = int(card->phones.size());
            for (const QString& param : params) {
                const QString p = param.toUpper();
                // `TEL;TYPE=home;VOICE` gives the label "HOME,VOICE".
                phone.label += (phone.label.isEmpty() ? QString() : QStringLiteral(",")) +
                               (p.startsWith(u"TYPE=") ? p.mid(5) : p);
            }
            phone.value = value.startsWith(u"tel:", Qt::CaseInsensitive) ? value.mid(4) : value;
            card->phones.push_back(std::move(phone));
        }
    }
    return all;
}

}  // namespace kit::services
