// memory_surface.cpp -- for the suite under node only: SDL's surfaces as the desktop's dummy video
// driver makes them (16 bits are 5-6-5, 8 bits the 3-3-2 palette), in plain memory, in place of
// the browser's SDL, whose surfaces are canvases of 32 bits and need a page. Also there: SDL's
// start-up and error text, no pads and no sound device, which the browser's SDL asks of the page.
// Defined here, these come before the browser library's own at link time.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The flags that SDL_InitSubSystem records; other bits passed to it are dropped.
constexpr Uint32 SUBSYSTEMS = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;
constexpr int PALETTE_SIZE = 256;
constexpr int DEFAULT_DEPTH = 32;

// The surface first, so that a surface's address is its record's.
struct MemorySurface {
    SDL_Surface surface;
    // surface.format, format.palette and palette.colors point into this same record, so a record
    // must not be copied or moved once make_surface has filled it.
    SDL_PixelFormat format;
    SDL_Palette palette;
    SDL_Color colours[PALETTE_SIZE];
    // False when the caller supplied the pixels, which release then leaves alone.
    bool owns_pixels;
    bool keyed;
    // A raw pixel value in this surface's own format, meaningful only while `keyed` is set.
    Uint32 colour_key;
};

Uint32 initialised = 0;
// Owned here: SDL_SetVideoMode replaces it and SDL_QuitSubSystem frees it. Null means that no mode
// is set.
SDL_Surface *video_surface = nullptr;
char error_text[256];

// Valid only for surfaces that came from make_surface, as the cast relies on a whole record lying
// around the surface.
MemorySurface *record_of(SDL_Surface *surface)
{
    return reinterpret_cast<MemorySurface *>(surface);
}

// The shift of a mask's lowest bit and the bits it lacks of eight.
void describe_mask(Uint32 mask, Uint8 &shift, Uint8 &loss)
{
    shift = 0;
    loss = 8;
    // An absent channel keeps shift 0 and loss 8. Without this return the next loop would never
    // find a set bit and never end.
    if (mask == 0) {
        return;
    }
    // For 0x07e0 five zero bits give shift 5, then six set bits bring loss from 8 down to 2.
    while ((mask & 1) == 0) {
        mask >>= 1;
        shift++;
    }
    while ((mask & 1) != 0 && loss > 0) {
        mask >>= 1;
        loss--;
    }
}

// SDL 1.2's palette of an 8-bit screen: three bits of red, three of green, two of blue.
void fill_default_palette(SDL_Color *colours)
{
    for (int i = 0; i < PALETTE_SIZE; i++) {
        // Each channel's bits are repeated downwards to fill eight, so full intensity reaches 255.
        // Index 0xb6 gives r = g = 0xa0, widened to 0xb6, and b = 2, widened through 0x0a to 0xaa.
        int r = i & 0xe0;
        int g = (i << 3) & 0xe0;
        int b = i & 0x3;
        r |= r >> 3 | r >> 6;
        g |= g >> 3 | g >> 6;
        b |= b << 2;
        b |= b << 4;
        colours[i] = {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), 0};
    }
}

// Null `pixels` makes the surface allocate its own memory and work out its own pitch, ignoring the
// one passed; otherwise it wraps the caller's memory with the caller's pitch. At 8 bits the masks
// are ignored. On failure it returns null with the error text set.
SDL_Surface *make_surface(int width, int height, int depth, void *pixels, int pitch, Uint32 rmask,
                          Uint32 gmask, Uint32 bmask, Uint32 amask)
{
    if (width < 0 || height < 0 || (depth != 8 && depth != 16 && depth != 24 && depth != 32)) {
        SDL_SetError("Unsupported surface: %dx%d at %d bits", width, height, depth);
        return nullptr;
    }
    // Zeroed memory is relied on below: the surface starts unkeyed and unlocked, and at 8 bits its
    // masks, shifts and losses stay 0.
    auto *record = static_cast<MemorySurface *>(calloc(1, sizeof(MemorySurface)));
    if (record == nullptr) {
        SDL_SetError("Out of memory");
        return nullptr;
    }
    SDL_PixelFormat &format = record->format;
    format.BitsPerPixel = static_cast<Uint8>(depth);
    format.BytesPerPixel = static_cast<Uint8>(depth / 8);
    if (depth == 8) {
        record->palette.ncolors = PALETTE_SIZE;
        record->palette.colors = record->colours;
        fill_default_palette(record->colours);
        format.palette = &record->palette;
    } else {
        format.Rmask = rmask;
        format.Gmask = gmask;
        format.Bmask = bmask;
        format.Amask = amask;
        describe_mask(rmask, format.Rshift, format.Rloss);
        describe_mask(gmask, format.Gshift, format.Gloss);
        describe_mask(bmask, format.Bshift, format.Bloss);
        describe_mask(amask, format.Ashift, format.Aloss);
    }
    SDL_Surface &surface = record->surface;
    surface.format = &format;
    surface.w = width;
    surface.h = height;
    surface.refcount = 1;
    surface.clip_rect = {0, 0, width, height};
    record->owns_pixels = pixels == nullptr;
    if (record->owns_pixels) {
        // Rows of whole 4-byte words, as SDL 1.2 makes them.
        pitch = (width * format.BytesPerPixel + 3) & ~3;
        // Five pixels of 16 bits take 10 bytes, rounded up to a pitch of 12. A height of 0 still
        // asks for one row. The pixels start as zero.
        pixels = calloc(static_cast<size_t>(pitch) * static_cast<size_t>(height > 0 ? height : 1), 1);
        if (pixels == nullptr) {
            free(record);
            SDL_SetError("Out of memory");
            return nullptr;
        }
    }
    surface.pitch = pitch;
    surface.pixels = pixels;
    return &surface;
}

