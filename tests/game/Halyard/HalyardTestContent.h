// A small content folder for the framework's tests: pictures of known sizes (a 100 × 50 box,
// a 40 × 40 square, "Point.png" 4 × 4, "WhiteBlank1x1.png"), four animation frames
// "anim0.png" … "anim3.png" of different colours, and the bitmap font "fonts/font.fnt".
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TempDir.h"
#include "TestPictures.h"
#include "core/Color.h"
#include "render/ImageCodec.h"

namespace halyard_test {

inline const char* const FONT_TEXT =
    "info face=\"Test\" size=10\n"
    "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"font.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=2 xadvance=8 page=0 chnl=15\n"
    "char id=66 x=8 y=0 width=6 height=8 xoffset=0 yoffset=2 xadvance=8 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n";

inline void writePicture(const keel::test::TempDir& dir, const std::string& name, int width, int height,
                         keel::Rgba color)
{
    dir.write(name, "");  // makes the sub-folders
    ASSERT_TRUE(keel::ImageCodec::savePng(keel::test::solidImage(width, height, color), dir.file(name)));
}

// Fills `dir` with the pictures and the font above and points the app's files at it.
inline void makeContent(const keel::test::TempDir& dir, keel::test::HeadlessApp& headless)
{
    writePicture(dir, "box.png", 100, 50, keel::Rgba(200, 0, 0, 255));
    writePicture(dir, "square.png", 40, 40, keel::Rgba(0, 200, 0, 255));
    writePicture(dir, "Point.png", 4, 4, keel::Rgba(255, 255, 255, 255));
    writePicture(dir, "WhiteBlank1x1.png", 1, 1, keel::Rgba(255, 255, 255, 255));
    for (int i = 0; i < 4; ++i) {
        writePicture(dir, "anim" + std::to_string(i) + ".png", 20 + 2 * i, 20, keel::Rgba(0, 0, 50 * i, 255));
    }
    dir.write("fonts/font.fnt", FONT_TEXT);
    writePicture(dir, "fonts/font.png", 16, 16, keel::Rgba(255, 255, 255, 255));
    headless.useResources(dir.path());
}

}  // namespace halyard_test
