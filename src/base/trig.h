// trig.h -- the game's integer trigonometry: the turn in degrees, its 8-degree steps, and the
// cosine and sine x 1024 of a step, folded at compile time from the game's own table.
#ifndef ORBITSHARD_TRIG_H
#define ORBITSHARD_TRIG_H

#include <cstdint>

constexpr int32_t FULL_TURN = 360;     // degrees; headings stay in 0..359
constexpr int STEP_SHIFT = 3;          // degrees >> 3 = 8-degree step
constexpr int TABLE_SHIFT = 10;        // table values are scaled by 1024
constexpr int32_t STEPS_PER_TURN = 45;

// The cosine and sine x 1024 of every step of the turn.
struct TurnTable {
    int32_t cosine[STEPS_PER_TURN];
    int32_t sine[STEPS_PER_TURN];
};

constexpr TurnTable fold_turn()
{
    // Cosines x 1024 for the steps 0..11: the game's own values, entries 10 and 11 included;
    // never computed.
    constexpr int32_t COS_TABLE[] = {1024, 1014, 984, 935, 868, 784, 685, 572, 448, 316, 117, 0};
    // The folding treats a quarter turn as 11 steps, which is what gives the doubled zeros.
    constexpr int32_t QUARTER_STEPS = 11;
    constexpr int32_t HALF_STEPS = 22;
    constexpr int32_t THREE_QUARTER_STEPS = 33;
    TurnTable table{};
    for (int32_t b = 0; b < STEPS_PER_TURN; b++) {
        if (b <= QUARTER_STEPS) {
            table.cosine[b] = COS_TABLE[b];
        } else if (b <= HALF_STEPS) {
            table.cosine[b] = -COS_TABLE[HALF_STEPS - b];
        } else if (b <= THREE_QUARTER_STEPS) {
            table.cosine[b] = -COS_TABLE[b - HALF_STEPS];
        } else {
            table.cosine[b] = COS_TABLE[STEPS_PER_TURN - b];
        }
    }
    for (int32_t b = 0; b < STEPS_PER_TURN; b++) {
        table.sine[b] = -table.cosine[(b + QUARTER_STEPS) % STEPS_PER_TURN];
    }
    return table;
}

inline constexpr TurnTable TURN = fold_turn();

// Steps repeat every turn; negative ones are reduced into the same 0..44 so that nothing can
// index outside the table.
inline int32_t step_in_turn(int32_t step)
{
    const int32_t rest = step % STEPS_PER_TURN;
    return rest < 0 ? rest + STEPS_PER_TURN : rest;
}

// Cosine and sine x 1024 of an 8-degree step (degrees >> 3).
inline int32_t cos_step(int32_t step)
{
    return TURN.cosine[step_in_turn(step)];
}

inline int32_t sin_step(int32_t step)
{
    return TURN.sine[step_in_turn(step)];
}

#endif
