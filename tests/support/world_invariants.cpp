// world_invariants.cpp -- the frame-to-frame rules of the world, as the soak test and the fuzzer
// check them.
#include "world_invariants.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "app/saved_game.h"
#include "base/int_math.h"
#include "base/screen_size.h"
#include "base/trig.h"
#include "gfx/gfx.h"
#include "world/rules.h"
#include "world/world.h"

namespace world_invariants {

namespace {

// Three shots and the ship break at most four rocks in a frame, each worth at most 50.
constexpr int32_t POINTS_PER_FRAME_MAX = 4 * ROCK_POINTS_MAX;
// Near the 32-bit limit awards saturate and the extra-life count no longer follows the score.
constexpr int32_t SCORE_SATURATION = INT32_MAX - 1000;
constexpr int32_t HEADING_STEP = 8;
// Lives and level are a byte each in the saved game.
constexpr int32_t LOADED_COUNT_MAX = 255;

bool within(int32_t value, int32_t span)
{
    return value >= 0 && value < span;
}

bool slower_than(int32_t speed, int32_t limit)
{
    return speed > -limit && speed < limit;
}

// Rocks, shots and sparks below half a span per frame stay on the field under the one-span wrap,
// even a spark that starts up to 28 pixels off it.
bool slow_on_field(int32_t vx, int32_t vy)
{
    return slower_than(vx, SCREEN_WIDTH / 2) && slower_than(vy, SCREEN_HEIGHT / 2);
}

bool on_field(int32_t x, int32_t y)
{
    return within(x, SCREEN_WIDTH) && within(y, SCREEN_HEIGHT);
}

class Problem {
public:
    // Records the first broken rule only: later ones usually follow from it.
    Problem &fails(bool broken, const char *rule)
    {
        if (broken && text.empty()) {
            text = rule;
            failed = true;
        }
        return *this;
    }
    template <typename T> Problem &with(const char *name, const T &value)
    {
        if (failed) {
            std::ostringstream out;
            out << " [" << name << " = " << value << "]";
            text += out.str();
        }
        return *this;
    }
    Problem &done()
    {
        failed = false;
        return *this;
    }

