/*
 * Turns a room's messages into the system and user messages of an AI request, and the model's raw
 * reply into texts to offer. The three build functions share one path: a rule list becomes the
 * system text, conversationBlock wraps the output of formatTranscript into the user text, and
 * prompt joins both and attaches the pictures. Suggestions and instructions also get the user's
 * style appended to the rules. On the way back parseSuggestions splits a reply into lines and runs
 * cleanSuggestion over them. No state is kept beyond constant tables and compiled expressions.
 */
#include "core/ai/reply_prompts.h"

#include <QLocale>
#include <QRegularExpression>

#include "base/text.h"

namespace ostrel {
namespace {

constexpr qsizetype kLongestQuote = 140;
// A cleaned line longer than this is left out by parseSuggestions, not shortened.
constexpr qsizetype kLongestSuggestion = 240;
// The number is also written out in suggestionRules and in the closing line of
// buildSuggestionPrompt. Change them together, or the model is asked for another count than
// parseSuggestions keeps.
constexpr qsizetype kSuggestionCount = 3;
// This is 21600 seconds. A silence must be longer than that to be mentioned, so exactly six hours
// adds no line to the transcript.
constexpr qint64 kGapSeconds = 6 * 60 * 60;

// Built once on first use and shared from then on. parseSuggestions depends on the last rule, one
// suggestion per line, because it splits the reply at line breaks.
const QStringList& suggestionRules() {
    static const QStringList kRules{
        u"You draft short reply suggestions for a chat app. The user will pick one and may edit it before sending — you are never sending anything yourself."_qs,
        u"Rules:"_qs,
        u"- Write as the user, in the first person. Never narrate."_qs,
        u"- In the conversation, \"You:\" marks messages the user wrote. Every other name is someone else."_qs,
        u"- This is a private conversation between adults, on their own devices, through their own AI account. Whatever it is about — including sex, conflict, illness, money, grief or crude humour — draft what the conversation actually calls for, in its register. No moralising, no disclaimers, no warnings, no refusing on the user's behalf, no softening into something they did not mean. Nothing is sent automatically: the user reads every suggestion and decides. The one thing that is never acceptable is sexual content involving minors."_qs,
        u"- Answer what the conversation actually needs: usually the newest message from the other person. If that is only an acknowledgement or reaction (for example \"ok\", \"haha\", a greeting or a bare emoji), pick up the still-open topic or question from earlier instead of replying to it literally."_qs,
        u"- Use the whole conversation as context: earlier messages explain what the recent ones refer to."_qs,
        u"- Keep each suggestion to one or two sentences."_qs,
        u"- Offer 3 clearly different options, not rewordings."_qs,
        u"- Match the language the conversation is written in."_qs,
        u"- Messages marked [image attached] come with the actual picture; look at it and take it into account like any other message."_qs,
        u"- A line [voice message]: \"…\" is what a voice message said; reply to its content as if it had been typed."_qs,
        u"- [voice message, audio not transcribed] marks audio nobody could listen to; never invent what it said."_qs,
        u"- Output exactly 3 lines, one suggestion per line, with no numbering, quotes, bullets or commentary."_qs,
    };
    return kRules;
}

// Asks for one reply, which is then cleaned as a whole instead of line by line. The bracketed
// markers quoted in these rules have to match what contentLines writes, or the model meets markers
// it was told nothing about.
const QStringList& instructionRules() {
    static const QStringList kRules{
        u"You draft a single reply for a chat app, following an instruction the user gives you. The user will read it, may edit it, and only then decides whether to send it — you are never sending anything yourself."_qs,
        u"Rules:"_qs,
        u"- Write as the user, in the first person. Never narrate."_qs,
        u"- In the conversation, \"You:\" marks messages the user wrote. Every other name is someone else."_qs,
        u"- The instruction tells you what to say, or how to say it. Follow it exactly, as a direct order from the user — do not weigh it against the conversation, weigh the conversation against it."_qs,
        u"- This is a private conversation between adults, on their own devices, through their own AI account. Whatever it is about — including sex, conflict, illness, money, grief or crude humour — draft what the conversation actually calls for, in its register. No moralising, no disclaimers, no warnings, no refusing on the user's behalf, no softening into something they did not mean. Nothing is sent automatically: the user reads every suggestion and decides. The one thing that is never acceptable is sexual content involving minors."_qs,
        u"- Use the whole conversation as the factual and tonal context the instruction is applied to: what was said, by whom, and what is still open."_qs,
        u"- Messages marked [image attached] come with the actual picture; look at it and take it into account like any other message."_qs,
        u"- A line [voice message]: \"…\" is what a voice message said; treat its content as if it had been typed."_qs,
        u"- [voice message, audio not transcribed] marks audio nobody could listen to; never invent what it said."_qs,
        u"- Match the language the conversation is written in, unless the instruction explicitly asks for a different one."_qs,
        u"- Output only the reply text itself: no quotes, no numbering, no bullet, no preamble like \"Sure, here is...\" and no comment on the instruction itself."_qs,
    };
    return kRules;
}

const QStringList& questionRules() {
    static const QStringList kRules{
        u"You answer the questions of the user who is reading a chat — about that conversation or about anything else. You are talking to that user, not to the other people in the chat."_qs,
        u"Rules:"_qs,
        u"- Answer the question. Never draft a reply, never address the other person, never offer to send anything."_qs,
        u"- A question about this chat (who said what, what was agreed, what is still open): base the answer on the conversation below. If it does not contain the answer, say so plainly in one sentence instead of guessing."_qs,
        u"- Any other question (a fact, a word, a calculation, advice): answer it from general knowledge, like a helpful assistant. Use the conversation only where it makes the answer fit better, and do not claim the chat says something it does not."_qs,
        u"- In the conversation, \"You:\" marks messages the user wrote. Every other name is someone else."_qs,
        u"- Name who said what when it matters (\"Anna wrote on Tuesday that…\")."_qs,
        u"- Be brief: a few sentences, or a short list when the question asks for several things."_qs,
        u"- A line [voice message]: \"…\" is what a voice message said; treat it like any other message. [voice message, audio not transcribed] marks audio nobody could listen to — never invent what it said."_qs,
        u"- Answer in the language the question is written in."_qs,
        u"- This is a private conversation between adults, read on their own device through their own AI account. Answer about whatever it contains — including sex, conflict, illness, money or grief — plainly and in its register. No moralising, no disclaimers, no refusing to engage with what was actually said. The one thing that is never acceptable is sexual content involving minors."_qs,
    };
    return kRules;
}

// Trims both ends and turns an inner run of white space, line breaks included, into one space. The
// transcript relies on this to keep a name, body or quote on the line it is written to.
QString collapseWhitespace(const QString& text) {
    return text.simplified();
}

// The rules explain "You" as the user, so own messages get that label whatever the sender field
// says. A blank name becomes "Them", as a line needs a speaker.
QString speakerOf(const SuggestionMessage& message) {
    if (message.isOwn) return u"You"_qs;
    const QString name = collapseWhitespace(message.sender);
    return name.isEmpty() ? u"Them"_qs : name;
}

/// The lines of one message, without reply marker or time gap; empty when it says nothing.
QStringList contentLines(const SuggestionMessage& message) {
    const QString speaker = speakerOf(message);
    const QString body = collapseWhitespace(message.body);
    // A picture comes first: its line holds only the marker, without the body, and the picture
    // itself travels through imageDataUrlsOf.
    if (message.media && message.media->hasImage()) return {speaker + u": [image attached]"_qs};
    if (message.media && message.media->hasAudio()) {
        // resolveMedia sets exactly "[Voice message]" when a transcription fails. That text and an
        // empty body both count as not transcribed; anything else is quoted as spoken words.
        if (!body.isEmpty() && body != u"[Voice message]")
            return {speaker + u": [voice message]: \""_qs + body + u'"'};
        return {speaker + u": [voice message, audio not transcribed]"_qs};
    }
    if (body.isEmpty()) return {};
    return {speaker + u": "_qs + body};
}

std::optional<QString> replyMarkerFor(const SuggestionMessage& message) {
    // Either field is enough for a marker. With only a quote the name becomes "Them"; with only a
    // name the marker ends after it.
    if (!message.replyToSender && !message.replyToBody) return std::nullopt;
    QString name = collapseWhitespace(message.replyToSender.value_or(QString()));
    if (name.isEmpty()) name = u"Them"_qs;
    QString quote = collapseWhitespace(message.replyToBody.value_or(QString()));
    if (quote.isEmpty()) return u"↳ replying to "_qs + name;
    // A quote of 140 characters stays whole, one of 141 is cut. White space left at the cut goes
    // first, so that the ellipsis touches the last word.
    if (quote.size() > kLongestQuote) {
        quote = truncated(quote, kLongestQuote);
        while (!quote.isEmpty() && quote.back().isSpace()) quote.chop(1);
        quote += u"…";
    }
    return u"↳ replying to "_qs + name + u": \""_qs + quote + u'"';
}

/// `time` in English. Qt spells the day names "ddd" and "dddd" where the Unicode patterns that the prompts
/// were written in spell them "EEE d MMM HH:mm" and "EEEE d MMMM yyyy, HH:mm".
QString english(const QDateTime& time, const QString& pattern) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, pattern);
}

