/*
 * Maps the send status of an event one to one to the enumeration that QML reads; a value outside
 * the four cases is undefined behaviour.
 */
#include "features/chat/base/message_view.h"

namespace ostrel {

MessageDelivery MessageView::delivery() const {
    switch (status) {
        case matrix::SendStatus::failed: return MessageDelivery::failed;
        case matrix::SendStatus::sending: return MessageDelivery::sending;
        case matrix::SendStatus::sent: return MessageDelivery::sent;
        case matrix::SendStatus::synced: return MessageDelivery::synced;
    }
    Q_UNREACHABLE();
}

}  // namespace ostrel
