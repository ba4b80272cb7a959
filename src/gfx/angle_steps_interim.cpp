// angle_steps_interim.cpp -- INTERIM copy of the 8-degree cosine and sine steps so the rules link
// before the graphics layer lands; delete this file when that layer brings its own.
#include "gfx/gfx.h"

const int32_t COS_TABLE[COS_TABLE_SIZE] = {
    1024, 1014, 984, 935, 868, 784, 685, 572, 448, 316, 117, 0,
};

int32_t cos_step(int32_t step)
{
    // A negative step from a damaged saved game must still land inside the table.
    int32_t b = step % STEPS_PER_TURN;
    if (b < 0) {
        b += STEPS_PER_TURN;
    }
    if (b <= 11) {
        return COS_TABLE[b];
    }
    if (b <= 22) {
        return -COS_TABLE[22 - b];
    }
    if (b <= 33) {
        return -COS_TABLE[b - 22];
    }
    return COS_TABLE[45 - b];
}

int32_t sin_step(int32_t step)
{
    int32_t b = step % STEPS_PER_TURN;
    if (b < 0) {
        b += STEPS_PER_TURN;
    }
    return -cos_step((b + 11) % STEPS_PER_TURN);
}
