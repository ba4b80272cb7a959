// steering.h -- the scripted players' aim (the soak test's and the replay recorder's): the
// nearest rock in use, and the way to turn the ship to face it.
#ifndef ORBITSHARD_TEST_STEERING_H
#define ORBITSHARD_TEST_STEERING_H

namespace steering {

struct Aim {
    bool found = false;          // a rock is in use
    double distance_squared = 0; // from the ship to the nearest rock, in pixels squared
    double off_by = 0;           // degrees from the nose to the rock, -180..180, positive left
    int turn = 0;                // 1 left, -1 right, 0 none: the nose is within a few degrees
    bool lined_up = false;       // near enough the nose for a shot to hit
    bool in_range = false;       // near enough for a shot to reach before it dies
};

// The aim from the ship as it is now at the nearest rock in use (the lowest slot of equals).
Aim aim_at_nearest_rock();

} // namespace steering

#endif
