// keys_settings.h -- the player's own keys: a plain-text file in the player's directory that
// gives actions other keys than the table of controls does. The game reads it and never writes it.
#ifndef ORBITSHARD_KEYS_SETTINGS_H
#define ORBITSHARD_KEYS_SETTINGS_H

extern const char KEYS_FILE_NAME[]; // "orbitshard-keys.txt", in the current directory

// Reads the file at `path`, if there is one, into the keys the player chose (loop/controls.h),
// after putting every action back to its own keys. One action a line:
//   <action> = <key> [<key>...]       e.g. "fire = lctrl space", "full screen = alt+return f11"
// the action by its name in the table, up to four keys by name (platform/keys.cpp), each with
// "alt+" in front where it wants Alt held, between spaces or commas; '#' begins a comment. A line
// it cannot read is named in the log with its number and why, and changes nothing; the actions
// no line names keep their keys, and the handheld's buttons are never changed.
void read_keys_settings(const char *path);

#endif
