#pragma once

#include "base/json.h"
#include "support/scripted_server.h"

namespace ostrel::test {

/// An OpenAI-compatible service on the scripted HTTPS server, answering like the real ones do.
struct AiStandIn {
    /// The base URL, with its "/v1" root.
    QUrl baseUrl() const { return server.url("/v1"); }

    /// A completion whose message content is `content`: a text or an array of parts.
    static Answer completion(Json content, const QString& finishReason = "stop") {
        return Answer::json(Json::object(
            {{"choices",
              Json::array({Json::object(
                  {{"message", Json::object({{"role", "assistant"}, {"content", std::move(content)}})},
                   {"finish_reason", finishReason}})})}}));
    }

    void reply(Json content, int times = 1) {
        server.on("POST", "/v1/chat/completions$", script::answer(completion(std::move(content))), times);
    }

    void listModels(const QStringList& ids) {
        Json data = Json::array();
        for (const QString& id : ids) data.append(Json::object({{"id", id}, {"owned_by", "stand-in"}}));
        server.on("GET", "/v1/models$", script::json(Json::object({{"object", "list"}, {"data", data}})));
    }

    QList<ServedRequest> completions() const { return server.requests("POST", "/chat/completions$"); }

    ScriptedServer server{{.tls = ScriptedServer::Tls::trusted}};
};

}  // namespace ostrel::test
