// main.cpp -- orbitshard-media OUTDIR: writes every media file of the game under OUTDIR
// (images/, sounds/, music/, icons/), the same bytes on every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "background.h"
#include "bmp_writer.h"
#include "effects.h"
#include "icons.h"
#include "music.h"
#include "png_writer.h"
#include "s3m_writer.h"
#include "wav_writer.h"

namespace {

// Builds a list of relative paths, each paired with a function that makes the file's bytes, then
// walks it and writes each result under the directory named on the command line. Nothing is
// painted or synthesised until main reaches its entry, so only one finished file is held at a
// time. The first failure ends the run with status 1, and files written before it stay on disk.
struct Output {
    std::string path; // relative to OUTDIR
    std::function<media::Bytes()> make;
};

std::vector<Output> outputs()
{
    std::vector<Output> list;
    list.push_back(
        {"images/redspot-e.bmp", [] { return media::bmp_file(media::paint_background()); }});
    for (const media::Effect &effect : media::EFFECTS) {
        // The lambda refers to the table's own element, not to the loop variable, so EFFECTS must
        // outlive the list.
        list.push_back({std::string("sounds/") + effect.file_name,
                        [&effect] { return media::wav_file(effect.make(), media::EFFECT_RATE); }});
    }
    list.push_back({"music/decision.s3m", [] { return media::s3m_file(media::make_music()); }});
    list.push_back({"icons/orbitshard.svg", [] {
                        const std::string svg = media::icon_svg();
                        return media::Bytes(svg.begin(), svg.end());
                    }});
    list.push_back(
        {"icons/orbitshard-32.bmp", [] { return media::bmp_file(media::window_icon()); }});
    for (const int size : media::APP_ICON_SIZES) {
        // The size is captured by value because the loop variable is gone by the time the lambda
        // runs.
        list.push_back({"icons/orbitshard-" + std::to_string(size) + ".png",
                        [size] { return media::png_file(media::app_icon(size)); }});
    }
    return list;
}

bool write_file(const std::filesystem::path &path, const media::Bytes &bytes)
{
    std::error_code error;
    // The error_code overload reports failure without throwing, and a directory that already
    // exists is no error.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        fprintf(stderr, "orbitshard-media: cannot create %s: %s\n", path.parent_path().c_str(),
                error.message().c_str());
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing first pushes out the buffered bytes, so the one test below catches a failed open,
    // write or flush.
    file.close();
    if (!file) {
        fprintf(stderr, "orbitshard-media: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: orbitshard-media OUTDIR\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    try {
        for (const Output &output : outputs()) {
            if (!write_file(root / output.path, output.make())) {
                return 1;
            }
        }
    } catch (const std::exception &error) {
        fprintf(stderr, "orbitshard-media: %s\n", error.what());
        return 1;
    }
    return 0;
}