    std::string text;

private:
    bool failed = false;
};

int live_rock_count(const WorldState &s)
{
    int count = 0;
    for (const Rock &rock : s.rocks) {
        count += rock.active != 0 ? 1 : 0;
    }
    return count;
}

bool banner_is_known(const WorldState &s)
{
    if (memchr(s.banner_text, '\0', sizeof s.banner_text) == nullptr) {
        return false;
    }
    const std::string text = s.banner_text;
    if (text.empty() || text == "EXTRA LIFE") {
        return true;
    }
    if (text.compare(0, 6, "LEVEL ") != 0 || text.size() == 6) {
        return false;
    }
    return text.find_first_not_of("0123456789", 6) == std::string::npos;
}

std::string banner_of(const WorldState &s)
{
    return std::string(s.banner_text, strnlen(s.banner_text, sizeof s.banner_text));
}

bool speed_within_limit(int32_t v)
{
    return v >= -SPEED_MAX && v <= SPEED_MAX;
}

// What the loader promises beyond the ranges of any world: counts within a byte of the file,
// scores below the last award, and everything in play on its field at a speed within the limit.
void check_loaded_limits(const WorldState &s, Problem &p)
{
    p.fails(!within(s.lives, LOADED_COUNT_MAX + 1) || s.level > LOADED_COUNT_MAX,
            "lives or level outside 0..255")
        .with("lives", s.lives).with("level", s.level).done();
    p.fails(s.score > SCORE_MAX || s.high_score > SCORE_MAX, "a score above SCORE_MAX")
        .with("score", s.score).with("high_score", s.high_score).done();
    p.fails(!within(s.ship_x, SHIP_SPAN_X) || !within(s.ship_y, SHIP_SPAN_Y),
            "the ship is off its field")
        .with("ship_x", s.ship_x).with("ship_y", s.ship_y).done();
    p.fails(!speed_within_limit(s.ship_vx) || !speed_within_limit(s.ship_vy),
            "the ship's speed is beyond the limit")
        .with("ship_vx", s.ship_vx).with("ship_vy", s.ship_vy).done();
    const auto moving = [&p](const char *what, int slot, int32_t x, int32_t y, int32_t vx,
                             int32_t vy) {
        p.fails(!on_field(x, y) || !speed_within_limit(vx) || !speed_within_limit(vy), what)
            .with("slot", slot).with("x", x).with("y", y).with("vx", vx).with("vy", vy).done();
    };
    for (int i = 0; i < SHOT_SLOTS; i++) {
        const Shot &shot = s.shots[i];
        if (shot.life >= 0) {
            moving("a shot is off the field or too fast", i, shot.x, shot.y, shot.vx, shot.vy);
        }
    }
    for (int j = 0; j < ROCK_SLOTS; j++) {
        const Rock &rock = s.rocks[j];
        if (rock.active != 0) {
            moving("a rock is off the field or too fast", j, rock.x, rock.y, rock.vx, rock.vy);
        }
    }
    for (int k = 0; k < SPARK_SLOTS; k++) {
        const Spark &spark = s.sparks[k];
        if (spark.life > 0) {
            moving("a spark is off the field or too fast", k, spark.x, spark.y, spark.vx, spark.vy);
        }
    }
}

// Ranges no value may leave, however the world came about; a new game's (strict) and a loaded
// world's are narrower.
void check_ranges(const WorldState &s, Ranges ranges, Problem &p)
{
    const bool strict = ranges == Ranges::PLAY;
    p.fails(s.resume_available != 0 && s.resume_available != 1, "resume_available is not 0 or 1")
        .with("resume_available", s.resume_available).done();
    p.fails(s.ship_active != 0 && s.ship_active != 1, "ship_active is not 0 or 1")
        .with("ship_active", s.ship_active).done();
    p.fails(s.respawn_timer < 0 || s.respawn_timer > GAME_OVER_FRAMES, "respawn_timer outside 0..100")
        .with("respawn_timer", s.respawn_timer).done();
    p.fails(!within(s.ship_heading, FULL_TURN), "ship_heading outside 0..359")
        .with("ship_heading", s.ship_heading).done();
    p.fails(s.score < 0 || s.high_score < 0, "a score is negative")
        .with("score", s.score).with("high_score", s.high_score).done();
    p.fails(s.level < 0, "level is negative").with("level", s.level).done();
    p.fails(!banner_is_known(s), "banner_text is not a banner the game writes")
        .with("banner_text", banner_of(s)).done();
    p.fails(s.banner_timer < 0 || s.banner_timer > BANNER_FRAMES, "banner_timer outside 0..40")
        .with("banner_timer", s.banner_timer).done();
    for (int j = 0; j < ROCK_SLOTS; j++) {
        const Rock &r = s.rocks[j];
        p.fails(r.active != 0 && r.active != 1, "a rock's active is not 0 or 1").with("slot", j).done();
        if (r.active == 0) {
            continue;
        }
        p.fails(r.size < ROCK_SIZE_MIN || r.size > ROCK_SIZE_MAX, "a rock's size is outside 1..4")
            .with("slot", j).with("size", r.size).done();
        p.fails(!within(r.heading, FULL_TURN), "a rock's heading is outside 0..359")
            .with("slot", j).with("heading", r.heading).done();
        p.fails(r.spin < ROCK_SPIN_MIN || r.spin >= ROCK_SPIN_MIN + ROCK_SPINS,
                "a rock's spin is outside -3..2")
            .with("slot", j).with("spin", r.spin).done();
        for (int k = 0; k < OUTLINE_POINTS; k++) {
            const OutlinePoint &point = r.outline[k];
            p.fails(!within(point.inset, OUTLINE_INSETS), "an outline inset is outside 0..2")
                .with("slot", j).with("vertex", k).done();
            p.fails(point.angle < VERTEX_SPACING * k ||
                        point.angle >= VERTEX_SPACING * k + VERTEX_SPREAD,
                    "an outline angle is outside its vertex's 40 degrees")
                .with("slot", j).with("vertex", k).with("angle", point.angle).done();
        }
    }
    for (int i = 0; i < SHOT_SLOTS; i++) {
        p.fails(s.shots[i].life > SHOT_LIFE || (strict && s.shots[i].life < -1),
                "a shot's life is outside -1..30")
            .with("slot", i).with("life", s.shots[i].life).done();
    }
    for (int k = 0; k < SPARK_SLOTS; k++) {
        p.fails(s.sparks[k].life > SPARK_LIFE || (strict && s.sparks[k].life < 0),
                "a spark's life is outside 0..16")
            .with("slot", k).with("life", s.sparks[k].life).done();
    }
    if (strict) {
        p.fails(s.lives < 0, "lives is negative").with("lives", s.lives).done();
        p.fails(s.ship_active == 1 && s.respawn_timer != 0, "a ship in play has a countdown")
            .with("respawn_timer", s.respawn_timer).done();
        p.fails(s.ship_active == 1 && s.lives < 1, "a ship in play is not counted in lives")
            .with("lives", s.lives).done();
        p.fails(s.level < 1, "level is below 1").with("level", s.level).done();
    }
    if (ranges == Ranges::LOADED) {
        check_loaded_limits(s, p);
    }
}

} // namespace

std::string out_of_range(const WorldState &s, Ranges ranges)
{
    Problem p;
    check_ranges(s, ranges, p);
    return p.text;
}

bool same_world(const WorldState &a, const WorldState &b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

bool survives_save_and_load(const std::string &path)
{
    const WorldState before = take_world();
    // An earlier file's higher high score would be kept, as from another copy of the game.
    remove(path.c_str());
    save_saved_game(path.c_str());
    clear_world();
    load_saved_game(path.c_str());
    WorldState after = take_world();
    memcpy(after.banner_text, before.banner_text, sizeof after.banner_text);
    after.banner_timer = before.banner_timer;
    return same_world(after, before);
}

bool Watch::world_is_tame() const
{
    if (ship_wild_x || ship_wild_y) {
        return false;
    }
    for (const Rock &r : last.rocks) {
        if (r.active != 0 && !(on_field(r.x, r.y) && slow_on_field(r.vx, r.vy))) {
            return false;
        }
    }
    for (const Shot &shot : last.shots) {
        if (shot.life >= 0 && !(on_field(shot.x, shot.y) && slow_on_field(shot.vx, shot.vy))) {
            return false;
        }
    }
    for (const Spark &spark : last.sparks) {
        if (spark.life > 0 && !(on_field(spark.x, spark.y) && slow_on_field(spark.vx, spark.vy))) {
            return false;
        }
    }
    return true;
}

void Watch::enter_game()
{
    last = take_world();
    if (last.resume_available == 0) {
        // run_game will start a new game: its first frame follows the new-game state.
        strict = true;
        games_started++;
        last.ship_x = SHIP_HOME_X;
        last.ship_y = SHIP_HOME_Y;
        last.ship_vx = 0;
        last.ship_vy = 0;
        last.ship_heading = SHIP_HOME_HEADING;
        last.ship_active = 1;
        last.respawn_timer = 0;
        last.lives = 3;
        last.score = 0;
        last.level = 1;
        for (Rock &r : last.rocks) {
            r.active = 0;
        }
        for (Shot &shot : last.shots) {
            shot.life = 0;
        }
        for (Spark &spark : last.sparks) {
            spark.life = 0;
        }
    }
    last.resume_available = 1;
    at_entry = last;
    heading_class = static_cast<int32_t>(floor_mod(last.ship_heading, HEADING_STEP));
    ship_wild_x = !(within(last.ship_x, SHIP_SPAN_X) && slower_than(last.ship_vx, SHIP_SPAN_X));
    ship_wild_y = !(within(last.ship_y, SHIP_SPAN_Y) && slower_than(last.ship_vy, SHIP_SPAN_Y));
    world_tame = world_is_tame();
}

std::string Watch::after_play_frame()
{
    play_frames++;
    WorldState now = take_world();
    // Only a loaded world can hold a ship away with neither lives nor countdown; the game ends
    // in its first frame with the countdown counted on to -1, and that is as far as it goes.
    if (!strict && now.resume_available == 0 && last.respawn_timer == 0 && now.respawn_timer == -1) {
        now.respawn_timer = 0;
    }
    // Every family is checked (each keeps its own counts); the first broken rule is reported.
    Problem ranges;
    check_ranges(now, strict ? Ranges::PLAY : Ranges::ANY, ranges);
    bool level_cleared = false;
    const std::string found[] = {
        ranges.text,
        score_and_level(now, level_cleared),
        lives_and_respawn(now),
        heading(now),
        wrapping(now, level_cleared),
    };
    for (const std::string &problem : found) {
        if (!problem.empty()) {
            return problem;
        }
    }
    return "";
}

// Score, level and high score; a new level's rocks, slots and banner.
std::string Watch::score_and_level(const WorldState &now, bool &level_cleared)
{
    Problem p;
    p.fails(now.score < last.score, "the score went down")
        .with("before", last.score).with("now", now.score).done();
    p.fails(now.score - static_cast<int64_t>(last.score) > POINTS_PER_FRAME_MAX,
            "the score rose by more than four rocks' worth in one frame")
        .with("before", last.score).with("now", now.score).done();
    p.fails(now.high_score != at_entry.high_score, "high_score changed during play")
        .with("at entry", at_entry.high_score).with("now", now.high_score).done();
    level_cleared = now.level == static_cast<int64_t>(last.level) + 1;
    p.fails(now.level != last.level && !level_cleared, "level changed by other than one")
        .with("before", last.level).with("now", now.level).done();
    if (level_cleared) {
        levels_cleared++;
        const int expected_rocks = now.level < MAX_LEVEL_ROCKS ? now.level + 1 : MAX_LEVEL_ROCKS;
        p.fails(live_rock_count(now) != expected_rocks, "a new level has the wrong number of rocks")
            .with("level", now.level).with("rocks", live_rock_count(now)).done();
        for (const Rock &r : now.rocks) {
            p.fails(r.active != 0 && !(on_field(r.x, r.y) && (r.y < 40 || r.y >= 200)),
                    "a level rock starts outside the top and bottom bands")
                .with("x", r.x).with("y", r.y).done();
        }
        for (const Spark &spark : now.sparks) {
            p.fails(spark.life > 0, "a spark outlived the start of a level").done();
        }
        for (const Shot &shot : now.shots) {
            p.fails(shot.life != 0, "a shot outlived the start of a level").done();
        }
        p.fails(banner_of(now) != "LEVEL " + std::to_string(now.level) || now.banner_timer != BANNER_FRAMES,
                "a new level did not start its banner")
            .with("banner_text", banner_of(now)).with("banner_timer", now.banner_timer).done();
    }
    if (now.level > highest_level) {
        highest_level = now.level;
    }
    return p.text;
}

// Lives: one more for each multiple of 10000 passed, one less for a destroyed ship; the respawn
// countdown, the ship's return and the end of the game.
std::string Watch::lives_and_respawn(const WorldState &now)
{
    Problem p;
    if (now.score < SCORE_SATURATION) {
        const int64_t gained = now.score / EXTRA_LIFE_POINTS - last.score / EXTRA_LIFE_POINTS;
        const int64_t lost = gained - (static_cast<int64_t>(now.lives) - last.lives);
        p.fails(lost != 0 && lost != 1, "lives changed other than by extra lives and one loss")
            .with("lives before", last.lives).with("lives now", now.lives)
            .with("score before", last.score).with("score now", now.score).done();
        if (lost == 1) {
            ships_lost++;
            p.fails(now.ship_active != 0, "a ship was lost but is still in play").done();
            p.fails(now.respawn_timer != (now.lives == 0 ? GAME_OVER_FRAMES : RESPAWN_FRAMES),
                    "a lost ship did not start its countdown")
                .with("lives", now.lives).with("respawn_timer", now.respawn_timer).done();
        } else if (lost == 0) {
            p.fails(last.ship_active == 1 && now.ship_active == 0,
                    "the ship left play without a life lost").done();
            if (last.ship_active == 0) {
                const int32_t expected = last.respawn_timer > 1 ? last.respawn_timer - 1 : 0;
                p.fails(now.respawn_timer != expected, "the respawn countdown skipped")
                    .with("before", last.respawn_timer).with("now", now.respawn_timer).done();
            }
        }
        // A ship brought back, or waiting for a clear centre, is parked at home, nose up.
        const bool back = last.ship_active == 0 && now.ship_active == 1;
        const bool waiting = lost == 0 && now.ship_active == 0 && now.respawn_timer == 0 && now.lives > 0;
        if (back || waiting) {
            p.fails(now.ship_x != SHIP_HOME_X || now.ship_y != SHIP_HOME_Y || now.ship_vx != 0 ||
                        now.ship_vy != 0 || now.ship_heading != SHIP_HOME_HEADING,
                    "a returning ship is not parked at the centre, nose up")
                .with("x", now.ship_x).with("y", now.ship_y).with("vx", now.ship_vx)
                .with("vy", now.ship_vy).with("heading", now.ship_heading).done();
        }
    }
    if (now.resume_available == 0) {
        p.fails(now.lives > 0 || now.ship_active != 0 || now.respawn_timer != 0,
                "the game ended with a life or a ship left")
            .with("lives", now.lives).with("ship_active", now.ship_active).done();
    }
    return p.text;
}

// Turning keeps a heading's remainder by 8; a ship brought back starts again from 90.
std::string Watch::heading(const WorldState &now) const
{
    Problem p;
    if (strict) {
        const int32_t heading_rest = static_cast<int32_t>(floor_mod(now.ship_heading, HEADING_STEP));
        p.fails(heading_rest != heading_class && heading_rest != SHIP_HOME_HEADING % HEADING_STEP,
                "ship_heading left its steps of 8")
            .with("ship_heading", now.ship_heading).done();
    }
    return p.text;
}

// Wrapping: one span per frame keeps the ship on its field while it is slower than that; rocks,
// shots and sparks stay on the field from a fresh level on while all of them are slow and the
// ship, which shots leave from, is on its field. Checked last: it moves the frame on.
std::string Watch::wrapping(const WorldState &now, bool level_cleared)
{
    Problem p;
    if (!slower_than(now.ship_vx, SHIP_SPAN_X)) {
        ship_wild_x = true;
    }
    if (!slower_than(now.ship_vy, SHIP_SPAN_Y)) {
        ship_wild_y = true;
    }
    p.fails(!ship_wild_x && !within(now.ship_x, SHIP_SPAN_X), "ship_x left its field")
        .with("ship_x", now.ship_x).with("ship_vx", now.ship_vx).done();
    p.fails(!ship_wild_y && !within(now.ship_y, SHIP_SPAN_Y), "ship_y left its field")
        .with("ship_y", now.ship_y).with("ship_vy", now.ship_vy).done();
    ship_wild_x = !within(now.ship_x, SHIP_SPAN_X);
    ship_wild_y = !within(now.ship_y, SHIP_SPAN_Y);

    // After start_level the shots hold stale fields until their last move, so they are not
    // looked at in that frame.
    last = now;
    if (level_cleared) {
        world_tame = true;
        for (Shot &shot : last.shots) {
            shot.life = -1;
        }
    }
    world_tame = world_tame && world_is_tame();
    if (world_tame) {
        wrap_checked_frames++;
    }
    if (world_tame || level_cleared) {
        for (int j = 0; j < ROCK_SLOTS; j++) {
            const Rock &r = now.rocks[j];
            p.fails(r.active != 0 && !on_field(r.x, r.y), "a slow rock left the field")
                .with("slot", j).with("x", r.x).with("y", r.y).done();
        }
    }
    if (world_tame && !level_cleared) {
        for (int i = 0; i < SHOT_SLOTS; i++) {
            const Shot &shot = now.shots[i];
            p.fails(shot.life >= 0 && !on_field(shot.x, shot.y), "a slow shot left the field")
                .with("slot", i).with("x", shot.x).with("y", shot.y).done();
        }
        for (int k = 0; k < SPARK_SLOTS; k++) {
            const Spark &spark = now.sparks[k];
            p.fails(spark.life > 0 && !on_field(spark.x, spark.y), "a slow spark left the field")
                .with("slot", k).with("x", spark.x).with("y", spark.y).done();
        }
    }
    return p.text;
}

std::string Watch::after_game() const
{
    const WorldState now = take_world();
    Problem p;
    const int32_t expected = now.score >= at_entry.high_score ? now.score : at_entry.high_score;
    p.fails(now.high_score != expected, "high_score is not the best of the old one and the score")
        .with("high_score", now.high_score).with("score", now.score)
        .with("old high_score", at_entry.high_score).done();
    p.fails(now.resume_available != 0 && now.resume_available != 1, "resume_available is not 0 or 1")
        .done();
    return p.text;
}

void Watch::enter_title()
{
    at_entry = take_world();
}

std::string Watch::after_title_frame() const
{
    WorldState now = take_world();
    Problem p;
    p.fails(now.resume_available != at_entry.resume_available &&
                !(at_entry.resume_available == 1 && now.resume_available == 0),
            "the title screen set resume_available")
        .with("resume_available", now.resume_available).done();
    now.resume_available = at_entry.resume_available;
    p.fails(!same_world(now, at_entry), "the title screen changed the world").done();
    return p.text;
}

} // namespace world_invariants
