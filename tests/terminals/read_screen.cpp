// Reads what a terminal itself shows into a dump in the fixtures' format
// (screen_dump.h), for screen_check to compare with a fixture.
//
// usage:
//   read_screen pane CAPTURE DUMP
//       CAPTURE is what `tmux capture-pane -e -p -N` printed for a pane of
//       80x25: its cells with their colours as SGR sequences.
//   read_screen calibrate CALIBRATION
//       checks that the picture CALIBRATION (PPM) shows the relay's
//       calibration screen whole, and says what it learnt from it.
//   read_screen picture CALIBRATION PICTURE DUMP
//       reads the screen in the picture PICTURE, taken as CALIBRATION was
//       (picture_screen.h).
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/terminals/pane_capture.h"
#include "tests/terminals/picture_screen.h"
#include "tests/terminals/ppm_image.h"
#include "tests/terminals/screen_dump.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s pane CAPTURE DUMP\n"
                 "       %s calibrate CALIBRATION\n"
                 "       %s picture CALIBRATION PICTURE DUMP\n",
                 program, program, program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(argv[0]);
    const std::string_view mode = argv[1];
    try {
        if (mode == "pane" && argc == 4) {
            writeFile(argv[3], terminals::formatDump(
                                   terminals::readPaneCapture(readFile(argv[2])),
                                   std::string("read from tmux's capture-pane: ") + argv[2]));
            return 0;
        }
        if (mode == "calibrate" && argc == 3) {
            std::fputs(
                terminals::describe(terminals::calibrate(terminals::readPpm(argv[2]))).c_str(),
                stdout);
            return 0;
        }
        if (mode == "picture" && argc == 5) {
            const terminals::Calibration calibration =
                terminals::calibrate(terminals::readPpm(argv[2]));
            const terminals::DumpedScreen shown =
                terminals::readPicture(calibration, terminals::readPpm(argv[3]));
            writeFile(argv[4], terminals::formatDump(
                                   shown, std::string("read from the picture ") + argv[3]));
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return usage(argv[0]);
}
