// steering.cpp -- the nearest rock and the turn toward it, for the scripted players.
#include "steering.h"

#include <cmath>

#include "world/world.h"

namespace steering {

namespace {

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
constexpr double TURN_DEAD_ZONE = 5;  // degrees either side of the nose with no turn
constexpr double LINED_UP_WITHIN = 14; // degrees
constexpr double SHOT_RANGE = 170;     // pixels
constexpr double SHIP_UNITS_PER_PIXEL = 1 << SHIP_UNIT_SHIFT;

} // namespace

Aim aim_at_nearest_rock()
{
    Aim aim;
    const double sx = ship_x / SHIP_UNITS_PER_PIXEL;
    const double sy = ship_y / SHIP_UNITS_PER_PIXEL;
    double target = 0;
    for (const Rock &rock : rocks) {
        const double dx = rock.x - sx;
        const double dy = rock.y - sy;
        if (rock.active != 0 && (!aim.found || dx * dx + dy * dy < aim.distance_squared)) {
            aim.found = true;
            aim.distance_squared = dx * dx + dy * dy;
            target = std::atan2(-dy, dx) * DEGREES_PER_RADIAN;
        }
    }
    if (!aim.found) {
        return aim;
    }
    aim.off_by = std::fmod(target - ship_heading + 720.0, 360.0);
    if (aim.off_by > 180) {
        aim.off_by -= 360;
    }
    aim.turn = aim.off_by > TURN_DEAD_ZONE ? 1 : aim.off_by < -TURN_DEAD_ZONE ? -1 : 0;
    aim.lined_up = std::fabs(aim.off_by) < LINED_UP_WITHIN;
    aim.in_range = aim.distance_squared < SHOT_RANGE * SHOT_RANGE;
    return aim;
}

} // namespace steering
