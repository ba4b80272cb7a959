// probe.cpp -- orbitshard-e2e-probe: what the end-to-end test asks of screenshots of the real
// window, of the saved game and of recorded audio, answered with the game's own drawing and
// saved-game code, so that the test script only drives the X server and the keys.
//
//   probe screen QUESTION BACKGROUND.bmp SHOT.bmp [ARG...]   exit 0: yes, 1: no; prints what it saw
//   probe size SHOT.bmp                                      prints WIDTHxHEIGHT
//   probe whole-pixels SHOT.bmp                              exit 0: every game pixel is a
//                                                            square of one colour; prints the
//                                                            scale and where the picture lies
//   probe saved FILE                                         prints name=value lines, exit 1 when
//                                                            FILE is not a whole saved game
//   probe edit FILE NAME=VALUE... [calm]                     changes fields of a saved game;
//                                                            calm stops the ship at the centre
//                                                            and parks the rocks in a corner
//   probe first-sound FILE                                   byte offset of the first sound
//   probe audio-level FILE FROM TO                           prints "PEAK RMS" of the samples
//                                                            between two byte offsets, in
//                                                            sample units (full scale 32768)
//   probe audio-difference A FROM_A B FROM_B OUT             writes A - B, lined up at the two
//                                                            offsets, to OUT
//
// Exit status 2 means the probe itself could not work (bad arguments or files).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/saved_game.h"
#include "base/screen_size.h"
#include "compat_library.h"
#include "gfx/gfx.h"
#include "guarded_screen.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "world/world.h"

namespace {

constexpr int PROBE_ERROR = 2;

[[noreturn]] void give_up(const std::string &why)
{
    fprintf(stderr, "orbitshard-e2e-probe: %s\n", why.c_str());
    exit(PROBE_ERROR);
}

// --- Pictures: a screenshot at the game's own 320x240, each pixel as 8-bit red, green, blue.

struct Rgb {
    int r, g, b;
};

struct Picture {
    std::vector<Rgb> pixels;  // SCREEN_WIDTH x SCREEN_HEIGHT, row by row
    const Rgb &at(int x, int y) const { return pixels[static_cast<size_t>(y * SCREEN_WIDTH + x)]; }
};

// A screenshot as 32-bit pixels, and where the game's picture lies in it: scaled by the largest
// whole factor k that fits, centred, with black around it (a window of exactly k times the
// picture has none).
struct Screenshot {
    SDL_Surface *image;
    int k, left, top;
    uint32_t at(int x, int y) const
    {
        uint32_t value;
        memcpy(&value, static_cast<const uint8_t *>(image->pixels) + y * image->pitch + 4 * x,
               sizeof value);
        return value & 0xffffff;
    }
};

Screenshot load_shot(const char *path)
{
    SDL_Surface *loaded = SDL_LoadBMP(path);
    if (loaded == nullptr) {
        give_up(std::string("cannot read ") + path + ": " + SDL_GetError());
    }
    SDL_Surface *rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_Surface *image = SDL_ConvertSurface(loaded, rgb->format, SDL_SWSURFACE);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(loaded);
    if (image == nullptr) {
        give_up(std::string("cannot convert ") + path + ": " + SDL_GetError());
    }
    const int k = std::min(image->w / SCREEN_WIDTH, image->h / SCREEN_HEIGHT);
    Screenshot shot{image, k, (image->w - k * SCREEN_WIDTH) / 2, (image->h - k * SCREEN_HEIGHT) / 2};
    bool black_around = k >= 1;
    SDL_LockSurface(image);
    for (int y = 0; y < image->h && black_around; y++) {
        for (int x = 0; x < image->w; x++) {
            const bool inside = x >= shot.left && x < shot.left + k * SCREEN_WIDTH &&
                                y >= shot.top && y < shot.top + k * SCREEN_HEIGHT;
            if (!inside && shot.at(x, y) != 0) {
                black_around = false;
                break;
            }
        }
    }
    if (!black_around) {
        give_up(std::string(path) + " is " + std::to_string(image->w) + "x" +
                std::to_string(image->h) +
                ", not the game's picture scaled by a whole factor and centred on black");
    }
    return shot;
}

void free_shot(Screenshot &shot)
{
    SDL_UnlockSurface(shot.image);
    SDL_FreeSurface(shot.image);
}

// With sharp (nearest-pixel) scaling each game pixel is a k x k block, so the blocks' top-left
// pixels are the game's picture exactly.
Picture load_picture(const char *path)
{
    Screenshot shot = load_shot(path);
    Picture picture;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            const uint32_t value = shot.at(shot.left + x * shot.k, shot.top + y * shot.k);
            picture.pixels.push_back({static_cast<int>(value >> 16 & 0xff),
                                      static_cast<int>(value >> 8 & 0xff),
                                      static_cast<int>(value & 0xff)});
        }
    }
    free_shot(shot);
    return picture;
}

