// keys_settings.cpp -- the player's keys file, read line by line into the table's chosen keys.
#include "app/keys_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "loop/controls.h"
#include "platform/input.h"
#include "platform/log.h"

const char KEYS_FILE_NAME[] = "orbitshard-keys.txt";

namespace {

// A settings file is a few lines; more than this is no such file (nor is a FIFO, which would
// hold up the start for good).
constexpr off_t KEYS_FILE_MAX = 64 * 1024;
constexpr int LINE_MAX_LENGTH = 200;
const char ALT_PREFIX[] = "alt+";
const char LINE_SKIPPED[] = "\nWarning: %s, line %d, is not read (%s): %s\n";
const char LONG_LINE_SKIPPED[] = "\nWarning: %s, line %d, is not read: it is too long.\n";
const char FILE_SKIPPED[] = "\nWarning: %s is not read: %s\n";
const char KEY_TWICE[] =
    "\nWarning: %s gives %s%s to both %s and %s; it does what %s does.\n";

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == ',';
}

// `text` without the blanks at either end, in place.
char *trimmed(char *text)
{
    while (is_space(*text)) {
        text++;
    }
    char *end = text + strlen(text);
    while (end > text && is_space(end[-1])) {
        *--end = '\0';
    }
    return text;
}

bool find_action_named(const char *name, Action &action)
{
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (strcmp(CONTROLS[a].name, name) == 0) {
            action = static_cast<Action>(a);
            return true;
        }
    }
    return false;
}

// The next word of `text` from `at` on, ended with a '\0' in place; null when none is left.
char *next_word(char *&at)
{
    while (is_space(*at)) {
        at++;
    }
    if (*at == '\0') {
        return nullptr;
    }
    char *word = at;
    while (*at != '\0' && !is_space(*at)) {
        at++;
    }
    if (*at != '\0') {
        *at++ = '\0';
    }
    return word;
}

// The keys after '=' into `keys` and `with_alt`; null when read, else why not.
const char *read_keys(char *list, Key (&keys)[CONTROL_KEYS], uint8_t &with_alt)
{
    int count = 0;
    with_alt = 0;
    char *at = list;
    for (char *word = next_word(at); word != nullptr; word = next_word(at)) {
        if (count == CONTROL_KEYS) {
            return "more than four keys";
        }
        const size_t prefix = strlen(ALT_PREFIX);
        if (strncmp(word, ALT_PREFIX, prefix) == 0 && word[prefix] != '\0') {
            with_alt = static_cast<uint8_t>(with_alt | 1u << count);
            word += prefix;
        }
        const Key key = key_named(word);
        if (key == KEY_NONE) {
            return "a key it does not know";
        }
        keys[count++] = key;
    }
    for (int k = count; k < CONTROL_KEYS; k++) {
        keys[k] = KEY_NONE;
    }
    return count == 0 ? "no key" : nullptr;
}

// One line, the comment taken off: an action and its keys, or blank. Null when read (or blank),
// else why not.
const char *read_line(char *line)
{
    char *comment = strchr(line, '#');
    if (comment != nullptr) {
        *comment = '\0';
    }
    char *text = trimmed(line);
    if (*text == '\0') {
        return nullptr;
    }
    char *equals = strchr(text, '=');
    if (equals == nullptr) {
        return "no '='";
    }
    *equals = '\0';
    Action action;
    if (!find_action_named(trimmed(text), action)) {
        return "an action it does not know";
    }
    Key keys[CONTROL_KEYS];
    uint8_t with_alt = 0;
    const char *why = read_keys(equals + 1, keys, with_alt);
    if (why != nullptr) {
        return why;
    }
    for (int k = 0; k < CONTROL_KEYS; k++) {
        chosen_keys[action][k] = keys[k];
    }
    chosen_with_alt[action] = with_alt;
    keys_chosen[action] = true;
    return nullptr;
}

void read_lines(FILE *file, const char *path)
{
    char line[LINE_MAX_LENGTH + 2];
    for (int number = 1; fgets(line, sizeof line, file) != nullptr; number++) {
        const size_t length = strlen(line);
        const bool whole = length > 0 && line[length - 1] == '\n';
        if (!whole && !feof(file)) {
            // The rest of a long line is no line of its own.
            int c = fgetc(file);
            while (c != EOF && c != '\n') {
                c = fgetc(file);
            }
            fprintf(log_stream, LONG_LINE_SKIPPED, path, number);
            continue;
        }
        if (whole) {
            line[length - 1] = '\0';
        }
        char copy[sizeof line];
        memcpy(copy, line, sizeof line);
        const char *why = read_line(line);
        if (why != nullptr) {
            fprintf(log_stream, LINE_SKIPPED, path, number, why, trimmed(copy));
        }
    }
}

// A key the file gave two actions of one loop does the first's (in the table's order); the log
// says so.
void report_keys_given_twice(const char *path)
{
    for (int a = 0; a < ACTION_COUNT; a++) {
        const Key(&keys)[CONTROL_KEYS] = keys_of(static_cast<Action>(a));
        const uint8_t alt = alt_keys_of(static_cast<Action>(a));
        for (int b = a + 1; b < ACTION_COUNT; b++) {
            const bool chosen = keys_chosen[a] || keys_chosen[b];
            if ((CONTROLS[a].loops & CONTROLS[b].loops) == 0 || !chosen) {
                continue;
            }
            const Key(&others)[CONTROL_KEYS] = keys_of(static_cast<Action>(b));
            const uint8_t other_alt = alt_keys_of(static_cast<Action>(b));
            for (int k = 0; k < CONTROL_KEYS && keys[k] != KEY_NONE; k++) {
                for (int o = 0; o < CONTROL_KEYS && others[o] != KEY_NONE; o++) {
                    const bool key_alt = ((alt >> k) & 1) != 0;
                    if (keys[k] == others[o] && key_alt == (((other_alt >> o) & 1) != 0)) {
                        fprintf(log_stream, KEY_TWICE, path, key_alt ? ALT_PREFIX : "",
                                key_name(keys[k]), CONTROLS[a].name, CONTROLS[b].name,
                                CONTROLS[a].name);
                    }
                }
            }
        }
    }
}

} // namespace

void read_keys_settings(const char *path)
{
    use_default_keys();
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            fprintf(log_stream, FILE_SKIPPED, path, strerror(errno));
        }
        return;
    }
    struct stat status {};
    FILE *file = nullptr;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= KEYS_FILE_MAX) {
        file = fdopen(fd, "r");
    }
    if (file == nullptr) {
        close(fd);
        fprintf(log_stream, FILE_SKIPPED, path, "it is no regular file of at most 64 KB");
        return;
    }
    read_lines(file, path);
    fclose(file);
    report_keys_given_twice(path);
}
