#pragma once
// Turns the bytes of a PNG or JPEG file into plain RGBA pixels.
#include <string>
#include <string_view>

#include "platform/draw_list.h"

namespace platform::net {

/// Pictures wider or taller than this are refused, whatever their file size.
inline constexpr int kMaxImageSide = 4096;

enum class PictureFormat { Png, Jpeg };

/// Reads a PNG's or JPEG's width and height from its header, without decoding anything; false with a
/// reason in `error` when the bytes start no PNG or JPEG or the header is cut short.
bool readPictureHeader(std::string_view bytes, PictureFormat& format, int& width, int& height, std::string& error);

/// Decodes an encoded picture; null with a reason in `error` when the bytes are not a picture
/// we can read. The size is checked from the header first, so a small file that would unpack
/// into a huge picture is refused before any pixel is decoded. Safe to call from any thread.
ImageHandle decodeImage(std::string_view bytes, std::string& error);
/// Frees what the picture library keeps per thread (its error text); call it last on a worker thread.
void releaseDecoderThreadState();

} // namespace platform::net