// Exit 0 when every game pixel of the shot is one k x k block of one colour (a scale of 4.5
// makes them 4 and 5 pixels wide in turn, with blended or doubled edges); prints the scale, or
// the first block that is not whole.
int whole_pixels(const char *path)
{
    Screenshot shot = load_shot(path);
    int status = 0;
    for (int y = 0; y < shot.k * SCREEN_HEIGHT && status == 0; y++) {
        for (int x = 0; x < shot.k * SCREEN_WIDTH; x++) {
            const int bx = x - x % shot.k;
            const int by = y - y % shot.k;
            if (shot.at(shot.left + x, shot.top + y) != shot.at(shot.left + bx, shot.top + by)) {
                printf("the game pixel at %d,%d is not one %dx%d block\n", bx / shot.k,
                       by / shot.k, shot.k, shot.k);
                status = 1;
                break;
            }
        }
    }
    if (status == 0) {
        printf("scale %d at %d,%d\n", shot.k, shot.left, shot.top);
    }
    free_shot(shot);
    return status;
}

// --- What a pixel shows, given the background image's pixel beneath it. The screen has 16 bits,
// so the game's colours come back with their low bits changed.

struct Pixel {
    Rgb shot;        // in the screenshot
    Rgb background;  // in the background image
};

int distance(int a, int b)
{
    return a > b ? a - b : b - a;
}

bool is_green(const Pixel &p)
{
    return p.shot.r <= 16 && p.shot.g >= 240 && p.shot.b <= 16;
}

bool is_cyan(const Pixel &p)
{
    return p.shot.r >= 112 && p.shot.r <= 144 && p.shot.g >= 240 && p.shot.b >= 240;
}

bool is_score_blue(const Pixel &p)
{
    return p.shot.r >= 112 && p.shot.r <= 144 && p.shot.g >= 112 && p.shot.g <= 144 &&
           p.shot.b >= 240;
}

bool is_white(const Rgb &c)
{
    return c.r >= 240 && c.g >= 240 && c.b >= 240;
}

bool is_drawn(const Pixel &p)
{
    return distance(p.shot.r, p.background.r) > 24 || distance(p.shot.g, p.background.g) > 24 ||
           distance(p.shot.b, p.background.b) > 24;
}

bool is_drawn_white(const Pixel &p)
{
    return is_white(p.shot) && is_drawn(p);
}

// The ship's lines are shades of blue.
bool is_ship(const Pixel &p)
{
    return is_drawn(p) && p.shot.b >= 150 && p.shot.b >= p.shot.r + 40 && p.shot.b >= p.shot.g + 40;
}

// Where the background is bright enough to tell from a black screen.
bool is_bright_background(const Pixel &p)
{
    return p.background.r + p.background.g + p.background.b >= 120;
}

// The background as the 16-bit screen shows it (5, 6 and 5 bits).
bool shows_background(const Pixel &p)
{
    return is_bright_background(p) && p.shot.r / 8 == p.background.r / 8 &&
           p.shot.g / 4 == p.background.g / 4 && p.shot.b / 8 == p.background.b / 8;
}

struct Box {
    const char *name;
    int x0, y0, x1, y1;  // inclusive
    bool (*test)(const Pixel &);
};

// The title screen's lines: text at scale 5 is 8 pixels a character and 10 high; the score lines
// are drawn twice, one pixel apart.
const Box TITLE_BOXES[] = {
    {"new_game", 113, 178, 210, 192, is_green},
    {"continue", 113, 198, 210, 212, is_green},
    {"high", 103, 3, 193, 18, is_cyan},
    {"score_line", 103, 23, 193, 38, is_score_blue},
};

