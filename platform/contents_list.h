// The list of positions the contents list and the folder chooser show: the platform's contents
// list where the firmware has one, otherwise a menu of the same entries.
#pragma once

#include "platform/inkview.h"

// Shows the count entries of toc with position highlighted; the handler gets the position of
// the chosen entry, as OpenContents gives it. toc and its texts must stay valid while the list
// is open. Firmware 6 has no OpenContents (it is looked up by name): the entries then become
// the items of a platform menu, indented by level, with the same choices and results.
void open_contents_list(tocentry *toc, int count, long long position, iv_tochandler handler);
