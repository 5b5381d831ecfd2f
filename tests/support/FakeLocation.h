#pragma once

#include "platform/Location.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kawero::test {

// The device's location service as a test sets it: the switch, the permission and its prompt,
// and position requests that the test answers (or that are answered at once with fix).
class FakeLocation final : public Location {
public:
    bool enabled = true;
    bool enabledOnRequest = true;
    Permission status = Permission::Granted;
    Permission answerToPrompt = Permission::Granted;
    std::optional<GeoFix> fix; // set: every request gets it at once
    int serviceRequests = 0;
    int permissionRequests = 0;
    int positionRequests = 0;

    ~FakeLocation() override { fail(QStringLiteral("the location service went away")); }

    QCoro::Task<bool> serviceEnabled() override { co_return enabled; }
    QCoro::Task<bool> requestService() override
    {
        ++serviceRequests;
        enabled = enabledOnRequest;
        co_return enabled;
    }
    QCoro::Task<Permission> permission() override { co_return status; }
    QCoro::Task<Permission> requestPermission() override
    {
        ++permissionRequests;
        status = answerToPrompt;
        co_return status;
    }
    QCoro::Task<GeoFix> currentPosition(int) override
    {
        ++positionRequests;
        if (fix)
            co_return *fix;
        auto request = std::make_shared<Request>();
        waiting_.push_back(request);
        co_await Request::Wait{*request};
        if (!request->fix)
            throw LocationError(request->error.toStdString());
        co_return *request->fix;
    }

    // Requests waiting for an answer.
    int waiting() const { return int(waiting_.size()); }
    // Answers every waiting request with fix, or with the error.
    void answer(const GeoFix &answer) { settle(answer, {}); }
    void fail(const QString &error) { settle(std::nullopt, error); }

private:
    struct Request {
        std::optional<GeoFix> fix;
        QString error;
        std::coroutine_handle<> handle;
        struct Wait {
            Request &request;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) { request.handle = h; }
            void await_resume() const noexcept {}
        };
    };

    void settle(std::optional<GeoFix> answer, const QString &error)
    {
        for (const std::shared_ptr<Request> &request : std::exchange(waiting_, {})) {
            request->fix = answer;
            request->error = error;
            request->handle.resume();
        }
    }

    std::vector<std::shared_ptr<Request>> waiting_;
};

} // namespace kawero::test