// The screen's masks at each depth as the desktop's dummy driver gives them.
SDL_Surface *make_screen_surface(int width, int height, int depth)
{
    switch (depth) {
    case 16:
        return make_surface(width, height, 16, nullptr, 0, 0xf800, 0x07e0, 0x001f, 0);
    case 8:
        return make_surface(width, height, 8, nullptr, 0, 0, 0, 0, 0);
    // 24 and 32 bits share these masks. Any other depth also lands here and is refused by
    // make_surface, so the error text is set in one place.
    default:
        return make_surface(width, height, depth, nullptr, 0, 0xff0000, 0x00ff00, 0x0000ff, 0);
    }
}

// Format and palette live inside the record and go with it, so pointers to them die together with
// the surface.
void release(SDL_Surface *surface)
{
    MemorySurface *record = record_of(surface);
    if (record->owns_pixels) {
        free(surface->pixels);
    }
    free(record);
}

// Does no bounds check: callers clip their coordinates to the surface first.
Uint8 *pixel_at(SDL_Surface *surface, int x, int y)
{
    return static_cast<Uint8 *>(surface->pixels) + y * surface->pitch +
           x * surface->format->BytesPerPixel;
}

// Two- and four-byte pixels are read in the machine's byte order, through memcpy so that the
// address need not be aligned. Three-byte pixels are put together lowest byte first, which
// write_pixel must match.
Uint32 read_pixel(const Uint8 *at, int bytes)
{
    switch (bytes) {
    case 1:
        return *at;
    case 2: {
        Uint16 value;
        memcpy(&value, at, sizeof value);
        return value;
    }
    case 3:
        return static_cast<Uint32>(at[0]) | static_cast<Uint32>(at[1]) << 8 |
               static_cast<Uint32>(at[2]) << 16;
    default: {
        Uint32 value;
        memcpy(&value, at, sizeof value);
        return value;
    }
    }
}

void write_pixel(Uint8 *at, int bytes, Uint32 pixel)
{
    switch (bytes) {
    case 1:
        *at = static_cast<Uint8>(pixel);
        break;
    case 2: {
        const Uint16 value = static_cast<Uint16>(pixel);
        memcpy(at, &value, sizeof value);
        break;
    }
    // The top byte of `pixel` has no place in three bytes and is dropped.
    case 3:
        at[0] = static_cast<Uint8>(pixel);
        at[1] = static_cast<Uint8>(pixel >> 8);
        at[2] = static_cast<Uint8>(pixel >> 16);
        break;
    default:
        memcpy(at, &pixel, sizeof pixel);
        break;
    }
}

// A channel of `8 - loss` bits widened to eight by repeating its bits, as SDL does.
Uint8 widen(Uint32 value, Uint8 loss)
{
    // A missing channel reads as 0. It must leave here, because with `bits` at 0 the loop below
    // would never advance.
    if (loss >= 8) {
        return 0;
    }
    const int bits = 8 - loss;
    // The value moves to the top of the byte and each pass copies it further down. Five bits 10110
    // with loss 3 become 0xb0, then 0xb5 after one pass; two bits 10 with loss 6 go 0x80, 0xa0,
    // 0xa8, 0xaa.
    Uint32 wide = value << loss;
    for (int filled = bits; filled < 8; filled += bits) {
        wide |= wide >> bits;
    }
    return static_cast<Uint8>(wide);
}

