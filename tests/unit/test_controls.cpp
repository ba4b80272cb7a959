// test_controls.cpp -- the table of controls: no key or button is two actions of one loop, a
// replay script can type every control's key, and every document that lists the controls (the
// README, the man page, the page's line of keys, --help) names each one with its keys.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "loop/controls.h"
#include "replay.h"

namespace {

namespace fs = std::filesystem;
const fs::path SOURCE = fs::path(ORBITSHARD_SOURCE_DIR);

// A key and whether it wants Alt held.
using Chord = std::pair<Key, bool>;

std::vector<Chord> keys_of_control(const Control &control)
{
    std::vector<Chord> keys;
    for (int k = 0; k < CONTROL_KEYS && control.keys[k] != KEY_NONE; k++) {
        keys.push_back({control.keys[k], ((control.with_alt >> k) & 1) != 0});
    }
    return keys;
}

std::vector<int> buttons_of_control(const Control &control)
{
    std::vector<int> buttons;
    for (int b = 0; b < CONTROL_BUTTONS && control.buttons[b] != NO_BUTTON; b++) {
        buttons.push_back(control.buttons[b]);
    }
    return buttons;
}

// A key as the documents write it: "Space", "F11", either Shift as "Shift", Enter with Alt as
// "Alt+Enter".
std::string shown(Key key, bool with_alt)
{
    std::string name = key_name(key);
    if (key == KEY_LSHIFT || key == KEY_RSHIFT) {
        return "Shift";
    }
    if (with_alt && (key == KEY_RETURN || key == KEY_ENTER)) {
        return "Alt+Enter";
    }
    name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// `word` in `text` with no letter, digit or '+' just before or after it.
bool has_word(const std::string &text, const std::string &word, bool any_case = false)
{
    std::string haystack = text;
    std::string needle = word;
    if (any_case) {
        for (char &c : haystack) {
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        }
        for (char &c : needle) {
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        }
    }
    const auto part_of_word = [](char c) {
        return isalnum(static_cast<unsigned char>(c)) != 0 || c == '+';
    };
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        const size_t end = at + needle.size();
        if ((at == 0 || !part_of_word(haystack[at - 1])) &&
            (end == haystack.size() || !part_of_word(haystack[end]))) {
            return true;
        }
    }
    return false;
}

std::string read_file(const fs::path &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text from the first line starting with `from` up to the next line starting with `to`.
std::string section(const std::string &text, const std::string &from, const std::string &to)
{
    const size_t start = text.find("\n" + from);
    if (start == std::string::npos) {
        return "";
    }
    const size_t end = text.find("\n" + to, start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> lines_of(const std::string &text)
{
    return replay::split_lines(text);
}

// The man page's entries of a section: each .TP's tag and its first line of text, together.
std::vector<std::string> man_entries(const std::string &text)
{
    std::vector<std::string> entries;
    const std::vector<std::string> lines = lines_of(text);
    for (size_t i = 0; i + 2 < lines.size(); i++) {
        if (lines[i] == ".TP") {
            entries.push_back(lines[i + 1] + " | " + lines[i + 2]);
        }
    }
    return entries;
}

std::vector<std::string> split(const std::string &text, const std::string &between)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(between); at != std::string::npos; at = text.find(between, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + between.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// An entry of a document that names the control and every key of it in `keys`.
bool named(const std::vector<std::string> &entries, const Control &control,
           const std::vector<std::string> &keys)
{
    for (const std::string &text : entries) {
        // A document may break a line anywhere.
        const std::string entry = std::regex_replace(text, std::regex("\\s+"), " ");
        bool all = has_word(entry, control.name, true);
        for (const std::string &key : keys) {
            all = all && has_word(entry, key);
        }
        if (all) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> shown_keys(const Control &control)
{
    std::vector<std::string> keys;
    for (const auto &[key, with_alt] : keys_of_control(control)) {
        keys.push_back(shown(key, with_alt));
    }
    return keys;
}

std::string help_text()
{
    FILE *out = tmpfile();
    FILE *err = tmpfile();
    const char *const argv[] = {"orbitshard", "--help"};
    read_command_line(2, argv, out, err);
    rewind(out);
    std::string text;
    char buffer[256];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, out)) > 0;) {
        text.append(buffer, got);
    }
    fclose(out);
    fclose(err);
    return text;
}

// The keys the page keeps from the browser for the game (web/pre.js), as the page writes them.
std::set<std::string> page_keys()
{
    const std::string script = read_file(SOURCE / "web" / "pre.js");
    const std::string table = section(script, "var ORBITSHARD_GAME_KEYS", "};");
    std::set<std::string> keys;
    const std::regex quoted("'([^']+)'");
    for (std::sregex_iterator it(table.begin(), table.end(), quoted), end; it != end; ++it) {
        keys.insert((*it)[1]);
    }
    if (keys.count("Alt") != 0 && script.find("ORBITSHARD_ENTER") != std::string::npos) {
        keys.insert("Alt+Enter");
    }
    return keys;
}

} // namespace

TEST(Controls, NoKeyOrButtonIsTwoActionsOfOneLoop)
{
    for (const uint8_t loop : {uint8_t{IN_TITLE}, uint8_t{IN_PLAY}}) {
        std::set<Chord> keys;
        std::set<int> buttons;
        for (const Control &control : CONTROLS) {
            if ((control.loops & loop) == 0) {
                continue;
            }
            EXPECT_FALSE(keys_of_control(control).empty()) << control.name << " has no key";
            for (const Chord &key : keys_of_control(control)) {
                EXPECT_TRUE(keys.insert(key).second)
                    << key_name(key.first) << " is a second action's key: " << control.name;
            }
            for (const int button : buttons_of_control(control)) {
                EXPECT_TRUE(buttons.insert(button).second)
                    << "button " << button << " is a second action's: " << control.name;
            }
        }
    }
}

// Every key and button of the table reaches its own action in each loop it acts in, pressed and
// released, and no other loop's.
TEST(Controls, EachKeyAndButtonFindsItsAction)
{
    use_default_keys();
    for (int a = 0; a < ACTION_COUNT; a++) {
        const Control &control = CONTROLS[a];
        for (const uint8_t loop : {uint8_t{IN_TITLE}, uint8_t{IN_PLAY}}) {
            const bool acts = (control.loops & loop) != 0;
            std::vector<InputEvent> events;
            for (const auto &[key, with_alt] : keys_of_control(control)) {
                events.push_back({INPUT_KEY_DOWN, key, static_cast<uint8_t>(with_alt)});
            }
            for (const int button : buttons_of_control(control)) {
                events.push_back({INPUT_BUTTON_DOWN, static_cast<uint8_t>(button), 0});
                events.push_back({INPUT_BUTTON_UP, static_cast<uint8_t>(button), 0});
            }
            for (const InputEvent &event : events) {
                Action found = ACTION_COUNT;
                const bool any = find_action(event, loop, found);
                if (acts) {
                    EXPECT_TRUE(any && found == a) << control.name << ", code " << int{event.code};
                } else {
                    EXPECT_FALSE(any && found == a) << control.name << " acts in another loop";
                }
            }
        }
    }
    Action found;
    EXPECT_FALSE(find_action({INPUT_KEY_DOWN, KEY_RETURN, 0}, IN_PLAY, found))
        << "Enter without Alt is no control";
    ASSERT_TRUE(find_action({INPUT_KEY_DOWN, KEY_SPACE, 1}, IN_PLAY, found));
    EXPECT_EQ(found, ACTION_FIRE) << "a key with Alt held is still its own";
}

TEST(Controls, AReplayScriptTypesEveryControlsKey)
{
    for (const Control &control : CONTROLS) {
        for (const Key key : control.keys) {
            if (key == KEY_NONE) {
                break;
            }
            const std::string script = std::string("session 1\n3 key_down ") + key_name(key) +
                                       "\n4 key_up " + key_name(key) + "\n";
            std::vector<replay::Session> sessions;
            std::string error;
            ASSERT_TRUE(replay::parse_script(script, sessions, error)) << error;
            ASSERT_EQ(sessions.at(0).events.size(), 2u);
            EXPECT_EQ(sessions[0].events[0].event.code, key) << control.name;
            EXPECT_EQ(sessions[0].events[0].event.kind, INPUT_KEY_DOWN);
            EXPECT_EQ(replay::format_script(sessions), script) << control.name;
        }
    }
}

TEST(Controls, TheDocumentsNameEveryControlWithItsKeys)
{
    const std::string readme = read_file(SOURCE / "README.md");
    std::vector<std::string> readme_rows;
    for (const std::string &line : lines_of(section(readme, "## Playing", "## "))) {
        if (line.rfind("| ", 0) == 0) {
            readme_rows.push_back(line);
        }
    }
    const std::vector<std::string> man =
        man_entries(section(read_file(SOURCE / "dist" / "orbitshard.6.in"), ".SH CONTROLS", ".SH"));
    const std::vector<std::string> help = lines_of(help_text());
    const std::string shell = read_file(SOURCE / "web" / "shell.html");
    const std::string key_line = section(shell, "<p id=\"keys\">", "<p id=\"status\">");
    const std::vector<std::string> page =
        split(key_line.substr(0, key_line.find("<span id=\"pad-keys\"")), "&middot;");
    const std::set<std::string> on_page = page_keys();
    ASSERT_FALSE(readme_rows.empty());
    ASSERT_FALSE(man.empty());
    ASSERT_GT(page.size(), 1u);
    ASSERT_FALSE(on_page.empty());

    for (const Control &control : CONTROLS) {
        const std::vector<std::string> keys = shown_keys(control);
        EXPECT_TRUE(named(man, control, keys)) << "the man page: " << control.name;
        EXPECT_TRUE(named(help, control, keys)) << "--help: " << control.name;
        // The README's row gives the handheld's buttons too, in its last column.
        bool row_found = false;
        for (const std::string &row : readme_rows) {
            const std::vector<std::string> cells = split(row, "|");
            if (cells.size() < 6 || !has_word(cells[1], control.name, true)) {
                continue;
            }
            bool all = true;
            for (const std::string &key : keys) {
                all = all && has_word(cells[2], key);
            }
            for (const int button : buttons_of_control(control)) {
                all = all && has_word(cells[4], std::to_string(button));
            }
            row_found = row_found || all;
        }
        EXPECT_TRUE(row_found) << "the README's table of controls: " << control.name;
        // The page names the keys it keeps for the game; the others are the browser's own.
        std::vector<std::string> page_keys_of;
        for (const std::string &key : keys) {
            if (on_page.count(key) != 0) {
                page_keys_of.push_back(key);
            }
        }
        if (!page_keys_of.empty()) {
            EXPECT_TRUE(named(page, control, page_keys_of)) << "the page's keys: " << control.name;
        }
    }
}

// The keys file is written with the table's names of actions and keys.cpp's names of keys: the
// README and the man page list them all.
TEST(Controls, TheKeysFilesDocumentsListEveryActionAndKey)
{
    const std::string readme =
        section(read_file(SOURCE / "README.md"), "**Keys of your own.**", "In play the top line");
    const std::string man = section(read_file(SOURCE / "dist" / "orbitshard.6.in"),
                                    ".SH KEYS OF ONE'S OWN", ".SH FILES");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(man.empty());
    for (const Control &control : CONTROLS) {
        EXPECT_NE(readme.find(std::string("`") + control.name + "`"), std::string::npos)
            << "the README: " << control.name;
        EXPECT_TRUE(has_word(man, control.name)) << "the man page: " << control.name;
    }
    // Runs of keys are written as their ends: "`a` to `z`", "`f1` to `f12`".
    const auto inside_a_run = [](const std::string &name) {
        const auto number_after = [&name](size_t prefix) {
            const std::string rest = name.substr(prefix);
            return !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos
                       ? std::stoi(rest)
                       : -1;
        };
        if (name.size() == 1 && isalpha(static_cast<unsigned char>(name[0])) != 0) {
            return name[0] > 'a' && name[0] < 'z';
        }
        if (name.rfind("kp", 0) == 0) {
            return number_after(2) > 0 && number_after(2) < 9;
        }
        if (name[0] == 'f') {
            return number_after(1) > 1 && number_after(1) < 12;
        }
        return number_after(0) > 0 && number_after(0) < 9;
    };
    for (int k = KEY_NONE + 1; k < KEY_COUNT; k++) {
        const std::string name = key_name(static_cast<Key>(k));
        const bool in_run = inside_a_run(name);
        if (in_run) {
            continue;
        }
        EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << "the README: " << name;
        EXPECT_TRUE(has_word(man, name)) << "the man page: " << name;
    }
}
