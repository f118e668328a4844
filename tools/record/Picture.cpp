// Colour conversion in fixed point, 16 fractional bits, two rows at a time.
#include "Picture.hpp"

namespace {

// The 8 x 8 Bayer matrix: 64 thresholds spread evenly over each block.
const int bayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

constexpr int fixed(double value) {
    return static_cast<int>(value * 65536.0 + (value < 0 ? -0.5 : 0.5));
}

// BT.709: luma 16 to 235, chroma 16 to 240 around 128. The chroma factors take the sum of four
// pixels.
constexpr double kr = 0.2126;
constexpr double kb = 0.0722;
constexpr double kg = 1.0 - kr - kb;
constexpr double lumaScale = 219.0 / 255.0;
constexpr double chromaScale = 224.0 / 255.0 / 4.0;
constexpr int yR = fixed(lumaScale * kr);
constexpr int yG = fixed(lumaScale * kg);
constexpr int yB = fixed(lumaScale * kb);
constexpr int cbR = fixed(chromaScale * -kr / (2.0 * (1.0 - kb)));
constexpr int cbG = fixed(chromaScale * -kg / (2.0 * (1.0 - kb)));
constexpr int cbB = fixed(chromaScale * 0.5);
constexpr int crR = fixed(chromaScale * 0.5);
constexpr int crG = fixed(chromaScale * -kg / (2.0 * (1.0 - kr)));
constexpr int crB = fixed(chromaScale * -kb / (2.0 * (1.0 - kr)));

// The dither of one row: thresholds from just above 0 to just below 1, in fixed point.
void ditherRow(int row, int offset[8]) {
    for (int i = 0; i < 8; ++i) {
        offset[i] = bayer[row & 7][i] * 1024 + 512;
    }
}

void convertLumaRow(const std::uint8_t* in, std::uint8_t* out, int width, int row) {
    int offset[8];
    ditherRow(row, offset);
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = in + 4 * x;
        out[x] = static_cast<std::uint8_t>(
            ((16 << 16) + yR * p[2] + yG * p[1] + yB * p[0] + offset[x & 7]) >> 16);
    }
}

void convertChromaRow(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* cb,
                      std::uint8_t* cr, int width, int row) {
    int offset[8];
    ditherRow(row, offset);
    for (int x = 0; x < width / 2; ++x) {
        const std::uint8_t* a = top + 8 * x;
        const std::uint8_t* b = bottom + 8 * x;
        const int red = a[2] + a[6] + b[2] + b[6];
        const int green = a[1] + a[5] + b[1] + b[5];
        const int blue = a[0] + a[4] + b[0] + b[4];
        // Cr takes the pattern shifted, so the two planes' errors do not line up.
        cb[x] = static_cast<std::uint8_t>(
            ((128 << 16) + cbR * red + cbG * green + cbB * blue + offset[x & 7]) >> 16);
        cr[x] = static_cast<std::uint8_t>(
            ((128 << 16) + crR * red + crG * green + crB * blue + offset[(x + 3) & 7]) >> 16);
    }
}

} // namespace

std::size_t pictureBytes(sf::Vector2u size) {
    return std::size_t{size.x} * size.y * 3 / 2;
}

void convertPicture(const std::uint8_t* frame, std::uint8_t* picture, sf::Vector2u size) {
    const int width = static_cast<int>(size.x);
    const int height = static_cast<int>(size.y);
    std::uint8_t* luma = picture;
    std::uint8_t* cb = luma + static_cast<std::size_t>(width) * height;
    std::uint8_t* cr = cb + static_cast<std::size_t>(width / 2) * (height / 2);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; y += 2) {
        // The frame's rows run bottom to top.
        const std::uint8_t* top = frame + static_cast<std::size_t>(height - 1 - y) * stride;
        const std::uint8_t* bottom = top - stride;
        convertLumaRow(top, luma + static_cast<std::size_t>(y) * width, width, y);
        convertLumaRow(bottom, luma + static_cast<std::size_t>(y + 1) * width, width, y + 1);
        const std::size_t chromaRow = static_cast<std::size_t>(y / 2) * (width / 2);
        convertChromaRow(top, bottom, cb + chromaRow, cr + chromaRow, width, y / 2);
    }
}
