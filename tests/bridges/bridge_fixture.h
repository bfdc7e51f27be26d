#pragma once

#include <gtest/gtest.h>

#include "base/http_client.h"
#include "core/bridges/bridge_directory.h"
#include "support/fake_clock.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {

/// Stands for the web sites of servers, which no test can serve on port 443.
struct WebSites final : HttpClient {
    Task<HttpResponse> send(HttpRequest request) override {
        if (!documents.contains(request.url)) throw HttpError(HttpError::Kind::connection, "Refused");
        co_return HttpResponse{.status = 200, .body = documents[request.url].serialize()};
    }

    QHash<QUrl, Json> documents;
};

/// The servers around the application: "localhost" publishes bridges that a scripted service over TLS stands
/// for. The operator's own server is another one, unless a test names another before the start.
class BridgeServers {
public:
    /// Puts them, and `clock` if a test has set it, in place of the real ones.
    void prepare(ProviderScope& scope) const {
        scope.override(httpClientProvider, web);
        scope.override(operatorServerProvider, std::make_shared<OperatorServer>(operatorServer));
        if (clock) scope.override(clockProvider, clock);
    }

    /// Makes "localhost" the operator's server, reached through `registry`.
    void operateHere() { operatorServer = {"localhost", registry.url()}; }

    /// The address under which the bridge of `network` is published.
    QString provisioning(const QString& network) const {
        return "https://localhost:" + QString::number(bridge.port()) + "/_ostrel/bridges/" + network;
    }

    void publish(const QStringList& networks) {
        Json bridges = Json::array();
        for (const QString& network : networks) {
            bridges.append(Json::object({{"network", network},
                                         {"provisioning", provisioning(network)},
                                         {"bot", "@" + network + "bot:localhost"}}));
        }
        web->documents[QUrl("https://localhost/.well-known/ostrel/bridges")] =
            Json::object({{"bridges", std::move(bridges)}});
    }

    /// Whoami of `network` answers with these logins.
    void answerWhoAmI(const QString& network, const QStringList& logins,
                      const QStringList& flows = {"qr", "phone"}) {
        Json loginList = Json::array();
        for (const QString& login : logins) loginList.append(Json::object({{"id", login}, {"name", login}}));
        Json flowList = Json::array();
        for (const QString& flow : flows)
            flowList.append(Json::object({{"id", flow}, {"name", flow.toUpper()}}));
        bridge.on("GET", "/" + network + "/v3/whoami$",
                  script::json(Json::object(
                      {{"login_flows", std::move(flowList)}, {"logins", std::move(loginList)}})));
    }

    std::shared_ptr<WebSites> web = std::make_shared<WebSites>();
    ScriptedServer bridge{{.tls = ScriptedServer::Tls::trusted}};
    ScriptedServer registry{{.upstream = sharedHomeserver()}};
    OperatorServer operatorServer{"operator.example"};
    std::shared_ptr<FakeClock> clock;
};

/// The signed-in application among those servers.
class BridgeFixture : public testing::Test, public BridgeServers {
protected:
    explicit BridgeFixture(bool operatedHere = false)
        : app({.prepare = [this](ProviderScope& scope) { prepare(scope); }}) {
        if (operatedHere) operateHere();
    }

    SignedInApp app;
};

}  // namespace ostrel::test