// The play screen: the background wherever it is bright, the life icons (noses at
// (310 - 10 i, 4)), the ship at the centre and anywhere in its column.
const Box PLAY_BOXES[] = {
    {"bright", 0, 0, 319, 239, is_bright_background},
    {"background", 0, 0, 319, 239, shows_background},
    {"life1", 308, 2, 312, 9, is_drawn_white},
    {"life2", 298, 2, 302, 9, is_drawn_white},
    {"life3", 288, 2, 292, 9, is_drawn_white},
    {"ship_home", 148, 108, 172, 132, is_ship},
    {"ship_column", 146, 40, 174, 239, is_ship},
};

constexpr int MAX_LIVES_SHOWN = 3;
constexpr int LINE_SEEN = 30;        // pixels of a line of text that show it is there
constexpr int ICON_SEEN = 3;
constexpr int SHIP_SEEN = 5;
constexpr int BRIGHT_SEEN = 1000;
constexpr int CHANGE_SEEN = 20;      // pixels: a rock's or the ship's step shows, noise does not
constexpr int BACKGROUND_PERCENT = 85; // of the bright background shown as it is

// The score as the HUD draws it: six digits, bold, at (3, 3), scale 10, 13 pixels apart.
constexpr int SCORE_DIGITS = 6;
constexpr int SCORE_X = 3;
constexpr int SCORE_Y = 3;
constexpr int HUD_SCALE = 10;
constexpr int DIGIT_PITCH = HUD_SCALE + 3;
constexpr int DIGIT_HEIGHT = 2 * HUD_SCALE + 3; // two grid cells, the bold copy and the shadow
constexpr int DIGIT_MISMATCH_ALLOWED = 5;       // a star or the edge of a rock across a digit

class Screen {
public:
    Screen(const Picture &shot, const Picture &background) : shot_(shot), background_(background) {}

    Pixel at(int x, int y) const { return {shot_.at(x, y), background_.at(x, y)}; }

    int count(const Box &box) const
    {
        int n = 0;
        for (int y = box.y0; y <= box.y1; y++) {
            for (int x = box.x0; x <= box.x1; x++) {
                n += box.test(at(x, y)) ? 1 : 0;
            }
        }
        return n;
    }

    template <size_t N> void measure(const Box (&boxes)[N])
    {
        for (const Box &box : boxes) {
            seen_.push_back({box.name, count(box)});
        }
    }

    int seen(const char *name) const
    {
        for (const auto &entry : seen_) {
            if (entry.first == name) {
                return entry.second;
            }
        }
        give_up(std::string("nothing measured as ") + name);
    }

    void note(const std::string &what) { notes_ += " " + what; }

    // Pixels that tell this screenshot from another.
    int differing(const Picture &other) const
    {
        int n = 0;
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                n += is_drawn({shot_.at(x, y), other.at(x, y)}) ? 1 : 0;
            }
        }
        return n;
    }

    std::string report() const
    {
        std::string out;
        for (const auto &entry : seen_) {
            out += entry.first + "=" + std::to_string(entry.second) + " ";
        }
        return out + notes_;
    }

    // Each digit of the score as the best match among the game's own ten, drawn with its font
    // into a test screen; '?' where none matches.
    std::string score() const
    {
        picture::TestScreen glyphs(16);
        glyphs.make_current();
        const Colour white = make_colour(255, 255, 255);
        std::string digits;
        for (int cell = 0; cell < SCORE_DIGITS; cell++) {
            const int x0 = SCORE_X + DIGIT_PITCH * cell;
            char best = '?';
            int best_mismatch = DIGIT_MISMATCH_ALLOWED + 1;
            for (char digit = '0'; digit <= '9'; digit++) {
                const int mismatch = digit_mismatch(glyphs, digit, x0, white);
                if (mismatch < best_mismatch) {
                    best = digit;
                    best_mismatch = mismatch;
                }
            }
            digits += best;
        }
        screen = nullptr;
        return digits;
    }

