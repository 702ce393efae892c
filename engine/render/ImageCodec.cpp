/*
 * Picks a decoder by a picture's leading bytes, turns PNG or JPEG data into tightly packed RGBA
 * rows, and writes such rows back as PNG. Both decoders work in the same order: parse the header,
 * test the declared size against the limits, then allocate and read pixels. They return straight
 * colour with the premultiplied flag unset, so a caller who wants premultiplied pixels converts
 * afterwards. Saving encodes fully in memory first, so a failed encode never touches the disk.
 */
#include "render/ImageCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <png.h>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "core/Log.h"

namespace keel {

// The side test comes first and also keeps the product below from overflowing. With the default
// limits 8192 x 4096 is exactly 134217728 bytes and passes, while 8192 x 8192 passes the side test
// but fails on bytes.
bool ImageLimits::allows(long long width, long long height) const
{
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
        return false;
    }
    return static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * 4ULL <=
           static_cast<unsigned long long>(maxDecodedBytes);
}

ImageCodec::Format ImageCodec::sniff(const uint8_t* data, size_t size)
{
    static constexpr uint8_t PNG_MAGIC[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data != nullptr && size >= 8 && std::memcmp(data, PNG_MAGIC, 8) == 0) {
        return Format::PNG;
    }
    if (data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return Format::JPEG;
    }
    return Format::UNKNOWN;
}

Image ImageCodec::decode(const uint8_t* data, size_t size, const std::string& name, const ImageLimits& limits)
{
    switch (sniff(data, size)) {
    case Format::PNG:
        return decodePng(data, size, name, limits);
    case Format::JPEG:
        return decodeJpeg(data, size, name, limits);
    case Format::UNKNOWN:
        break;
    }
    log("ImageCodec: \"%s\" is neither PNG nor JPEG", name.c_str());
    return {};
}

Image ImageCodec::decodePng(const uint8_t* data, size_t size, const std::string& name, const ImageLimits& limits)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    // libpng's simplified API expects a zeroed struct with the version filled in before the first
    // call.
    png.version = PNG_IMAGE_VERSION;
    if (data == nullptr || png_image_begin_read_from_memory(&png, data, size) == 0) {
        log("ImageCodec: \"%s\" is not a readable PNG (%s)", name.c_str(), data == nullptr ? "no data" : png.message);
        png_image_free(&png);
        return {};
    }
    // Only the header has been parsed by now, so a refusal here costs no pixel memory.
    if (!limits.allows(png.width, png.height)) {
        log("ImageCodec: \"%s\" claims %u x %u pixels, beyond the limit; refused", name.c_str(), png.width, png.height);
        png_image_free(&png);
        return {};
    }
    // Set between begin and finish: it makes libpng convert palette, grey and 16-bit files to
    // 8-bit RGBA, and PNG_IMAGE_SIZE below computes the buffer from it.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        log("ImageCodec: \"%s\" is a damaged PNG (%s)", name.c_str(), png.message);
        png_image_free(&png);
        return {};
    }
    png_image_free(&png);
    return image;
}

namespace {

// The manager must stay the first member: libjpeg hands back a pointer to it, which onJpegError
// casts to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in
// decodeJpeg. The message is formatted before the jump because the code there logs it.
void onJpegError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (a corrupt but readable stream, such as one cut short) are counted by the library and
// reported once after the decode; errors end it.
void onJpegMessage(j_common_ptr /*info*/) {}

}  // namespace

