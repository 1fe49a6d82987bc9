#pragma once

#include <QString>

#include <functional>
#include <memory>

// The signing flow the API runs for SafeSign: PIN dialog, PIN check,
// signature on the key and its SignedData. The signing controller implements
// it and registers its maker at start-up.
class QWVSignFlow {
public:
    virtual ~QWVSignFlow() = default;
    // The API's result code; on 0 the Base64 SignedData in *signResult.
    virtual int QWVdoSign(const QString& message, QString* signResult) = 0;

    using Maker = std::function<std::unique_ptr<QWVSignFlow>()>;
    static void setMaker(Maker maker);
    // nullptr when no flow is registered.
    static std::unique_ptr<QWVSignFlow> make();
};
