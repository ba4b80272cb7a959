// virtual_pad.cpp -- preloaded into the game by the pad tests: puts a virtual pad of SDL 2 under
// the compatibility library and works its buttons, axes and hat by the game's frame count.
//
// ORBITSHARD_PAD_KIND names the pad (see PADS). ORBITSHARD_PAD_SCRIPT is a list of steps
// "FLIP:bN=V", "FLIP:aN=V" or "FLIP:hN=V" (button, axis or hat N set to V once the game has
// flipped FLIP frames), separated by blanks. With ORBITSHARD_PAD_ATTACH_FLIP the pad is connected
// only once the game has flipped that many frames. SDL 2 is reached through the instance the
// compatibility library has loaded, never linked: both export SDL_Init and friends. The seed is
// fixed (see SDL_GetTicks below), so every run plays the same first level.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct PadKind {
    const char *kind;
    const char *name;
    Uint16 type;
    Uint16 axes, buttons, hats;
    Uint16 vendor, product;
};

// "controller" is a game controller to SDL by its type; "xbox" by its name, with its d-pad on a
// hat; "odd" is known to nobody and needs a mapping; "handheld" has the handheld's 19 buttons.
const PadKind PADS[] = {
    {"controller", "Orbitshard Virtual Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0, 0, 0},
    {"xbox", "Xbox 360 Virtual Pad", SDL_JOYSTICK_TYPE_UNKNOWN, 6, 11, 1, 0, 0},
    {"odd", "Odd Pad", SDL_JOYSTICK_TYPE_UNKNOWN, 4, 16, 0, 0, 0},
    {"handheld", "Handheld Pad", SDL_JOYSTICK_TYPE_UNKNOWN, 0, 19, 0, 0, 0},
};

struct Step {
    int flip;
    char what;
    int index;
    int value;
};
constexpr int MAX_STEPS = 256;
Step steps[MAX_STEPS];
int step_count;
int next_step;
int flips;

SDL_Joystick *pad;
int (*set_button)(SDL_Joystick *, int, Uint8);
int (*set_axis)(SDL_Joystick *, int, Sint16);
int (*set_hat)(SDL_Joystick *, int, Uint8);

template <typename Function> Function next_function(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

template <typename Function> Function sdl2_function(void *library, const char *name)
{
    Function found = reinterpret_cast<Function>(dlsym(library, name));
    if (found == nullptr) {
        fprintf(stderr, "virtual_pad: SDL 2 has no %s\n", name);
        abort();
    }
    return found;
}

// Steps in the order of their flips; those of one flip in the order written.
void sort_steps()
{
    for (int i = 1; i < step_count; i++) {
        const Step step = steps[i];
        int j = i;
        for (; j > 0 && steps[j - 1].flip > step.flip; j--) {
            steps[j] = steps[j - 1];
        }
        steps[j] = step;
    }
}

void read_script()
{
    const char *script = getenv("ORBITSHARD_PAD_SCRIPT");
    if (script == nullptr) {
        return;
    }
    while (*script != '\0') {
        if (step_count == MAX_STEPS) {
            fprintf(stderr, "virtual_pad: more than %d steps\n", MAX_STEPS);
            abort();
        }
        Step step{};
        int used = 0;
        if (sscanf(script, " %d:%c%d=%d%n", &step.flip, &step.what, &step.index, &step.value,
                   &used) != 4) {
            fprintf(stderr, "virtual_pad: cannot read the script at \"%s\"\n", script);
            abort();
        }
        steps[step_count++] = step;
        script += used;
        while (*script == ' ') {
            script++;
        }
    }
    sort_steps();
}

void apply_steps()
{
    while (next_step < step_count && steps[next_step].flip <= flips) {
        const Step &step = steps[next_step++];
        if (step.what == 'b') {
            set_button(pad, step.index, static_cast<Uint8>(step.value));
        } else if (step.what == 'a') {
            set_axis(pad, step.index, static_cast<Sint16>(step.value));
        } else {
            set_hat(pad, step.index, static_cast<Uint8>(step.value));
        }
    }
}

// Attaches and opens the pad in SDL 2 before the game's own joystick start-up lists the pads.
void attach_pad()
{
    const char *kind = getenv("ORBITSHARD_PAD_KIND");
    const PadKind *chosen = nullptr;
    for (const PadKind &candidate : PADS) {
        if (kind != nullptr && strcmp(kind, candidate.kind) == 0) {
            chosen = &candidate;
        }
    }
    if (chosen == nullptr) {
        fprintf(stderr, "virtual_pad: no pad of kind \"%s\"\n", kind != nullptr ? kind : "");
        abort();
    }
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl2 == nullptr) {
        fprintf(stderr, "virtual_pad: SDL 2 is not loaded: %s\n", dlerror());
        abort();
    }
    auto init = sdl2_function<int (*)(Uint32)>(sdl2, "SDL_InitSubSystem");
    using Attach = int (*)(const SDL_VirtualJoystickDesc *);
    auto attach = sdl2_function<Attach>(sdl2, "SDL_JoystickAttachVirtualEx");
    auto open = sdl2_function<SDL_Joystick *(*)(int)>(sdl2, "SDL_JoystickOpen");
    set_button = sdl2_function<decltype(set_button)>(sdl2, "SDL_JoystickSetVirtualButton");
    set_axis = sdl2_function<decltype(set_axis)>(sdl2, "SDL_JoystickSetVirtualAxis");
    set_hat = sdl2_function<decltype(set_hat)>(sdl2, "SDL_JoystickSetVirtualHat");

    SDL_VirtualJoystickDesc desc;
    memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = chosen->type;
    desc.naxes = chosen->axes;
    desc.nbuttons = chosen->buttons;
    desc.nhats = chosen->hats;
    desc.vendor_id = chosen->vendor;
    desc.product_id = chosen->product;
    desc.name = chosen->name;
    if (init(SDL_INIT_JOYSTICK) < 0) {
        fprintf(stderr, "virtual_pad: SDL 2 joystick start-up failed\n");
        abort();
    }
    const int index = attach(&desc);
    pad = index >= 0 ? open(index) : nullptr;
    if (pad == nullptr) {
        fprintf(stderr, "virtual_pad: the pad cannot be attached\n");
        abort();
    }
    read_script();
    apply_steps();
}

int attach_flip()
{
    const char *flip = getenv("ORBITSHARD_PAD_ATTACH_FLIP");
    return flip != nullptr ? atoi(flip) : 0;
}

void before_init(Uint32 flags)
{
    if ((flags & SDL_INIT_JOYSTICK) != 0 && pad == nullptr && attach_flip() == 0) {
        attach_pad();
    }
}

} // namespace

// The game seeds its generator from the ticks read before SDL starts, which the compatibility
// library keeps at 0 (the game then takes the wall clock). A scripted game must meet the same
// first level every run, so that reading is 1 here; every later one is the library's own.
extern "C" Uint32 SDL_GetTicks(void)
{
    static const auto next = next_function<Uint32 (*)()>("SDL_GetTicks");
    const Uint32 ticks = next();
    return ticks != 0 ? ticks : 1;
}

extern "C" int SDL_Init(Uint32 flags)
{
    static const auto next = next_function<int (*)(Uint32)>("SDL_Init");
    before_init(flags);
    return next(flags);
}

extern "C" int SDL_InitSubSystem(Uint32 flags)
{
    static const auto next = next_function<int (*)(Uint32)>("SDL_InitSubSystem");
    before_init(flags);
    return next(flags);
}

// The game's SDL 1.2 flip: the frame is done, the next one sees the steps of this count.
extern "C" int SDL_Flip(void *surface)
{
    static const auto next = next_function<int (*)(void *)>("SDL_Flip");
    const int result = next(surface);
    flips++;
    if (pad == nullptr && flips == attach_flip()) {
        attach_pad();
    }
    if (pad != nullptr) {
        apply_steps();
    }
    return result;
}