bool same_format(const SDL_PixelFormat *a, const SDL_PixelFormat *b)
{
    // make_surface gives a palette to 8-bit surfaces and to no others, so once the depths agree
    // either both formats have one or neither has, and testing `a` is enough.
    return a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->Amask == b->Amask &&
           (a->palette == nullptr ||
            memcmp(a->palette->colors, b->palette->colors, sizeof(SDL_Color) * PALETTE_SIZE) == 0);
}

// A rectangle cut to another; false when nothing is left.
bool intersect(SDL_Rect &rect, const SDL_Rect &bounds)
{
    const int left = rect.x > bounds.x ? rect.x : bounds.x;
    const int top = rect.y > bounds.y ? rect.y : bounds.y;
    const int right = rect.x + rect.w < bounds.x + bounds.w ? rect.x + rect.w : bounds.x + bounds.w;
    const int bottom = rect.y + rect.h < bounds.y + bounds.h ? rect.y + rect.h : bounds.y + bounds.h;
    // Rectangles that do not meet would give a negative size, which is held at 0. `rect` is
    // overwritten even when the answer is false, so callers that still need the original keep a
    // copy.
    rect = {left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0};
    return rect.w > 0 && rect.h > 0;
}

} // namespace

extern "C" {

void SDL_SetError(const char *fmt, ...)
{
    va_list arguments;
    va_start(arguments, fmt);
    // Text longer than the buffer is cut to 255 characters and still terminated.
    vsnprintf(error_text, sizeof error_text, fmt, arguments);
    va_end(arguments);
}

const char *SDL_GetError(void)
{
    // The shared buffer itself, so the next SDL_SetError changes what an earlier caller's pointer
    // shows. Successful calls do not clear it.
    return error_text;
}

void SDL_ClearError(void)
{
    error_text[0] = '\0';
}

int SDL_InitSubSystem(Uint32 flags)
{
    // Bits are set, not counted: however often a subsystem was started, one SDL_QuitSubSystem ends
    // it.
    initialised |= flags & SUBSYSTEMS;
    return 0;
}

int SDL_Init(Uint32 flags)
{
    return SDL_InitSubSystem(flags);
}

void SDL_QuitSubSystem(Uint32 flags)
{
    initialised &= ~flags;
    // The screen lives only as long as the video subsystem, so pointers to it are dead after this.
    // Clearing video_surface makes SDL_DisplayFormat refuse and keeps a second quit from freeing
    // it again.
    if ((flags & SDL_INIT_VIDEO) != 0 && video_surface != nullptr) {
        release(video_surface);
        video_surface = nullptr;
    }
}

Uint32 SDL_WasInit(Uint32 flags)
{
    // Flags of 0 ask about every subsystem at once.
    return initialised & (flags == 0 ? SUBSYSTEMS : flags);
}

void SDL_Quit(void)
{
    SDL_QuitSubSystem(SUBSYSTEMS);
}

int SDL_NumJoysticks(void)
{
    return 0;
}

SDL_Surface *SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    if ((initialised & SDL_INIT_VIDEO) == 0) {
        SDL_SetError("Video subsystem has not been initialized");
        return nullptr;
    }
    // The new screen is made before the old one is released, so a refused mode leaves the current
    // screen in place. After a success, pointers to the earlier screen are no longer valid.
    SDL_Surface *surface = make_screen_surface(width, height, bpp == 0 ? DEFAULT_DEPTH : bpp);
    if (surface == nullptr) {
        return nullptr;
    }
    surface->flags = flags;
    if (video_surface != nullptr) {
        release(video_surface);
    }
    video_surface = surface;
    return surface;
}

SDL_Surface *SDL_GetVideoSurface(void)
{
    return video_surface;
}

int SDL_Flip(SDL_Surface *)
{
    // Nothing to present: drawing goes straight into the screen's memory, where it can be read
    // back.
    return 0;
}

SDL_Surface *SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 rmask,
                                  Uint32 gmask, Uint32 bmask, Uint32 amask)
{
    SDL_Surface *surface =
        make_surface(width, height, depth, nullptr, 0, rmask, gmask, bmask, amask);
    if (surface != nullptr) {
        // The flags are only recorded; they do not change how the surface is laid out.
        surface->flags = flags;
    }
    return surface;
}

