// The help viewer behind WinHelp: a help file in a format of ours, topics
// found by keyword, a contents topic.
#pragma once

#include <string>

#include "platform/wintypes.h"

// HELP_INDEX shows the contents, HELP_KEY the topic of the keyword (data
// points at the keyword text), HELP_QUIT closes the viewer. A bare file name
// is looked up beside the program.
BOOL WinHelp(HWND owner, const char* helpFile, UINT command, std::uintptr_t data);

// What the viewer shows (for tests): whether its window is open, the title
// of the topic on view, the window's caption, and that topic's text as
// plain text.
bool HelpViewerOpen();
std::string HelpViewerTopicTitle();
std::string HelpViewerCaption();
std::string HelpViewerText();
