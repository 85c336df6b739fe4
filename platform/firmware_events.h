// The firmware lines number some events differently; the viewer reads one set of numbers.
#pragma once

// The event kind the viewer reads for event `type` of a firmware whose major version is
// `firmware_major`. Firmware 6 and later send finger events as 47-49, read as 40-42, and key
// events of other key sources as 40-42, read as the ordinary key press, release and repeat:
// they are never taken for a finger. Earlier firmware (and 0, before the version is known)
// uses the viewer's numbers already.
int to_viewer_event(unsigned firmware_major, int type);
