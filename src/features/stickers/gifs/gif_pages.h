#pragma once

#include "base/json.h"
#include "features/stickers/gifs/gif_item.h"

namespace ostrel {

// The answers of the services. A malformed result is skipped, and a malformed answer is the empty page.

GifPage parseTenorPage(JsonView answer);
GifPage parseGiphyPage(JsonView answer);
GifPage parseKlipyPage(JsonView answer);

}  // namespace ostrel