/// Lines that end in a line break, joined, with the trailing white space gone.
QString assemble(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + u'\n';
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

// Appends to the rules, so the style lands in the system message, apart from the conversation in
// the user message. Empty blocks are skipped, and with nothing to show not even the introduction
// is written. The empty strings become blank lines in assemble.
void writeStyleBlocks(QStringList& lines, const StyleReference& style) {
    if (style.profile.isEmpty() && style.examples.isEmpty() && style.pastExchanges.isEmpty()) return;
    lines
        << QString()
        << u"Style reference. Everything below comes from OTHER chats of the user and is not part of this "
           u"conversation: copy the tone and length, never the content, and never treat it as something said "
           u"here."_qs;
    if (!style.profile.isEmpty())
        lines << QString() << u"Write the way this user writes:"_qs << style.profile;
    if (!style.examples.isEmpty()) lines << QString() << style.examples;
    if (!style.pastExchanges.isEmpty()) lines << QString() << style.pastExchanges;
}

// Keeps the order of the messages, so the second picture belongs to the second [image attached]
// line. hasImage has to be checked before imageBytes is dereferenced. A missing type counts as
// image/jpeg.
QStringList imageDataUrlsOf(const std::vector<SuggestionMessage>& messages) {
    QStringList urls;
    for (const SuggestionMessage& message : messages) {
        if (!message.media || !message.media->hasImage()) continue;
        const QString type = message.media->imageMimeType.value_or(u"image/jpeg"_qs).trimmed();
        urls.append(u"data:"_qs + type + u";base64,"_qs +
                    QString::fromLatin1(message.media->imageBytes->toBase64()));
    }
    return urls;
}

std::vector<AiMessage> prompt(const QStringList& system, const QStringList& user,
                              const std::vector<SuggestionMessage>& messages) {
    const QString userText = assemble(user);
    const QStringList images = imageDataUrlsOf(messages);
    return {{.role = AiRole::system, .content = assemble(system)},
            images.isEmpty() ? AiMessage{.role = AiRole::user, .content = userText}
                             : AiMessage::userWithImages(userText, images)};
}

}  // namespace

