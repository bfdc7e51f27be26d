#pragma once

#include "features/chat/media/attachment_files.h"

namespace ostrel {

class NutzerAnalyse;
class Overlays;

/// Opens the pages that show the picture or the video of one message over the whole window. Each call
/// finishes when its page is closed. An empty `title` gives the page's own.
class MediaPages {
public:
    struct Services {
        const AttachmentBytesLoader& loadBytes;
        AttachmentFiles& files;
        const MediaBackend& backend;
        Overlays& overlays;
        NutzerAnalyse& analyse;
    };

    explicit MediaPages(Services services) : _services(services) {}

    /// `initialBytes`, such as a thumbnail, are shown until the whole picture is there.
    Task<> openViewer(matrix::EventPtr event, const QByteArray& initialBytes, const QString& title) const;
    Task<> openPlayer(matrix::EventPtr event, const QString& title) const;

private:
    Services _services;
};

extern const Provider<MediaPages> mediaPagesProvider;

/// Notes in the usage log that media could not be loaded or shown; `art` says which.
void recordMediaFailure(NutzerAnalyse& analyse, const QString& art, const std::exception_ptr& error);

}  // namespace ostrel
