// play_loop.cpp -- the paced play loop: controls into latches, turning, thrust or friction, the
// respawn countdown, then the world update, the frame, the level-clear rule and the flip.
#include "loop/play_loop.h"

#include "base/int_math.h"
#include "base/trig.h"
#include "loop/controls.h"
#include "loop/frame_render.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/pacing.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

constexpr int32_t TURN_STEP = 8;
constexpr int32_t THRUST_POWER = 3;     // table value x 3 >> 10: at most 3/16 pixel per frame
constexpr int FRICTION_FRAMES = 20;     // friction acts on every 20th frame only
constexpr int64_t FRICTION_KEPT = 7;    // and keeps 7/8 of each speed
constexpr int64_t FRICTION_PARTS = 8;

// A rock centre inside this box (pixels, edges included) keeps the ship from returning.
constexpr int32_t RESPAWN_BOX_LEFT = 96;
constexpr int32_t RESPAWN_BOX_RIGHT = 224;
constexpr int32_t RESPAWN_BOX_TOP = 72;
constexpr int32_t RESPAWN_BOX_BOTTOM = 168;

// Everything one call of run_game keeps; fresh (all 0) on every entry.
struct PlayState {
    int quit_requested;
    int leave_game;
    int frame_counter;
    int turn_left;
    int turn_right;
    int thrust_held;
    int force_respawn;
    int paused;          // the world, the picture and the engine's sound held
};

void switch_pause(PlayState &play)
{
    play.paused = play.paused == 0 ? 1 : 0;
    if (play.paused != 0) {
        hold_thrust_sound();
    } else {
        resume_thrust_sound();
    }
}

void press(Action action, PlayState &play)
{
    switch (action) {
    case ACTION_BACK:
        play.leave_game = 1;
        break;
    case ACTION_TURN_LEFT:
        play.turn_left = 1;
        play.turn_right = 0;
        break;
    case ACTION_TURN_RIGHT:
        play.turn_right = 1;
        play.turn_left = 0;
        break;
    case ACTION_THRUST:
        play.thrust_held = 1;
        break;
    case ACTION_FIRE:
        // A shot would change the world, which a pause holds; the latches only wait.
        if (ship_active != 0 && play.paused == 0) {
            fire_shot(floor_shift(ship_x, SHIP_UNIT_SHIFT), floor_shift(ship_y, SHIP_UNIT_SHIFT),
                      ship_heading, ship_vx, ship_vy);
        }
        break;
    case ACTION_RESPAWN:
        play.force_respawn = 1;
        break;
    case ACTION_PAUSE:
        switch_pause(play);
        break;
    default: // the desktop's, or the title screen's
        take_desktop_action(action);
        break;
    }
}

// A release clears only its own latch.
void release(Action action, PlayState &play)
{
    switch (action) {
    case ACTION_TURN_LEFT:
        play.turn_left = 0;
        break;
    case ACTION_TURN_RIGHT:
        play.turn_right = 0;
        break;
    case ACTION_THRUST:
        play.thrust_held = 0;
        break;
    case ACTION_RESPAWN:
        play.force_respawn = 0;
        break;
    default: // the others have nothing to undo
        break;
    }
}

void apply_event(const InputEvent &event, PlayState &play)
{
    Action action;
    switch (event.kind) {
    case INPUT_QUIT:
        play.quit_requested = 1;
        play.leave_game = 1;
        break;
    case INPUT_FOCUS_LOST:
        // A window left in play goes back to the title, where the game stays resumable.
        press(ACTION_BACK, play);
        break;
    case INPUT_KEY_DOWN:
        if (find_action(event, IN_PLAY, action)) {
            press(action, play);
        }
        break;
    case INPUT_KEY_UP:
    case INPUT_BUTTON_UP:
        if (find_action(event, IN_PLAY, action)) {
            release(action, play);
        }
        break;
    case INPUT_BUTTON_DOWN:
        // The pad is dead while the ship is away; its releases still count.
        if (ship_active != 0 && find_action(event, IN_PLAY, action)) {
            press(action, play);
        }
        break;
    default:
        break;
    }
}