SDL_Surface *SDL_CreateRGBSurfaceFrom(void *pixels, int width, int height, int depth, int pitch,
                                      Uint32 rmask, Uint32 gmask, Uint32 bmask, Uint32 amask)
{
    // The pixels remain the caller's and must outlive the surface. `pitch` is used as given, so
    // rows may be of any spacing the caller has.
    return make_surface(width, height, depth, pixels, pitch, rmask, gmask, bmask, amask);
}

// The screen is SDL's to free, as in SDL 1.2.
void SDL_FreeSurface(SDL_Surface *surface)
{
    if (surface != nullptr && surface != video_surface) {
        release(surface);
    }
}

int SDL_LockSurface(SDL_Surface *surface)
{
    // Pixels are plain memory and can be reached without a lock, so locking is only a count.
    surface->locked++;
    return 0;
}

void SDL_UnlockSurface(SDL_Surface *surface)
{
    // An unlock without a matching lock leaves the count at 0.
    if (surface->locked > 0) {
        surface->locked--;
    }
}

Uint32 SDL_MapRGB(const SDL_PixelFormat *format, Uint8 r, Uint8 g, Uint8 b)
{
    if (format->palette != nullptr) {
        // The nearest colour of the palette, the first of equals.
        const SDL_Palette &palette = *format->palette;
        Uint32 best = 0;
        // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is
        // always taken as a start.
        int best_distance = 0x7fffffff;
        for (int i = 0; i < palette.ncolors; i++) {
            const int dr = palette.colors[i].r - r;
            const int dg = palette.colors[i].g - g;
            const int db = palette.colors[i].b - b;
            const int distance = dr * dr + dg * dg + db * db;
            // Strictly less, so a later entry at the same distance does not replace an earlier
            // one.
            if (distance < best_distance) {
                best = static_cast<Uint32>(i);
                best_distance = distance;
            }
        }
        return best;
    }
    // Low bits are cut off, not rounded. In 5-6-5, (255, 128, 8) becomes 31 << 11, 32 << 5 and 1,
    // together 0xfc01. A channel with loss 8 adds nothing, and alpha, where there is any, is set
    // to full.
    return static_cast<Uint32>(r >> format->Rloss) << format->Rshift |
           static_cast<Uint32>(g >> format->Gloss) << format->Gshift |
           static_cast<Uint32>(b >> format->Bloss) << format->Bshift | format->Amask;
}

void SDL_GetRGB(Uint32 pixel, const SDL_PixelFormat *format, Uint8 *r, Uint8 *g, Uint8 *b)
{
    if (format->palette != nullptr) {
        // The remainder keeps the index inside the 256 entries whatever the pixel's upper bits
        // hold.
        const SDL_Color &colour = format->palette->colors[pixel % PALETTE_SIZE];
        *r = colour.r;
        *g = colour.g;
        *b = colour.b;
        return;
    }
    *r = widen((pixel & format->Rmask) >> format->Rshift, format->Rloss);
    *g = widen((pixel & format->Gmask) >> format->Gshift, format->Gloss);
    *b = widen((pixel & format->Bmask) >> format->Bshift, format->Bloss);
}

int SDL_SetColors(SDL_Surface *surface, const SDL_Color *colours, int first, int count)
{
    SDL_Palette *palette = surface->format->palette;
    if (palette == nullptr || first < 0) {
        return 0;
    }
    // Entries past the end of the palette are dropped: 10 colours from 250 on set 250 to 255.
    // Pixels keep their indices and so change colour with the palette.
    for (int i = 0; i < count && first + i < palette->ncolors; i++) {
        palette->colors[first + i] = colours[i];
    }
    return 1;
}

int SDL_SetColorKey(SDL_Surface *surface, int flag, Uint32 key)
{
    MemorySurface *record = record_of(surface);
    // A call without SDL_SRCCOLORKEY turns the key off. The state is kept in the record, where
    // SDL_UpperBlit looks for it.
    record->keyed = (flag & SDL_SRCCOLORKEY) != 0;
    record->colour_key = key;
    return 0;
}

int SDL_FillRect(SDL_Surface *surface, const SDL_Rect *rect, Uint32 colour)
{
    // Works on a copy, so the caller's rectangle is not changed by the clipping. Null fills the
    // whole clip area.
    SDL_Rect area = rect != nullptr ? *rect : surface->clip_rect;
    if (!intersect(area, surface->clip_rect)) {
        return 0;
    }
    const int bytes = surface->format->BytesPerPixel;
    for (int y = area.y; y < area.y + area.h; y++) {
        for (int x = area.x; x < area.x + area.w; x++) {
            // `colour` is already a pixel value of this surface, as SDL_MapRGB returns it, and is
            // written unconverted.
            write_pixel(pixel_at(surface, x, y), bytes, colour);
        }
    }
    return 0;
}