private:
    int digit_mismatch(picture::TestScreen &glyphs, char digit, int x0, Colour white) const
    {
        SDL_FillRect(glyphs.surface(), nullptr, glyphs.untouched());
        const char text[] = {digit, '\0'};
        draw_text(text, x0, SCORE_Y, HUD_SCALE, white);
        draw_text(text, x0 + 1, SCORE_Y + 1, HUD_SCALE, white);
        int mismatch = 0;
        for (int y = SCORE_Y; y < SCORE_Y + DIGIT_HEIGHT; y++) {
            for (int x = x0; x < x0 + DIGIT_PITCH; x++) {
                const Pixel p = at(x, y);
                // The background's own white stars say nothing.
                if (p.background.r >= 200 && p.background.g >= 200 && p.background.b >= 200) {
                    continue;
                }
                const bool lit = glyphs.read(x, y) == glyphs.map(white);
                mismatch += lit != is_white(p.shot) ? 1 : 0;
            }
        }
        return mismatch;
    }

    const Picture &shot_;
    const Picture &background_;
    std::vector<std::pair<std::string, int>> seen_;
    std::string notes_;
};

bool title_shown(Screen &s)
{
    s.measure(TITLE_BOXES);
    return s.seen("new_game") >= LINE_SEEN && s.seen("high") >= LINE_SEEN;
}

bool play_shown(Screen &s)
{
    s.measure(PLAY_BOXES);
    return s.seen("bright") >= BRIGHT_SEEN &&
           s.seen("background") * 100 >= s.seen("bright") * BACKGROUND_PERCENT;
}

// Life icons 1..lives drawn, the next ones not.
bool lives_shown(const Screen &s, int lives)
{
    for (int i = 1; i <= MAX_LIVES_SHOWN; i++) {
        const int n = s.seen(("life" + std::to_string(i)).c_str());
        if (i <= lives ? n < ICON_SEEN : n != 0) {
            return false;
        }
    }
    return true;
}

bool score_reads(Screen &s, int value)
{
    char wanted[16];
    snprintf(wanted, sizeof wanted, "%06d", value);
    const std::string digits = s.score();
    s.note("score " + digits);
    return digits == wanted;
}

int number(const char *text)
{
    char *end = nullptr;
    const long value = strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < INT32_MIN || value > INT32_MAX) {
        give_up(std::string("not a number: ") + text);
    }
    return static_cast<int>(value);
}

// One question of a screenshot. The questions:
//   title             the title screen, with its menu and high score
//   title-continue    the title screen offering X - CONTINUE
//   title-first       the title screen of a first start: no X - CONTINUE, no score line
//   play              a play frame over the background
//   game LIVES SCORE  a play frame with that many life icons and that score
//   new-game          a play frame of a new game: three lives, score 0, the ship at the centre
//   ship-moved        a play frame with the ship off the centre, up or down its column
//   moved-on          a play frame that is no longer a new game's: the ship off the centre, or
//                     a ship lost
//   changed-from SHOT a play frame that differs from an earlier screenshot: the game goes on
int ask(const std::string &question, Screen &s, int argc, char **argv)
{
    bool yes = false;
    if (question == "title") {
        yes = title_shown(s);
    } else if (question == "title-continue") {
        yes = title_shown(s) && s.seen("continue") >= LINE_SEEN;
    } else if (question == "title-first") {
        yes = title_shown(s) && s.seen("continue") == 0 && s.seen("score_line") == 0;
    } else if (question == "play") {
        yes = play_shown(s);
    } else if (question == "game" && argc == 2) {
        yes = play_shown(s) && lives_shown(s, number(argv[0])) && score_reads(s, number(argv[1]));
    } else if (question == "new-game") {
        yes = play_shown(s) && lives_shown(s, MAX_LIVES_SHOWN) && s.seen("ship_home") >= SHIP_SEEN &&
              score_reads(s, 0);
    } else if (question == "ship-moved") {
        yes = play_shown(s) && s.seen("ship_home") == 0 &&
              s.seen("ship_column") - s.seen("ship_home") >= SHIP_SEEN;
    } else if (question == "moved-on") {
        yes = play_shown(s) &&
              !(lives_shown(s, MAX_LIVES_SHOWN) && s.seen("ship_home") >= SHIP_SEEN);
    } else if (question == "changed-from" && argc == 1) {
        const int changed = s.differing(load_picture(argv[0]));
        s.note("changed " + std::to_string(changed));
        yes = play_shown(s) && changed >= CHANGE_SEEN;
    } else {
        give_up("no such question of a screenshot: " + question);
    }
    printf("%s\n", s.report().c_str());
    return yes ? 0 : 1;
}

