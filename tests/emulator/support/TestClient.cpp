/*
 * Sends HTTP requests and waits for each in a local event loop, so a server living on the same
 * thread can answer meanwhile. The other request methods end in send, which adds the bearer token,
 * headers and timeout and copies the outcome into a plain Reply. HTTP errors and broken
 * connections are returned, not thrown.
 */
#include "TestClient.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QTimer>

namespace emutest {

TestClient::TestClient(QUrl base) : base_(std::move(base)), manager_(std::make_unique<QNetworkAccessManager>()) {}

QByteArray Reply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

Json Reply::json() const
{
    // With exceptions turned off, a bad body gives a discarded value.
    return Json::parse(body.toStdString(), nullptr, false);
}

Reply TestClient::get(const QByteArray &pathAndQuery, const Headers &headers)
{
    return send("GET", pathAndQuery, QByteArray(), headers);
}

Reply TestClient::send(const QByteArray &method, const QByteArray &pathAndQuery, const QByteArray &body,
                       const Headers &headers)
{
    QNetworkRequest request(QUrl(base_.toString() + QString::fromUtf8(pathAndQuery)));
    if (!bearer_.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer_);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // These come last so that a caller's header replaces the defaults above, as postForm does with
    // its content type.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (timeoutMs_ > 0)
        request.setTransferTimeout(timeoutMs_);

    QBuffer *payload = new QBuffer;
    payload->setData(body);
    QNetworkReply *reply = manager_->sendCustomRequest(request, method, payload);
    // The reply reads the buffer while sending, so the buffer is tied to it and deleted with it.
    payload->setParent(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    // Aborting also emits finished, so a request without an answer ends the loop after 20 seconds.
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(20000);
    if (!reply->isFinished())
        loop.exec();

    Reply result;
    // Without an HTTP response the attribute is empty and the status becomes 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    if (reply->isOpen())
        result.body = reply->readAll();
    for (const auto &pair : reply->rawHeaderPairs())
        result.headers.append({pair.first, pair.second});
    reply->deleteLater();
    return result;
}

Reply TestClient::sendJson(const QByteArray &method, const QByteArray &pathAndQuery, const Json &body)
{
    return send(method, pathAndQuery, QByteArray::fromStdString(body.dump()));
}

Reply TestClient::postForm(const QByteArray &pathAndQuery, const QByteArray &form)
{
    return send("POST", pathAndQuery, form,
                {{"Content-Type", "application/x-www-form-urlencoded;charset=UTF-8"}});
}

} // namespace emutest
