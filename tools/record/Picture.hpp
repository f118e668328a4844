// The video's pictures: the renderer's frames converted to what H.264 players expect, 4:2:0
// Y'CbCr with the BT.709 matrix in limited range, ready for the encoder.
#pragma once

#include <SFML/System/Vector2.hpp>
#include <cstddef>
#include <cstdint>

// Bytes of one converted picture of the given size (width and height even): a full-size Y
// plane, then quarter-size Cb and Cr planes.
std::size_t pictureBytes(sf::Vector2u size);

// Converts a frame of the given size as readFrame gives it (B, G, R, A bytes, bottom row first,
// alpha ignored) into picture (pictureBytes long), top row first. Each chroma sample is the mean of
// its 2 x 2 pixels, so it sits at their centre. Every sample is rounded with an ordered dither:
// limited range has fewer steps than the show's 8-bit colours, and rounding alone turns its dark
// gradients into visible bands of alternating hue; a fixed pattern costs the encoder little from
// one frame to the next.
void convertPicture(const std::uint8_t* frame, std::uint8_t* picture, sf::Vector2u size);
