// title_screen.cpp -- the animated title: letters flying in and settling, the colour cycle,
// credits and scores, the growing title rock, and the choice of a new game, continuing or quitting.
#include "loop/title.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/int_math.h"
#include "base/screen_size.h"
#include "base/trig.h"
#include "gfx/gfx.h"
#include "loop/controls.h"
#include "loop/save_notice.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/pacing.h"
#include "platform/platform.h"
#include "world/world.h"

int32_t save_notice_frames;

namespace {

const char TITLE[] = "ORBITSHARD";
constexpr int TITLE_LETTERS = sizeof TITLE - 1;
constexpr int32_t LETTER_HOME_X = 90;    // resting place of the first letter
constexpr int32_t LETTER_SPACING = 14;
constexpr int32_t LETTER_HOME_Y = 100;
constexpr int32_t LETTER_SCALE = 10;
constexpr int32_t LETTER_TOP_SPEED = 4;
constexpr int32_t SETTLE_REACH = 8;      // a moving letter this close (each way) settles

// The colour cycle: components run modulo 255, each letter a step ahead of its left neighbour.
constexpr int64_t CYCLE_LENGTH = 255;
constexpr int64_t GREEN_OFFSET = 256;

struct TextLine {
    const char *text;
    int32_t x, y;
};

const TextLine AUTHOR_LINE = {"BY QUAX MERIDOLT", 96, 140};
const TextLine PORT_LINE = {"PORTED BY TORNVEX & MOD BY ZUVARIK", 24, 155};
const TextLine NEW_GAME_LINE = {"A - NEW GAME", 115, 180};
const TextLine CONTINUE_LINE = {"X - CONTINUE", 115, 200};
// Below everything else, only for a moment after a save has failed.
const TextLine SAVE_FAILED_LINE = {"THE GAME COULD NOT BE SAVED", 52, 220};
constexpr int32_t TEXT_SCALE = 5;
constexpr int32_t AUTHOR_GREY = 128;
constexpr int32_t PORT_GREY = 96;

constexpr int SCORE_BUFFER_SIZE = 20;
constexpr int32_t SCORES_X = 105;
constexpr int32_t HIGH_Y = 5;
constexpr int32_t SCORE_Y = 25;
constexpr int64_t BLINK_PERIOD = 20;     // a score that is the high score shows for the first
constexpr int64_t BLINK_SHOWN = 10;      // 10 frames of every 20

// The title rock: radius numerators (divided by the shrink) and angles of its 12 vertices.
struct RockVertex {
    int32_t radius;
    int32_t angle;
};
constexpr int ROCK_VERTICES = 12;
constexpr RockVertex TITLE_ROCK[ROCK_VERTICES] = {
    {40, 0},   {30, 30},  {40, 55},  {25, 90},  {40, 120}, {35, 130},
    {40, 160}, {30, 200}, {45, 220}, {25, 265}, {30, 300}, {45, 335},
};
constexpr int32_t ROCK_SPEEDS_X = 4;     // 2..5 pixels a frame to the right
constexpr int32_t ROCK_SLOWEST_X = 2;
constexpr int32_t ROCK_SPEEDS_Y = 10;    // -5..4 pixels a frame
constexpr int32_t ROCK_SPEED_Y_OFFSET = 5;
constexpr int32_t SPIN_STEP = 2;
constexpr int32_t START_SHRINK = 40;
constexpr int32_t SHRINK_FRAMES = 3;     // the rock grows every third frame

struct TitleRock {
    int32_t x, y;    // centre, pixels
    int32_t vx, vy;  // pixels per frame
};

// Everything one visit of the title screen keeps; drawn afresh on every entry.
struct TitleState {
    TitleLetter letters[TITLE_LETTERS];
    TitleRock rock;
    int32_t spin;
    int32_t shrink;
    int32_t frame;
    int32_t arrived;
    int quit;
    int leave;
};

int32_t letter_home_x(int i)
{
    return LETTER_HOME_X + LETTER_SPACING * i;
}

void set_up(TitleState &title)
{
    title = TitleState{};
    title.shrink = START_SHRINK;
    for (int i = 0; i < TITLE_LETTERS; i++) {
        TitleLetter &letter = title.letters[i];
        letter.x = rand() % SCREEN_WIDTH;
        letter.y = rand() % SCREEN_HEIGHT;
        // A letter that starts on its resting place would never move, so the settling rule
        // would never count it and the full title would never appear on this visit.
        if (letter.x == letter_home_x(i) && letter.y == LETTER_HOME_Y) {
            title.arrived++;
        }
    }
    title.rock.x = rand() % SCREEN_WIDTH;
    title.rock.y = rand() % SCREEN_HEIGHT;
    title.rock.vx = rand() % ROCK_SPEEDS_X + ROCK_SLOWEST_X;
    title.rock.vy = rand() % ROCK_SPEEDS_Y - ROCK_SPEED_Y_OFFSET;
}

// The frame count, the rock's turn and growth, and its drift across the wrapping screen.
void count_frame(TitleState &title)
{
    title.spin = (title.spin + SPIN_STEP) % FULL_TURN;
    title.frame = wrap_add(title.frame, 1);
    if (title.frame % SHRINK_FRAMES == 0 && title.shrink > 1) {
        title.shrink--;
    }
    TitleRock &rock = title.rock;
    rock.x += rock.vx;
    if (rock.x >= SCREEN_WIDTH) {
        rock.x -= SCREEN_WIDTH;
    }
    rock.y += rock.vy;
    if (rock.y > SCREEN_HEIGHT - 1) {
        rock.y -= SCREEN_HEIGHT;
    } else if (rock.y < 0) {
        rock.y += SCREEN_HEIGHT;
    }
}

void choose(Action action, TitleState &title)
{
    switch (action) {
    case ACTION_QUIT:
        title.quit = 1;
        title.leave = 1;
        break;
    case ACTION_PLAY:
        title.leave = 1;
        break;
    case ACTION_NEW_GAME:
        resume_available = 0;
        title.leave = 1;
        break;
    case ACTION_CONTINUE:
        if (resume_available == 1) {
            title.leave = 1;
        }
        break;
    default: // the desktop's, or play's
        take_desktop_action(action);
        break;
    }
}

// Presses choose; releases and a lost focus change nothing here.
void apply_event(const InputEvent &event, TitleState &title)
{
    Action action;
    if (event.kind == INPUT_QUIT) {
        choose(ACTION_QUIT, title);
    } else if ((event.kind == INPUT_KEY_DOWN || event.kind == INPUT_BUTTON_DOWN) &&
               find_action(event, IN_TITLE, action)) {
        choose(action, title);
    }
}

// One step toward the home coordinate: speed up toward it, up to the top speed either way.
int32_t steer(int32_t position, int32_t home, int32_t velocity)
{
    if (position > home && velocity > -LETTER_TOP_SPEED) {
        return velocity - 1;
    }
    if (position < home && velocity < LETTER_TOP_SPEED) {
        return velocity + 1;
    }
    return velocity;
}

void move_letters(TitleState &title)
{
    for (int i = 0; i < TITLE_LETTERS; i++) {
        if (step_title_letter(title.letters[i], letter_home_x(i))) {
            title.arrived++;
        }
    }
}

void draw_line_of_text(const TextLine &line, Colour colour)
{
    draw_text(line.text, line.x, line.y, TEXT_SCALE, colour);
}

void draw_full_title(const TitleState &title)
{
    const int64_t frame = title.frame;
    for (int i = 0; i < TITLE_LETTERS; i++) {
        const int64_t red = floor_mod(frame + i, CYCLE_LENGTH);
        const int64_t green = floor_mod(2 * frame + GREEN_OFFSET + 2 * i, CYCLE_LENGTH);
        const int64_t blue = floor_mod(5 * frame + 5 * i, CYCLE_LENGTH);
        draw_glyph(TITLE[i], letter_home_x(i), LETTER_HOME_Y, LETTER_SCALE,
                   make_colour(static_cast<int32_t>(red), static_cast<int32_t>(green),
                               static_cast<int32_t>(blue)));
    }
    draw_line_of_text(AUTHOR_LINE, make_colour(AUTHOR_GREY, AUTHOR_GREY, AUTHOR_GREY));
    draw_line_of_text(PORT_LINE, make_colour(PORT_GREY, PORT_GREY, PORT_GREY));

    char text[SCORE_BUFFER_SIZE];
    snprintf(text, sizeof text, "HIGH %.6d", static_cast<int>(high_score));
    draw_bold(text, SCORES_X, HIGH_Y, TEXT_SCALE, make_colour(128, 255, 255));

    // A score that is the high score blinks.
    if (score == 0 || (score == high_score && floor_mod(frame, BLINK_PERIOD) >= BLINK_SHOWN)) {
        return;
    }
    if (resume_available == 1) {
        snprintf(text, sizeof text, "SCR  %.6d", static_cast<int>(score));
    } else {
        snprintf(text, sizeof text, "LAST %.6d", static_cast<int>(score));
    }
    draw_bold(text, SCORES_X, SCORE_Y, TEXT_SCALE, make_colour(128, 128, 255));
}

void draw_title_rock(const TitleState &title, Colour white)
{
    for (int k = 0; k < ROCK_VERTICES; k++) {
        const RockVertex &from = TITLE_ROCK[k];
        const RockVertex &to = TITLE_ROCK[(k + 1) % ROCK_VERTICES];
        draw_polar_segment(from.radius / title.shrink, from.angle, to.radius / title.shrink,
                           to.angle, white, title.rock.x, title.rock.y, title.spin);
    }
}

void draw_title_frame(const TitleState &title)
{
    paint_black();
    // The lines go straight into the held screen, after the fill.
    const HeldScreen held_screen;
    const Colour white = make_colour(255, 255, 255);
    if (title.arrived < TITLE_LETTERS) {
        for (int i = 0; i < TITLE_LETTERS; i++) {
            draw_glyph(TITLE[i], title.letters[i].x, title.letters[i].y, LETTER_SCALE, white);
        }
    } else {
        draw_full_title(title);
    }
    const Colour green = make_colour(0, 255, 0);
    draw_line_of_text(NEW_GAME_LINE, green);
    if (resume_available == 1) {
        draw_line_of_text(CONTINUE_LINE, green);
    }
    if (save_notice_frames > 0) {
        draw_line_of_text(SAVE_FAILED_LINE, make_colour(255, 64, 64));
    }
    draw_title_rock(title, white);
}

} // namespace