// Clipped to both surfaces as SDL 1.2 clips; `to` gets the area written.
int SDL_UpperBlit(SDL_Surface *source, const SDL_Rect *from, SDL_Surface *target, SDL_Rect *to)
{
    // Null `from` means the whole source. Of `to` only the position counts; the size comes from
    // the source area.
    SDL_Rect area = from != nullptr ? *from : SDL_Rect{0, 0, source->w, source->h};
    SDL_Rect placed = {to != nullptr ? to->x : 0, to != nullptr ? to->y : 0, area.w, area.h};
    // What the source lacks, then what the target's clip leaves out, moves both corners alike.
    SDL_Rect in_source = area;
    bool visible = intersect(in_source, SDL_Rect{0, 0, source->w, source->h});
    // Cutting the source on the left or top shifts the target by the same amount. With a source 8
    // wide, `from` at x -2 and 6 wide, and `to` at x -4, in_source is x 0, width 4, and placed is
    // x -2, width 4.
    placed = {placed.x + in_source.x - area.x, placed.y + in_source.y - area.y, in_source.w,
              in_source.h};
    SDL_Rect written = placed;
    visible = visible && intersect(written, target->clip_rect);
    if (!visible) {
        if (to != nullptr) {
            to->w = 0;
            to->h = 0;
        }
        return 0;
    }
    // What the target's clip cut off is skipped in the source as well. In the same example, a clip
    // starting at 0 leaves written at x 0, width 2, so reading starts at source x 0 + 0 + 2 = 2.
    const int source_x = in_source.x + written.x - placed.x;
    const int source_y = in_source.y + written.y - placed.y;
    const MemorySurface *record = record_of(source);
    // Rows can be copied whole only if pixel values mean the same on both sides and no pixel has
    // to be left out; a colour key needs the test pixel by pixel.
    const bool copy = same_format(source->format, target->format) && !record->keyed;
    const int in_bytes = source->format->BytesPerPixel;
    const int out_bytes = target->format->BytesPerPixel;
    for (int y = 0; y < written.h; y++) {
        if (copy) {
            // memmove, as source and target may be the same surface and the two stretches of a row
            // may overlap.
            memmove(pixel_at(target, written.x, written.y + y),
                    pixel_at(source, source_x, source_y + y),
                    static_cast<size_t>(written.w * in_bytes));
            continue;
        }
        for (int x = 0; x < written.w; x++) {
            const Uint32 pixel = read_pixel(pixel_at(source, source_x + x, source_y + y), in_bytes);
            // Compared before conversion, since the key is in the source's format. The target
            // keeps what it had there.
            if (record->keyed && pixel == record->colour_key) {
                continue;
            }
            Uint8 r, g, b;
            // Formats meet in eight-bit channels: the source pixel is widened to them, then mapped
            // to the target's masks or nearest palette entry.
            SDL_GetRGB(pixel, source->format, &r, &g, &b);
            write_pixel(pixel_at(target, written.x + x, written.y + y), out_bytes,
                        SDL_MapRGB(target->format, r, g, b));
        }
    }
    if (to != nullptr) {
        *to = written;
    }
    return 0;
}

SDL_Surface *SDL_DisplayFormat(SDL_Surface *surface)
{
    // The screen sets the format, so a video mode must be set first.
    if (video_surface == nullptr) {
        SDL_SetError("No video mode has been set");
        return nullptr;
    }
    const SDL_PixelFormat *format = video_surface->format;
    // A separate surface that the caller frees; the one passed in remains the caller's too.
    SDL_Surface *converted =
        make_surface(surface->w, surface->h, format->BitsPerPixel, nullptr, 0, format->Rmask,
                     format->Gmask, format->Bmask, format->Amask);
    if (converted == nullptr) {
        return nullptr;
    }
    if (format->palette != nullptr) {
        // Must come before the blit, which picks indices by the target's palette; otherwise they
        // would be chosen from the default colours and not the screen's.
        SDL_SetColors(converted, format->palette->colors, 0, format->palette->ncolors);
    }
    SDL_UpperBlit(surface, nullptr, converted, nullptr);
    return converted;
}

// No sound device under node.
int Mix_OpenAudio(int, Uint16, int, int)
{
    SDL_SetError("No sound device under node");
    return -1;
}

int Mix_QuerySpec(int *, Uint16 *, int *)
{
    // Zero tells the caller that no audio device is open; the output arguments are left untouched.
    return 0;
}

void Mix_CloseAudio(void) {}

} // extern "C"