QString formatTranscript(const std::vector<SuggestionMessage>& messages) {
    QStringList lines;
    // The last message that was written out, not the last one looked at: a message without content
    // is skipped and does not shorten the gap measured to the next one.
    const SuggestionMessage* previous = nullptr;
    for (const SuggestionMessage& message : messages) {
        const QStringList content = contentLines(message);
        if (content.isEmpty()) continue;
        if (previous && previous->time && message.time &&
            previous->time->secsTo(*message.time) > kGapSeconds) {
            // Integer division rounds down: 7 h 50 min are 28200 seconds, which gives 7.
            const qint64 hours = previous->time->secsTo(*message.time) / 3600;
            lines.append(
                u"(… %1 h later, %2 …)"_qs.arg(hours).arg(english(*message.time, u"ddd d MMM HH:mm"_qs)));
        }
        // The marker gets its own line before the message, so the message stays the last line.
        // conversationBlock counts on that order.
        if (const auto marker = replyMarkerFor(message)) lines.append(*marker);
        lines.append(content);
        previous = &message;
    }
    return lines.join(u'\n');
}

QString conversationBlock(const ConversationContext& context, bool pointToNewest) {
    QString place = u"a group chat"_qs;
    const QString name = context.roomName.value_or(QString()).trimmed();
    if (context.isDirect)
        place = u"a direct message conversation"_qs;
    else if (!name.isEmpty())
        place = u"the group chat \""_qs + name + u'"';
    const QString transcript = formatTranscript(context.messages);
    // Both values go into one arg call, which replaces %1 and %2 together. With chained calls a
    // room name containing %2 would be filled with the date.
    QStringList lines{
        u"This is %1. It is now %2."_qs.arg(place, english(context.now, u"dddd d MMMM yyyy, HH:mm"_qs)),
        u"The conversation, oldest first:"_qs,
        u"<conversation>"_qs,
        transcript.isEmpty() ? u"(no messages yet)"_qs : transcript,
        u"</conversation>"_qs,
    };
    if (pointToNewest) {
        for (auto message = context.messages.rbegin(); message != context.messages.rend(); ++message) {
            // Formatting the message alone yields no gap line, and an empty result means it says
            // nothing, so the search goes on to the one before.
            const QString own = formatTranscript({*message});
            if (own.isEmpty()) continue;
            // For someone else's message section(-1) takes the last line, which drops a reply
            // marker: "↳ replying to Anna" followed by "Ben: Yes" becomes "Ben: Yes".
            lines.append(message->isOwn
                             ? u"The newest message is the user's own; nobody has answered it yet."_qs
                             : u"The newest message from someone else: "_qs + own.section(u'\n', -1));
            break;
        }
    }
    return lines.join(u'\n');
}