void turn_ship(const PlayState &play)
{
    if (play.turn_right != 0) {
        ship_heading = wrap_add(ship_heading, -TURN_STEP);
        if (ship_heading < 0) {
            ship_heading += FULL_TURN;
        }
    } else if (play.turn_left != 0) {
        ship_heading = wrap_add(ship_heading, TURN_STEP);
        if (ship_heading >= FULL_TURN) {
            ship_heading -= FULL_TURN;
        }
    }
}

// Widened so that no stored speed can overflow; the quotient truncates toward zero.
int32_t slowed(int32_t speed)
{
    return static_cast<int32_t>(static_cast<int64_t>(speed) * FRICTION_KEPT / FRICTION_PARTS);
}

void thrust_or_friction(const PlayState &play)
{
    if (play.thrust_held != 0 && ship_active != 0) {
        const int32_t k = floor_shift(ship_heading, STEP_SHIFT);
        ship_vx = wrap_add(ship_vx, floor_shift(THRUST_POWER * cos_step(k), TABLE_SHIFT));
        // Screen y grows downwards, so a positive sine pushes the ship up.
        ship_vy = wrap_add(ship_vy, -floor_shift(THRUST_POWER * sin_step(k), TABLE_SHIFT));
        play_thrust_sound();
        return;
    }
    if (play.frame_counter % FRICTION_FRAMES == 0) {
        ship_vx = slowed(ship_vx);
        ship_vy = slowed(ship_vy);
    }
    stop_thrust_sound();
}

bool respawn_box_blocked()
{
    for (const Rock &rock : rocks) {
        if (rock.active != 0 && rock.x >= RESPAWN_BOX_LEFT && rock.x <= RESPAWN_BOX_RIGHT &&
            rock.y >= RESPAWN_BOX_TOP && rock.y <= RESPAWN_BOX_BOTTOM) {
            return true;
        }
    }
    return false;
}

// While the ship is away: count down, then end the game or bring the ship back to the centre,
// where it waits (timer 0, tried again every frame) while a rock sits on the respawn point.
void run_respawn_countdown(PlayState &play)
{
    respawn_timer = saturating_add(respawn_timer, -1);
    if (respawn_timer > 0) {
        return;
    }
    if (lives <= 0) {
        resume_available = 0;
        play.leave_game = 1;
        return;
    }
    send_ship_home();
    if (play.force_respawn == 0 && respawn_box_blocked()) {
        ship_active = 0;
    }
}

// The world's frame, drawn on the background.
void play_frame(PlayState &play)
{
    play.frame_counter = wrap_add(play.frame_counter, 1);
    turn_ship(play);
    thrust_or_friction(play);
    if (ship_active == 0) {
        run_respawn_countdown(play);
    }
    paint_background();
    const int live_rocks = update_world(play.frame_counter);
    draw_frame(play.frame_counter, play.thrust_held);
    apply_level_clear(live_rocks);
}

} // namespace

int run_game()
{
    loop_starts(false, false);
    if (resume_available == 0) {
        new_game();
    }
    resume_available = 1;
    start_music();

    PlayState play{};
    InputEvent event;
    do {
        const uint32_t frame_start = start_frame();
        while (poll_input(event, INPUT_PLAY)) {
            apply_event(event, play);
        }
        // A paused frame shows the last picture again and counts for nothing in the world.
        if (play.paused == 0) {
            play_frame(play);
        }
        show_frame();
        finish_frame(frame_start);
    } while (play.leave_game == 0);
    if (play.paused != 0) {
        resume_thrust_sound();
    }

    if (score >= high_score) {
        high_score = score;
    }
    return play.quit_requested;
}
