// The archive password keyboard: opened once per request cycle, its answer handed to the
// reader and the page shown again; a cancelled entry ends the application.
#pragma once

// Opens the password keyboard once: further requests are ignored until a password was given.
void ask_password();
// A page needs a password: a wrong one typed is said so, then the keyboard is asked for.
void password_needed();
// Whether a new password request may open the keyboard (false while it is open).
void set_password_prompt_armed(bool armed);
