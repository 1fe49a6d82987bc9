// The address book's vCard file is outside input (whatever another program
// exported): fuzzed bytes as the file's text; every card read keeps its
// numbers' identifiers in order.

#include "kit/services/VCardContactsSource.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto& contact : kit::services::VCardContactsSource::parse(text)) {
        for (std::size_t i = 0; i < contact.phones.size(); ++i)
            if (contact.phones[i].identifier != int(i))
                std::abort();
    }
    return 0;
}
