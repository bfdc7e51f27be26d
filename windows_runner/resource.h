#pragma once

// A macro, because the resource compiler reads this file too.
#define OSTREL_ICON_ID 101
