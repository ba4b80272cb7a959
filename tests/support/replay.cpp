// replay.cpp -- plays golden-replay scripts through the harness and writes down what they leave.
#include "replay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/saved_game.h"
#include "app/session.h"
#include "harness.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "world/world.h"

namespace replay {

namespace {

// Turns script text into sessions and back, runs the sessions one after another through the game's
// own loops, and compares the trace they leave with an expected one. play sets up the screen and
// the log, then play_session schedules a session's events in the harness and installs a flip
// callback, which is where the frame lines are made. The sessions share one saved-game file, so
// their order matters. The trace and the optional digests are matched by index: code that adds
// lines to the trace must keep the digests in step.
constexpr int SCREEN_BITS = 16;          // the depth the game asks for
constexpr int QUIT_MARGIN_FRAMES = 2000; // a session still running this long after its script
constexpr int OBSERVED_FRAME_LIMIT = 100000;
constexpr int SAVED_BYTES_PER_LINE = 32;

// Parses a whole decimal number in 0..max; no sign, no locale.
bool parse_number(const std::string &word, unsigned long max, unsigned long &value)
{
    // Ten characters are enough for the largest seed, 4294967295. Leading zeros count toward the
    // ten, so 00000000007 is refused.
    if (word.empty() || word.size() > 10) {
        return false;
    }
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value <= max;
}

// Takes at most one argument from the stream and leaves event untouched when it returns false. A
// second argument, as in "5 joy_down 3 4", stays in the stream for parse_script to find, while a
// word after quit or focus_lost is refused here because argument is then not empty.
bool parse_event(std::istringstream &words, const std::string &kind, InputEvent &event)
{
    std::string argument;
    words >> argument;
    const Key key = key_named(argument.c_str());
    unsigned long button;
    if ((kind == "key_down" || kind == "key_up") && key != KEY_NONE) {
        event = kind == "key_down" ? harness::key_down(key) : harness::key_up(key);
        return true;
    }
    if ((kind == "joy_down" || kind == "joy_up") && parse_number(argument, 255, button)) {
        const int b = static_cast<int>(button);
        event = kind == "joy_down" ? harness::joy_down(b) : harness::joy_up(b);
        return true;
    }
    if (kind == "quit" && argument.empty()) {
        event = harness::quit_event();
        return true;
    }
    if (kind == "focus_lost" && argument.empty()) {
        event = harness::focus_lost();
        return true;
    }
    return false;
}

// FNV-1a over the 320x240 picture, every 16-bit pixel value low byte first, whatever the
// machine's byte order; the padding at the end of a row is left out.
std::string picture_hash()
{
    uint64_t hash = 14695981039346656037u;
    const auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211u;
    };
    const uint8_t *row = static_cast<const uint8_t *>(screen->pixels);
    // Rows are pitch bytes apart, which can be more than the 2 * w bytes of their pixels, so the
    // step must not be worked out from the width.
    for (int y = 0; y < screen->h; y++, row += screen->pitch) {
        for (int x = 0; x < screen->w; x++) {
            uint16_t pixel;
            // Copying the bytes avoids assuming that the row is aligned for a uint16_t.
            memcpy(&pixel, row + 2 * x, sizeof pixel);
            mix(static_cast<uint8_t>(pixel & 0xff));
            mix(static_cast<uint8_t>(pixel >> 8));
        }
    }
    // Room for sixteen hex digits and the terminating null; the zero padding keeps small hashes at
    // full width.
    char text[17];
    snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Joins the logged calls into one word without spaces, so that they stay a single column of the
// trace line: entries "a 1" and "b 2" become "a:1,b:2". Reading also empties the log, so a second
// call in the same frame would give "-".
std::string mixer_calls()
{
    std::string calls;
    for (const std::string &entry : harness::mixer_log) {
        if (!calls.empty()) {
            calls += ',';
        }
        for (char c : entry) {
            calls += c == ' ' ? ':' : c;
        }
    }
    harness::mixer_log.clear();
    harness::play_timing.clear();
    return calls.empty() ? "-" : calls;
}

// Appends the file's bytes with decimal offsets: a file of 70 bytes gives lines at 0000, 0032 and
// 0064, the last holding 6 bytes. A file that cannot be opened gives a "saved none" line, while an
// empty one gives no line.
void add_saved_game(const std::string &label, const std::string &path,
                    std::vector<std::string> &trace)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        trace.push_back(label + ":saved none");
        return;
    }
    uint8_t bytes[SAVED_BYTES_PER_LINE];
    for (size_t offset = 0;; offset += SAVED_BYTES_PER_LINE) {
        const size_t got = fread(bytes, 1, sizeof bytes, file);
        if (got == 0) {
            break;
        }
        char line[64];
        snprintf(line, sizeof line, ":saved %04zu ", offset);
        std::string text = label + line;
        for (size_t i = 0; i < got; i++) {
            char hex[3];
            snprintf(hex, sizeof hex, "%02x", bytes[i]);
            text += hex;
        }
        trace.push_back(text);
    }
    fclose(file);
}

