// A picture of a screen as `import` and `grim` write it in PPM (P6, eight
// bits a channel): the picture reader's input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terminals {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The square of the distance between two colours in RGB.
constexpr int distance2(Rgb a, Rgb b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

class Image {
public:
    Image(int width, int height, Rgb fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, Rgb color) { pixels_[index(x, y)] = color; }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// The picture in the PPM `bytes`; throws std::runtime_error naming `name`
// when it is not one.
Image parsePpm(std::string_view bytes, std::string_view name);
Image readPpm(const std::string& path);
std::string formatPpm(const Image& image);

}  // namespace terminals
