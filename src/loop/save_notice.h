// save_notice.h -- a failed save said on the title screen for a moment, where a player looks,
// as well as in the log (which the full disk that failed the save may keep empty).
#ifndef ORBITSHARD_SAVE_NOTICE_H
#define ORBITSHARD_SAVE_NOTICE_H

#include <cstdint>

constexpr int32_t SAVE_NOTICE_FRAMES = 250; // 5 seconds of title frames
// The title frames still to show the notice: set when a failed save is said, 0 once one succeeds.
extern int32_t save_notice_frames;

#endif
