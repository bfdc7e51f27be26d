/*
 * Supplies the function that fetches an attachment's bytes, and answers two small questions about
 * failures and thumbnails.
 */
#include "features/chat/media/attachment_loader.h"

#include "core/matrix/active_client.h"

namespace ostrel {

const Provider<AttachmentBytesLoader> attachmentBytesLoaderProvider([](ProviderScope& scope) {
    // The active client is looked up at each download, not when the provider is built, so a switch
    // of accounts takes effect.
    return std::make_unique<AttachmentBytesLoader>(
        [&active = scope.get(clientProvider)](matrix::EventPtr event, matrix::AttachmentPart part,
                                              matrix::Transfer transfer) {
            return active.client().media().downloadAttachment(std::move(event), part, std::move(transfer));
        });
});

// `failure` must hold an exception, as rethrowing a null pointer is undefined.
bool isTooLarge(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        return error.kind() == HttpError::Kind::tooLarge;
    } catch (...) {
        return false;
    }
}

bool announcesThumbnail(const matrix::Event& event) {
    const JsonView info = event.content["info"];
    // A plain thumbnail is given as an address, an encrypted one as an object.
    return info["thumbnail_url"].isString() || info["thumbnail_file"].isObject();
}

}  // namespace ostrel
