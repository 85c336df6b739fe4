// The one event handler the platform calls.
#pragma once

int handle_event(int type, int par1, int par2);
