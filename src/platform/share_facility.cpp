/*
 * Supplies a facility that refuses each request: `share` ignores its argument and returns a failed
 * task, so the error surfaces when the caller awaits it.
 */
#include "platform/share_facility.h"

namespace ostrel {
namespace {

class NoShareFacility final : public ShareFacility {
public:
    Task<bool> share(ShareRequest) override {
        const Completer<bool> answer;
        answer.fail(Error("This system cannot share files"));
        return answer.task();
    }
};

}  // namespace

const Provider<ShareFacility> shareFacilityProvider([](ProviderScope&) {
    return std::make_unique<NoShareFacility>();
});

}  // namespace ostrel