// Tells the observer which loop each frame belongs to.
class LoopTracker : public SessionWatcher {
public:
    explicit LoopTracker(bool &title) : title_(title) {}
    void title_starts() override { title_ = true; }
    void play_starts() override { title_ = false; }

private:
    // Refers to play_session's own flag, which the flip callback reads, so the tracker must not
    // outlive that variable.
    bool &title_;
};

void play_session(int index, const Session &session, const std::string &state_path,
                  const Observer &observe, std::vector<std::string> &trace,
                  std::vector<std::string> *digests)
{
    const std::string label = std::to_string(index + 1);
    harness::reset();
    // The game's start-up keeps channel 0 for the engine.
    harness::reserved_channels = 1;
    harness::use_fake_effects();
    clear_world();
    srand(session.seed);
    int last_frame = 0;
    for (const ScriptEvent &scripted : session.events) {
        harness::at_frame(scripted.frame, scripted.event);
        // Events need not be listed in frame order, so the latest frame is searched for instead of
        // taken from the last entry.
        last_frame = scripted.frame > last_frame ? scripted.frame : last_frame;
    }
    // With its last event at frame 300, a session may run to frame 2300. An observer can keep
    // adding events, so the script's last frame then says nothing about the end and the larger
    // limit applies.
    harness::frame_limit = observe ? OBSERVED_FRAME_LIMIT : last_frame + QUIT_MARGIN_FRAMES;
    // Cleared just before the run, so that the first frame's line does not include what the setup
    // above did.
    harness::rand_calls = 0;
    harness::mixer_log.clear();
    bool title = true;
    // world_digest never returns an empty string, so the first frame always differs from this and
    // gets its world line.
    std::string last_world;
    harness::on_flip = [&](int frame) {
        const std::string frame_label = label + ":" + std::to_string(frame);
        trace.push_back(frame_label + " " + picture_hash() + " " +
                        std::to_string(harness::rand_calls) + " " + mixer_calls());
        const std::string world = world_digest();
        if (digests != nullptr) {
            digests->resize(trace.size() - 1);
            digests->push_back(world);
        }
        // The world in words wherever it changed, so that a re-recorded trace's diff says what
        // the game did differently, not only that its pictures did.
        if (world != last_world) {
            trace.push_back(frame_label + " world " + world);
            if (digests != nullptr) {
                digests->push_back(world);
            }
            last_world = world;
        }
        // Zeroed once the line is recorded and before the observer runs, so the next line counts
        // from here.
        harness::rand_calls = 0;
        if (observe) {
            observe(index, frame, title);
        }
    };
    LoopTracker loops(title);
    run_session(state_path.c_str(), &loops);
    // The callback holds references to this function's locals and must be gone before they are.
    harness::on_flip = nullptr;
    add_saved_game(label, state_path, trace);
}

} // namespace

// Each line that is not blank once its comment is cut must start a session or add an event to the
// latest one, so an event ahead of the first session is an error. On failure, sessions keeps what
// was read before the bad line.
bool parse_script(const std::string &text, std::vector<Session> &sessions, std::string &error)
{
    sessions.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); number++) {
        const size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        std::istringstream words(line);
        std::string first, second;
        if (!(words >> first)) {
            continue;
        }
        words >> second;
        unsigned long value;
        InputEvent event;
        std::string rest;
        // The last read in either branch has to fail, since a leftover word makes the line an
        // error. Frame 0 is refused below because frames count from 1.
        if (first == "session" && parse_number(second, UINT32_MAX, value) && !(words >> rest)) {
            sessions.push_back(Session{});
            sessions.back().seed = static_cast<unsigned>(value);
        } else if (!sessions.empty() && parse_number(first, 1000000, value) && value > 0 &&
                   parse_event(words, second, event) && !(words >> rest)) {
            sessions.back().events.push_back({static_cast<int>(value), event});
        } else {
            // Blank and comment lines are counted too, so the number matches the text as given;
            // the line is quoted without its comment.
            error = "line " + std::to_string(number) + ": " + line;
            return false;
        }
    }
    if (sessions.empty()) {
        error = "no session";
        return false;
    }
    return true;
}

