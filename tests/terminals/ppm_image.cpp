/*
 * Converts between binary PPM bytes and an Image held in memory. Reading a file loads it whole and
 * hands it to the parser, which walks the bytes with one shared position: header numbers first,
 * then pixels row by row from the top left. Writing produces a header the parser accepts and the
 * pixels in the same order.
 */
#include "tests/terminals/ppm_image.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace terminals {

Image::Image(int width, int height, Rgb fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

Image parsePpm(std::string_view bytes, std::string_view name) {
    std::size_t at = 0;
    const auto fail = [&](const std::string& what) {
        throw std::runtime_error(std::string(name) + ": " + what);
    };
    // The header's numbers, each after white space and comments.
    const auto number = [&]() {
        // Loops because white space and comments may alternate; the newline that ends a comment is
        // skipped on the next turn.
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(bytes[at])) != 0) {
                ++at;
            } else {
                break;
            }
        }
        int value = 0;
        const std::size_t start = at;
        while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) != 0) {
            value = value * 10 + (bytes[at++] - '0');
            // Checked after each digit, so the value is at most 1048576 before the next
            // multiplication by ten and cannot overflow an int.
            if (value > 1 << 20) fail("a number in the header is too large");
        }
        if (at == start) fail("not a PPM header");
        return value;
    };
    if (!bytes.starts_with("P6")) fail("not a binary PPM (P6)");
    at = 2;
    const int width = number();
    const int height = number();
    if (number() != 255) fail("not eight bits a channel");
    ++at;  // the one white space character before the pixels
    // Widened before multiplying: two sides of 1048576 would overflow an int.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (bytes.size() - at < size) fail("the pixels are cut short");
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto channel = [&]() { return static_cast<std::uint8_t>(bytes[at++]); };
            // Each call moves the shared position on by one byte, so the channels must be read in
            // file order.
            const std::uint8_t red = channel();
            const std::uint8_t green = channel();
            image.set(x, y, {red, green, channel()});
        }
    }
    return image;
}

Image readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream bytes;
    // An empty file leaves the string empty, which parsePpm refuses for lacking P6.
    bytes << in.rdbuf();
    return parsePpm(bytes.str(), path);
}

std::string formatPpm(const Image& image) {
    std::string bytes =
        "P6\n" + std::to_string(image.width()) + " " + std::to_string(image.height()) + "\n255\n";
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb pixel = image.at(x, y);
            bytes += static_cast<char>(pixel.red);
            bytes += static_cast<char>(pixel.green);
            bytes += static_cast<char>(pixel.blue);
        }
    }
    return bytes;
}

}  // namespace terminals
