/*
 * Turns both ways in which sending can fail, a false result and an exception, into text; an empty
 * optional means that it succeeded.
 */
#include "features/chat/base/send_failure.h"

#include "core/utils/describe_error.h"
#include "features/chat/base/chat_strings.h"

namespace ostrel {

Task<std::optional<QString>> failureOf(Task<matrix::SendResult> sending) {
    try {
        if (co_await std::move(sending)) co_return std::nullopt;
        co_return ChatStrings().notDelivered();
    } catch (const std::exception&) {
        co_return describeError(std::current_exception());
    }
}

}  // namespace ostrel