// --- The saved game, read and written by the game's own code.

struct Field {
    const char *name;
    int32_t *value;
};

const Field FIELDS[] = {
    {"resumable", &resume_available}, {"lives", &lives},   {"level", &level},
    {"score", &score},                {"ship_y", &ship_y}, {"shot0_vy", &shots[0].vy},
};

std::string file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::string();
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A whole saved game is one the game reads and writes back byte for byte.
bool whole_saved_game(const std::string &path)
{
    const std::string original = file_bytes(path);
    if (original.empty()) {
        fprintf(stderr, "orbitshard-e2e-probe: %s is missing or empty\n", path.c_str());
        return false;
    }
    load_saved_game(path.c_str());
    const std::string copy = path + ".probe";
    save_saved_game(copy.c_str());
    const std::string again = file_bytes(copy);
    remove(copy.c_str());
    if (again != original) {
        fprintf(stderr, "orbitshard-e2e-probe: %s (%zu bytes) is not a saved game as the game "
                        "writes it (%zu bytes)\n", path.c_str(), original.size(), again.size());
        return false;
    }
    return true;
}

int print_saved(const char *path)
{
    if (!whole_saved_game(path)) {
        return 1;
    }
    for (const Field &field : FIELDS) {
        printf("%s=%d\n", field.name, static_cast<int>(*field.value));
    }
    return 0;
}

// Rocks at rest in the bottom left corner never reach a ship at rest at the centre nor cover the
// score, the level or the ships left at the top, and no shot is left in flight: the game then
// shows what was stored for as long as a test looks.
constexpr int32_t PARKED_ROCK_X = 40;
constexpr int32_t PARKED_ROCK_Y = 200;

void calm_world()
{
    ship_x = SHIP_HOME_X;
    ship_y = SHIP_HOME_Y;
    ship_vx = 0;
    ship_vy = 0;
    for (Rock &rock : rocks) {
        rock.x = PARKED_ROCK_X;
        rock.y = PARKED_ROCK_Y;
        rock.vx = 0;
        rock.vy = 0;
    }
    for (Shot &shot : shots) {
        shot.life = 0;
    }
}

int edit_saved(const char *path, int argc, char **argv)
{
    if (!whole_saved_game(path)) {
        return 1;
    }
    for (int i = 0; i < argc; i++) {
        if (strcmp(argv[i], "calm") == 0) {
            calm_world();
            continue;
        }
        const char *equals = strchr(argv[i], '=');
        const Field *found = nullptr;
        for (const Field &field : FIELDS) {
            if (equals != nullptr &&
                std::string(argv[i], static_cast<size_t>(equals - argv[i])) == field.name) {
                found = &field;
            }
        }
        if (found == nullptr) {
            give_up(std::string("no such field of the saved game: ") + argv[i]);
        }
        *found->value = number(equals + 1);
    }
    save_saved_game(path);
    return 0;
}

// --- Recorded audio: signed 16-bit stereo frames of 4 bytes.

constexpr size_t AUDIO_FRAME_BYTES = 4;

int first_sound(const char *path)
{
    const std::string bytes = file_bytes(path);
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] != '\0') {
            printf("%zu\n", i / AUDIO_FRAME_BYTES * AUDIO_FRAME_BYTES);
            break;
        }
    }
    return 0;
}

constexpr size_t SAMPLE_BYTES = 2;
constexpr int SAMPLE_MIN = -32768;
constexpr int SAMPLE_MAX = 32767;

// The samples of a recording (signed 16-bit little-endian) from byte FROM on, whole frames only.
std::vector<int> samples(const std::string &bytes, size_t from, size_t to)
{
    to = std::min(to, bytes.size()) / AUDIO_FRAME_BYTES * AUDIO_FRAME_BYTES;
    std::vector<int> result;
    for (size_t i = from; i + SAMPLE_BYTES <= to; i += SAMPLE_BYTES) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        result.push_back(static_cast<int16_t>(static_cast<uint16_t>(low | high << 8)));
    }
    return result;
}

