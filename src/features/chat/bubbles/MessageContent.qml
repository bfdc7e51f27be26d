pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles
import Ostrel.Chat.Html
import Ostrel.Chat.Media
import Ostrel.Chat.Voice

// The body of a message, by its kind, with the caption of an attachment.
Item {
    id: root

    required property BubbleController bubble
    required property RowActions actions
    required property int maxWidth
    required property bool enlargeEmojiOnlyMessages

    width: Math.max(shown.width, caption.width)
    height: caption.y + caption.height

    OstrelLoader {
        id: shown
        width: Math.min(shown.implicitWidth, root.maxWidth)
        sourceComponent: switch (root.bubble.content) {
        case Content.Kind.text:
            return richBody;
        case Content.Kind.externalGif:
            return externalGif;
        case Content.Kind.image:
            return image;
        case Content.Kind.gif:
            return gif;
        case Content.Kind.video:
            return video;
        case Content.Kind.audio:
            return audio;
        case Content.Kind.voice:
            return voice;
        case Content.Kind.file:
            return file;
        case Content.Kind.location:
            return location;
        case Content.Kind.poll:
            return poll;
        case Content.Kind.placeholder:
            return placeholder;
        default:
            return null;
        }
    }
    OstrelLoader {
        id: caption
        y: shown.height + (caption.active ? 8 : 0)
        active: root.bubble.caption !== ""
        sourceComponent: OstrelHtml {
            source: root.bubble.caption
            isPlain: true
            maxWidth: root.maxWidth
        }
    }

    Component {
        id: richBody

        RichBody {
            bubble: root.bubble
            maxWidth: root.maxWidth
            enlargeEmojiOnlyMessages: root.enlargeEmojiOnlyMessages
            onOpenMention: target => root.actions?.openMention(target)
        }
    }
    Component {
        id: externalGif

        KlipyGif {
            view: root.bubble.view
        }
    }
    Component {
        id: image

        ImageAttachment {
            view: root.bubble.view
        }
    }
    Component {
        id: gif

        GifAttachment {
            view: root.bubble.view
        }
    }
    Component {
        id: video

        VideoAttachment {
            view: root.bubble.view
        }
    }
    Component {
        id: audio

        GenericAudioAttachment {
            view: root.bubble.view
        }
    }
    Component {
        id: voice

        VoiceBubble {
            view: root.bubble.view
        }
    }
    Component {
        id: file

        FileAttachment {
            view: root.bubble.view
            maxWidth: root.maxWidth
        }
    }
    Component {
        id: location

        LocationCard {
            view: root.bubble.view
        }
    }
    Component {
        id: poll

        PollBubble {
            view: root.bubble.view
            actions: root.actions
            maxWidth: root.maxWidth
        }
    }
    Component {
        id: placeholder

        MessagePlaceholder {
            bubble: root.bubble
            actions: root.actions
            maxWidth: root.maxWidth
        }
    }
}
