#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

namespace emutest {

using Json = nlohmann::ordered_json;
using Headers = QList<std::pair<QByteArray, QByteArray>>;

struct Reply
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    Headers headers;

    QByteArray header(const QByteArray &name) const;
    Json json() const; // discarded value when the body is no JSON
};

// A small blocking HTTP client for the tests: each call runs the event loop until its reply
// is finished (the emulator serves on the same loop).
class TestClient
{
public:
    explicit TestClient(QUrl base);

    void setBearer(const QByteArray &token) { bearer_ = token; }
    // Client-side timeout for each request; 0 leaves Qt's default.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    Reply get(const QByteArray &pathAndQuery, const Headers &headers = {});
    Reply send(const QByteArray &method, const QByteArray &pathAndQuery, const QByteArray &body,
               const Headers &headers = {});
    Reply sendJson(const QByteArray &method, const QByteArray &pathAndQuery, const Json &body);
    // POST /token with a form body.
    Reply postForm(const QByteArray &pathAndQuery, const QByteArray &form);

private:
    QUrl base_;
    QByteArray bearer_;
    int timeoutMs_ = 0;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

} // namespace emutest