// Writes events in the order they are stored, without sorting by frame: button 3 pressed at frame
// 12 becomes "12 joy_down 3".
std::string format_script(const std::vector<Session> &sessions)
{
    std::string text;
    for (const Session &session : sessions) {
        text += "session " + std::to_string(session.seed) + "\n";
        for (const ScriptEvent &scripted : session.events) {
            const InputEvent &e = scripted.event;
            text += std::to_string(scripted.frame) + " ";
            if (e.kind == INPUT_KEY_DOWN || e.kind == INPUT_KEY_UP) {
                text += e.kind == INPUT_KEY_DOWN ? "key_down " : "key_up ";
                const char *name = key_name(static_cast<Key>(e.code));
                // A null pointer must not be appended to a std::string, so a key without a name is
                // written as "?".
                text += name != nullptr ? name : "?";
            } else if (e.kind == INPUT_BUTTON_DOWN || e.kind == INPUT_BUTTON_UP) {
                text += e.kind == INPUT_BUTTON_DOWN ? "joy_down " : "joy_up ";
                text += std::to_string(e.code);
            } else if (e.kind == INPUT_FOCUS_LOST) {
                text += "focus_lost";
            } else {
                text += "quit";
            }
            text += "\n";
        }
    }
    return text;
}

std::vector<std::string> play(const std::vector<Session> &sessions, const std::string &dir,
                              const Observer &observe, std::vector<std::string> *digests)
{
    if (screen == nullptr || screen->format->BitsPerPixel != SCREEN_BITS) {
        harness::open_screen(SCREEN_BITS);
    }
    FILE *const previous_log = log_stream;
    log_stream = tmpfile();
    const std::string state_path = dir + "/" + STATE_FILE_NAME;
    // A saved game left in dir by an earlier run would change how the first session starts. It is
    // removed only once here, so that later sessions can load what earlier ones saved.
    remove(state_path.c_str());
    std::vector<std::string> trace;
    for (size_t i = 0; i < sessions.size(); i++) {
        play_session(static_cast<int>(i), sessions[i], state_path, observe, trace, digests);
    }
    if (digests != nullptr) {
        // Adds the empty entries beside the last session's saved-game lines, which no later frame
        // is there to fill in.
        digests->resize(trace.size());
    }
    // tmpfile can fail and return null, which fclose must not be given.
    if (log_stream != nullptr) {
        fclose(log_stream);
    }
    log_stream = previous_log;
    return trace;
}

std::string world_digest()
{
    int in_use = 0;
    for (const Rock &rock : rocks) {
        in_use += rock.active != 0 ? 1 : 0;
    }
    char text[128];
    // The shift drops the fraction of a pixel, so a ship that moves by less than a pixel may leave
    // the digest unchanged. The casts make the arguments match %ld whatever the variables' types.
    snprintf(text, sizeof text, "score %ld, lives %ld, level %ld, %d rocks, ship at %ld,%ld",
             static_cast<long>(score), static_cast<long>(lives), static_cast<long>(level), in_use,
             static_cast<long>(ship_x >> SHIP_UNIT_SHIFT),
             static_cast<long>(ship_y >> SHIP_UNIT_SHIFT));
    return text;
}

std::string first_difference(const std::vector<std::string> &expected,
                             const std::vector<std::string> &actual,
                             const std::vector<std::string> &digests)
{
    // Gives nothing when digests is too short or holds an empty entry, so the message simply omits
    // that part.
    const auto world = [&](size_t i, const char *when) {
        return i < digests.size() && !digests[i].empty()
                   ? std::string("\n  world ") + when + digests[i]
                   : std::string();
    };
    const auto label = [](const std::string &line) { return line.substr(0, line.find(' ')); };
    for (size_t i = 0; i < expected.size() || i < actual.size(); i++) {
        // Both length checks come before the comparison, which indexes the two vectors. When the
        // replay is short, the world shown is that of its last line, i - 1, as digests follows
        // actual.
        if (i >= actual.size()) {
            return "the replay ended before frame " + label(expected[i]) + ": " + expected[i] +
                   (i > 0 ? world(i - 1, "at its end: ") : "");
        }
        if (i >= expected.size()) {
            return "the replay went on past its end: " + actual[i] + world(i, "then: ");
        }
        if (expected[i] != actual[i]) {
            return "frame " + label(expected[i]) + " differs\n  expected: " + expected[i] +
                   "\n  actual:   " + actual[i] + (i > 0 ? world(i - 1, "before: ") : "") +
                   world(i, "then:   ");
        }
    }
    return "";
}

// A final newline adds no empty line, but blank lines inside the text are kept: "a\n\nb\n" gives
// three entries, the second empty.
std::vector<std::string> split_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace replay