Image ImageCodec::decodeJpeg(const uint8_t* data, size_t size, const std::string& name, const ImageLimits& limits)
{
    if (data == nullptr || size == 0) {
        log("ImageCodec: \"%s\" is not a readable JPEG (no data)", name.c_str());
        return {};
    }
    // Declared before setjmp so that a jump back finds them intact and destroys them once.
    Image image;
    std::vector<uint8_t> row;
    jpeg_decompress_struct info;
    JpegError error;
    std::memset(&info, 0, sizeof info);
    // The handlers go in before jpeg_create_decompress, which can itself raise an error.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    error.manager.output_message = onJpegMessage;
    error.message[0] = '\0';
    // Returns 0 when first reached and 1 after a jump from onJpegError, so every libjpeg call that
    // can fail has to come after this line.
    if (setjmp(error.jump) != 0) {
        log("ImageCodec: \"%s\" is a damaged JPEG (%s)", name.c_str(), error.message);
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!limits.allows(info.image_width, info.image_height)) {
        log("ImageCodec: \"%s\" claims %u x %u pixels, beyond the limit; refused", name.c_str(), info.image_width,
            info.image_height);
        jpeg_destroy_decompress(&info);
        return {};
    }
    // Takes effect only between reading the header and starting the decompression. Greyscale files
    // are expanded to RGB; a CMYK file, which libjpeg does not convert, ends in the error branch
    // above.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t width = info.output_width;
    const size_t height = info.output_height;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    // JPEG has no alpha, so the fill supplies 255 for it and the loop below writes only the three
    // colour channels.
    image.rgba.assign(width * height * 4U, 255);
    row.resize(width * 3U);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Taken before the read, which advances output_scanline past this row.
        const size_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            break;
        }
        uint8_t* out = image.rgba.data() + y * width * 4U;
        for (size_t x = 0; x < width; ++x) {
            out[x * 4] = row[x * 3];
            out[x * 4 + 1] = row[x * 3 + 1];
            out[x * 4 + 2] = row[x * 3 + 2];
        }
    }
    jpeg_finish_decompress(&info);
    if (error.manager.num_warnings > 0) {
        // Still a picture (what could not be read stays grey), but a file the player's copy damaged.
        log("ImageCodec: \"%s\" is a damaged JPEG, shown as far as it reads (%ld warnings)", name.c_str(),
            error.manager.num_warnings);
    }
    jpeg_destroy_decompress(&info);
    return image;
}

std::vector<uint8_t> ImageCodec::encodePng(const Image& image)
{
    if (!image.isValid()) {
        log("ImageCodec: cannot encode an invalid image as PNG");
        return {};
    }
    std::vector<uint8_t> straight;
    const uint8_t* pixels = image.rgba.data();
    if (image.premultiplied) {
        straight = image.rgba;
        for (size_t i = 0; i + 3 < straight.size(); i += 4) {
            const unsigned a = straight[i + 3];
            // Fully transparent pixels keep their stored colour, as there is no alpha to divide
            // by.
            for (size_t c = 0; c < 3 && a != 0; ++c) {
                // Half the alpha is added to round: 100 at alpha 128 gives 25564 / 128 = 199. A
                // channel above its alpha would exceed a byte (200 at alpha 100 gives 510), hence
                // the cap.
                straight[i + c] = static_cast<uint8_t>(std::min(255U, (straight[i + c] * 255U + a / 2) / a));
            }
        }
        pixels = straight.data();
    }
    // A picture without any transparency is written without its alpha channel (a quarter
    // fewer bytes to compress: a battlefield ground is one); reading gives the same pixels.
    bool opaque = true;
    // The source alpha can be tested here because the division above changes colour only.
    for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) {
        opaque = image.rgba[i] == 255;
    }
    std::vector<uint8_t> rgb;
    if (opaque) {
        rgb.resize(image.rgba.size() / 4 * 3);
        for (size_t p = 0, q = 0; p + 3 < image.rgba.size(); p += 4, q += 3) {
            rgb[q] = pixels[p];
            rgb[q + 1] = pixels[p + 1];
            rgb[q + 2] = pixels[p + 2];
        }
        // Repointed only after the loop, which still reads the four-channel pixels through this
        // pointer.
        pixels = rgb.data();
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call does the writing,
    // and the vector is then trimmed to the size it returns.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, nullptr) == 0) {
        log("ImageCodec: PNG encoding failed (%s)", png.message);
        return {};
    }
    std::vector<uint8_t> out(size);
    if (png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, nullptr) == 0) {
        log("ImageCodec: PNG encoding failed (%s)", png.message);
        return {};
    }
    out.resize(size);
    return out;
}

bool ImageCodec::savePng(const Image& image, const std::string& path)
{
    const std::vector<uint8_t> bytes = encodePng(image);
    if (bytes.empty()) {
        log("ImageCodec: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    // Placed beside the target so that the rename stays within one directory; a file already at
    // the path is left alone until then.
    const std::string temporary = path + ".part";
    {
        // The inner block destroys the stream, and so closes the file, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            log("ImageCodec: could not write \"%s\"", path.c_str());
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        log("ImageCodec: could not write \"%s\"", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace keel