// A byte offset, taken back to the start of its frame (the file may have been read mid-write).
size_t offset(const char *text)
{
    const int value = number(text);
    if (value < 0) {
        give_up(std::string("not a byte offset: ") + text);
    }
    return static_cast<size_t>(value) / AUDIO_FRAME_BYTES * AUDIO_FRAME_BYTES;
}

int audio_level(const char *path, const char *from_text, const char *to_text)
{
    const std::string bytes = file_bytes(path);
    const std::vector<int> stretch = samples(bytes, offset(from_text), offset(to_text));
    if (stretch.empty()) {
        give_up(std::string("no audio in ") + path + " between bytes " + from_text + " and " +
                to_text);
    }
    int peak = 0;
    double squares = 0;
    for (const int sample : stretch) {
        peak = std::max(peak, std::abs(sample));
        squares += static_cast<double>(sample) * sample;
    }
    printf("%d %d\n", peak,
           static_cast<int>(std::sqrt(squares / static_cast<double>(stretch.size()))));
    return 0;
}

// The shorter recording counts as silent past its end.
int audio_difference(const char *a_path, const char *a_from, const char *b_path,
                     const char *b_from, const char *out_path)
{
    const std::vector<int> a = samples(file_bytes(a_path), offset(a_from), SIZE_MAX);
    const std::vector<int> b = samples(file_bytes(b_path), offset(b_from), SIZE_MAX);
    std::string out;
    for (size_t i = 0; i < std::max(a.size(), b.size()); i++) {
        const int difference = (i < a.size() ? a[i] : 0) - (i < b.size() ? b[i] : 0);
        const auto sample = static_cast<uint16_t>(std::clamp(difference, SAMPLE_MIN, SAMPLE_MAX));
        out.push_back(static_cast<char>(sample & 0xff));
        out.push_back(static_cast<char>(sample >> 8));
    }
    std::ofstream file(out_path, std::ios::binary);
    if (!file.write(out.data(), static_cast<std::streamsize>(out.size()))) {
        give_up(std::string("cannot write ") + out_path);
    }
    return 0;
}

[[noreturn]] void usage()
{
    give_up("usage: orbitshard-e2e-probe screen QUESTION BACKGROUND SHOT [ARG...] | size SHOT | whole-pixels SHOT | "
            "saved FILE | edit FILE NAME=VALUE... | first-sound FILE | audio-level FILE FROM TO | "
            "audio-difference A FROM_A B FROM_B OUT | compat-only TEST");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        usage();
    }
    log_stream = stderr;
    const std::string command = argv[1];
    if (command == "screen" && argc >= 5) {
        const Picture background = load_picture(argv[3]);
        const Picture shot = load_picture(argv[4]);
        Screen s(shot, background);
        return ask(argv[2], s, argc - 5, argv + 5);
    }
    if (command == "size" && argc == 3) {
        SDL_Surface *image = SDL_LoadBMP(argv[2]);
        if (image == nullptr) {
            give_up(std::string("cannot read ") + argv[2] + ": " + SDL_GetError());
        }
        printf("%dx%d\n", image->w, image->h);
        SDL_FreeSurface(image);
        return 0;
    }
    if (command == "whole-pixels" && argc == 3) {
        return whole_pixels(argv[2]);
    }
    if (command == "saved" && argc == 3) {
        return print_saved(argv[2]);
    }
    if (command == "edit" && argc >= 4) {
        return edit_saved(argv[2], argc - 3, argv + 3);
    }
    if (command == "first-sound" && argc == 3) {
        return first_sound(argv[2]);
    }
    if (command == "audio-level" && argc == 5) {
        return audio_level(argv[2], argv[3], argv[4]);
    }
    if (command == "compat-only" && argc == 3) {
        const char *reason = linked_to_classic_sdl() ? compat_library_only(argv[2]) : nullptr;
        if (reason != nullptr) {
            printf("needs the SDL 1.2 compatibility library: %s\n", reason);
        }
        return reason != nullptr ? 0 : 1;
    }
    if (command == "audio-difference" && argc == 7) {
        return audio_difference(argv[2], argv[3], argv[4], argv[5], argv[6]);
    }
    usage();
}
