// The web-resource cache's files as a hostile disk hands them back: the
// records file (the input up to its first zero byte) and one cache file (the
// rest). Reading the records and checking the file, plain and enciphered,
// never crash; a file that passes its check has the recorded digest; what is
// saved enciphered checks out as the same bytes.
#include "QMXLibrary/Additions/NSDataQMXLibrary.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheFileStore.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheModel.h"
#include "tests/QMXMobileBank/Share/Model/test/QMXWebCacheModelTestApi.h"

#include <QByteArray>
#include <QMap>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const QString kName = QStringLiteral("B7ED2DAA0D52E673DA00BADB7D21405B38609A28EFE1DA66FB338FE868FC4428");
const QString kOther = QStringLiteral("99007AA744A81D0E4B5174E4C4CA945F");

class MemoryStore final : public QMXWebCacheFileStore {
public:
    QByteArray records;
    QMap<QString, QByteArray> files;
    QByteArray key = QByteArray(48, 'k');

    std::optional<QByteArray> readRecords() override { return records; }
    bool appendRecord(const QByteArray& line) override
    {
        records += records.isEmpty() ? line : "\n" + line;
        return true;
    }
    bool removeRecords() override
    {
        records.clear();
        return true;
    }
    std::optional<QByteArray> readFile(const QString& name) override
    {
        if (!files.contains(name))
            return std::nullopt;
        return files.value(name);
    }
    bool writeFile(const QString& name, const QByteArray& bytes) override
    {
        files.insert(name, bytes);
        return true;
    }
    bool removeFile(const QString& name) override { return files.remove(name) > 0; }
    QStringList fileNames() override { return files.keys(); }
    bool removeFolder() override
    {
        files.clear();
        return true;
    }
    std::optional<QByteArray> readKey() override { return key; }
    bool writeKey(const QByteArray& k) override
    {
        key = k;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\0');
    auto store = std::make_shared<MemoryStore>();
    store->records = cut < 0 ? input : input.left(cut);
    const QByteArray file = cut < 0 ? QByteArray() : input.mid(cut + 1);
    store->files.insert(kName, file);

    QMXWebCacheModel::Environment env;
    env.store = store;
    env.standardError = [](const QByteArray&) {};
    env.serverBase = [] { return QUrl(); };
    QMXWebCacheModel& model = QMXWebCacheModelTestApi::reset(env);
    const QString digest = model.cacheFileRecords().value(kName);
    for (bool crypt : {false, true}) {
        if (const auto plain = model.checkFile(kName, crypt); plain && NSDataQMXLibrary::md5Hash(*plain) != digest)
            std::abort();
    }
    if (!model.saveFile(kOther, file, true) || model.checkFile(kOther, true) != file)
        std::abort();
    QMXWebCacheModelTestApi::shutDown();
    return 0;
}
