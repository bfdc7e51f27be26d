/*
 * Holds the one observable catalogue of the process, created on first use.
 */
#include "core/l10n/catalogue.h"

namespace ostrel {

Observable<Strings>& Strings::installed() {
    static Observable<Strings> catalogue;
    return catalogue;
}

Strings Strings::current() {
    return installed().get();
}

}  // namespace ostrel