bool step_title_letter(TitleLetter &letter, int32_t home_x)
{
    letter.x += letter.vx;
    letter.y += letter.vy;
    letter.vx = steer(letter.x, home_x, letter.vx);
    letter.vy = steer(letter.y, LETTER_HOME_Y, letter.vy);
    // Only a moving letter settles; a settled one rests with no velocity, where the steps
    // above change nothing.
    if (letter.x >= home_x - SETTLE_REACH && letter.x <= home_x + SETTLE_REACH
        && letter.y >= LETTER_HOME_Y - SETTLE_REACH && letter.y <= LETTER_HOME_Y + SETTLE_REACH
        && (letter.vx != 0 || letter.vy != 0)) {
        letter.x = home_x;
        letter.y = LETTER_HOME_Y;
        letter.vx = 0;
        letter.vy = 0;
        return true;
    }
    return false;
}

int run_title_screen()
{
    TitleState title;
    set_up(title);
    loop_starts(true, resume_available == 1);
    InputEvent event;
    for (;;) {
        const uint32_t frame_start = start_frame();
        count_frame(title);
        while (poll_input(event, INPUT_TITLE)) {
            apply_event(event, title);
        }
        if (title.arrived < TITLE_LETTERS) {
            move_letters(title);
        }
        draw_title_frame(title);
        if (save_notice_frames > 0) {
            save_notice_frames--;
        }
        show_frame();
        finish_frame(frame_start);
        if (title.leave != 0) {
            return title.quit;
        }
    }
}