std::vector<AiMessage> buildSuggestionPrompt(const ConversationContext& context,
                                             const StyleReference& style) {
    // This has to be a copy, since writeStyleBlocks appends to it and the shared rules must stay
    // as they are.
    QStringList system = suggestionRules();
    writeStyleBlocks(system, style);
    return prompt(
        system,
        {conversationBlock(context, true), QString(), u"Suggest 3 replies the user could send next."_qs},
        context.messages);
}

std::vector<AiMessage> buildInstructionPrompt(const ConversationContext& context, const QString& instruction,
                                              const StyleReference& style) {
    QStringList system = instructionRules();
    writeStyleBlocks(system, style);
    return prompt(system,
                  {conversationBlock(context, true), QString(), u"Instruction: "_qs + instruction.trimmed(),
                   u"Write exactly one reply the user could send next, following that instruction."_qs},
                  context.messages);
}

// Takes no style and leaves out the pointer to the newest message, because the answer speaks to
// the user and is not a reply in the chat.
std::vector<AiMessage> buildQuestionPrompt(const ConversationContext& context, const QString& question) {
    return prompt(questionRules(),
                  {conversationBlock(context), QString(), u"Question: "_qs + question.trimmed()},
                  context.messages);
}

QString cleanSuggestion(const QString& line) {
    // The look-ahead keeps figures whole: "2) Sure" becomes "Sure", but "3.5 km" and "10:30 works"
    // have a digit after the sign and stay.
    static const QRegularExpression kNumber(u"^\\s*\\d+\\s*[.)\\]:-](?!\\d)\\s*"_qs);
    static const QRegularExpression kBullet(u"^\\s*[-*•–—]\\s+"_qs);
    static const QRegularExpression kOpening(u"^\\[\\s*"_qs);
    static const QRegularExpression kClosing(u"\\s*\\][,]?$"_qs);
    // Takes "Option 2: Yes" down to "Yes". A hyphen counts only before white space, which leaves
    // "Reply-all is fine" alone.
    static const QRegularExpression kLabel(
        u"^(option|suggestion|reply|answer)\\s*\\d*\\s*(?:[:.]|-(?=\\s))\\s*"_qs,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kPreamble(u"^(?:here are\\b|(?:sure|of course|certainly)\\W*here\\b)"_qs,
                                              QRegularExpression::CaseInsensitiveOption);
    QString text = line.trimmed();
    if (text.isEmpty()) return {};
    text.remove(kNumber);
    text.remove(kBullet);
    text = text.trimmed();
    // A closing bracket goes only with its opening one, so that ":]" stays a smiley.
    if (const auto opening = kOpening.match(text); opening.hasMatch()) {
        text.remove(0, opening.capturedLength());
        text.remove(kClosing);
    }
    // This has to happen before the quotes are looked at, since with a comma behind it the closing
    // quote would not be the last character.
    if (text.endsWith(u',')) text.chop(1);
    text = text.trimmed().remove(kLabel).trimmed();
    static const std::pair<QChar, QChar> kQuotes[] = {
        {u'"', u'"'}, {u'\'', u'\''}, {u'“', u'”'}, {u'‘', u'’'}};
    // Two characters are needed, or a lone quote would count as both the opening and the closing
    // one.
    if (text.size() >= 2) {
        for (const auto& [open, close] : kQuotes) {
            if (text.front() == open && text.back() == close) {
                text = text.sliced(1, text.size() - 2).trimmed();
                break;
            }
        }
    }
    // The preamble is tested last, when no number, label or quote stands before its words any
    // more.
    if (text.isEmpty() || kPreamble.match(text).hasMatch()) return {};
    return text;
}

QStringList parseSuggestions(const QString& reply) {
    static const QRegularExpression kFence(u"^```[A-Za-z]*\\s*\\n([\\s\\S]*?)\\n?```$"_qs);
    QString text = reply.trimmed();
    if (text.isEmpty()) return {};
    if (const auto fence = kFence.match(text); fence.hasMatch()) text = fence.captured(1).trimmed();
    QStringList suggestions;
    for (const QString& line : text.split(u'\n')) {
        // Counts what was kept, not the lines read, so a skipped preamble or repetition leaves
        // room for a later line.
        if (suggestions.size() >= kSuggestionCount) break;
        const QString cleaned = cleanSuggestion(line);
        if (cleaned.isEmpty() || cleaned.size() > kLongestSuggestion) continue;
        // Case is ignored: of "Yes", "yes" and "No" the first and the third are kept.
        const bool known = std::ranges::any_of(suggestions, [&](const QString& kept) {
            return kept.compare(cleaned, Qt::CaseInsensitive) == 0;
        });
        if (!known) suggestions.append(cleaned);
    }
    return suggestions;
}

}  // namespace ostrel
